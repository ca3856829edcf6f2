/*
 * Sends each line to SDL's log, the open file and the sinks, in that order, all from Write. One
 * process-wide state holds these outputs and the error count, and its lock stays held until the
 * last sink returns, so lines from different threads do not interleave.
 */
#include "engine/core/Log.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/CallbackList.h"
#include "engine/core/LineFile.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Background completions may log too, so every entry point takes the lock. It is recursive
// because a sink may itself write to the log.
struct LogState {
    std::recursive_mutex mutex;
    CallbackList<void(double seconds, LogLevel level, std::string_view text)> sinks;
    LineFile file;
    bool console = true;
    int errors = 0;
};

// Built on first use, so code running during static initialisation can already log.
LogState& State() {
    static LogState state;
    return state;
}

// Reads 0 while no world exists, which lets lines be logged before one is made.
double Seconds() {
    return World::Exists() ? World::Get().realTime() : 0.0;
}

char LevelLetter(LogLevel level) {
    return level == LogLevel::Error ? 'E' : 'I';
}

// "<seconds> <I|E> <text>", seconds to the millisecond.
std::string FileLine(double seconds, LogLevel level, std::string_view text) {
    const char letter = LevelLetter(level);
    // This call only measures: 1.5 seconds at level Info gives "1.500 I ", so size is 8. The
    // second call needs room for the closing zero too, hence size() + 1.
    const int size = std::snprintf(nullptr, 0, "%.3f %c ", seconds, letter);
    std::string line(static_cast<std::size_t>(size), '\0');
    std::snprintf(line.data(), line.size() + 1, "%.3f %c ", seconds, letter);
    line.append(text);
    return line;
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
    // Read once, so the file and the sinks show the same time for a line.
    const double seconds = Seconds();
    // Counted before any output, even with the console off, so a sink calling ErrorCount sees this
    // error included.
    if (level == LogLevel::Error) ++s.errors;
    if (s.console) {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        const int length = static_cast<int>(text.size());
        if (level == LogLevel::Error) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%.*s", length, text.data());
        } else {
            SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%.*s", length, text.data());
        }
    }
    if (s.file.IsOpen()) s.file.WriteLine(FileLine(seconds, level, text));
    s.sinks.Call(seconds, level, text);  // a sink may add or remove sinks while it runs
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.sinks.Add(std::move(sink));
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.Remove(id);
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.Open(path);
}

bool Log::CloseFile(std::string& error) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file.Close(error);
}

void Log::CloseFile() {
    std::string ignored;
    CloseFile(ignored);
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
