#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {

// Background completions may log too, so every entry point takes the lock. It is recursive
// because a sink may itself write to the log.
struct LogState {
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int lastSinkId = 0;
    std::FILE* file = nullptr;
    bool console = true;
    int errors = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

double Seconds() {
    return World::Exists() ? World::Get().realTime() : 0.0;
}

char LevelLetter(LogLevel level) {
    return level == LogLevel::Error ? 'E' : 'I';
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}

void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const double seconds = Seconds();
    if (level == LogLevel::Error) ++s.errors;
    if (s.console) {
        const int length = static_cast<int>(text.size());
        if (level == LogLevel::Error) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s", length, text.data());
        } else {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%.*s", length, text.data());
        }
    }
    if (s.file != nullptr) {
        std::fprintf(s.file, "%.3f %c %.*s\n", seconds, LevelLetter(level),
                     static_cast<int>(text.size()), text.data());
        // Flushed per line so that a crash keeps everything written before it.
        std::fflush(s.file);
    }
    // A copy, so a sink may add or remove sinks while it runs.
    const auto sinks = s.sinks;
    for (const auto& [id, sink] : sinks) sink(seconds, level, text);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(++s.lastSinkId, std::move(sink));
    return s.lastSinkId;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    if (s.file != nullptr) std::fclose(s.file);
    s.file = file;
    return true;
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

int Log::ErrorCount() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.errors;
}

}  // namespace engine
