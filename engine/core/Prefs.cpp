#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/UniqueFile.h"

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

struct PrefsState {
    std::mutex mutex;
    std::string path;  // empty: in memory only
    Json values = Json::object();
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// A number written beyond the range of a double (1e999) is read as null, so that it is one
// bad value among good ones rather than a file that cannot be read.
constexpr int kMaxOverflowsRead = 64;

bool ParseTolerant(std::string text, Json& parsed, JsonProblem& problem) {
    for (int i = 0; i <= kMaxOverflowsRead; ++i) {
        if (ParseJson(text, parsed, problem)) return true;
        if (!problem.overflow || problem.token.size() > problem.byte) return false;
        text.replace(problem.byte - problem.token.size(), problem.token.size(), "null");
    }
    return false;
}

// What one stored value is wrong with, or empty when it is an int or a string.
std::string CheckValue(const Json& value) {
    if (value.is_string()) return "";
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)
                   ? "integer out of range"
                   : "";
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v < INT_MIN || v > INT_MAX ? "integer out of range" : "";
    }
    return std::string("expected an int or a string, got ") + value.type_name();
}

struct StoreRead {
    std::string fileProblem;  // the file as a whole cannot be used
    std::string badKeys;      // "key "A": why; key "B": why" for values that were left out
};

// Reads PATH into VALUES, keeping every good key.
StoreRead ReadStore(const std::string& path, Json& values) {
    StoreRead result;
    std::string text;
    if (!ReadTextFile(path, text, result.fileProblem)) {
        result.fileProblem =
            result.fileProblem.substr(std::min(path.size() + 2, result.fileProblem.size()));
        return result;
    }
    Json parsed;
    JsonProblem problem;
    if (!ParseTolerant(std::move(text), parsed, problem)) {
        result.fileProblem = "is not valid JSON (" + problem.what +
                             (problem.line > 0 ? " at line " + std::to_string(problem.line) : "") +
                             ")";
        return result;
    }
    if (!parsed.is_object()) {
        result.fileProblem = "expected a JSON object at the top level";
        return result;
    }
    Json kept = Json::object();
    for (auto& [key, value] : parsed.items()) {
        if (std::string why = CheckValue(value); !why.empty()) {
            if (!result.badKeys.empty()) result.badKeys += "; ";
            result.badKeys.append("key \"").append(key).append("\": ").append(why);
            continue;
        }
        AppendKey(kept, key, value.is_string() ? value : Json(value.get<int>()));
    }
    values = std::move(kept);
    return result;
}

// Copies PATH to PATH.corrupt-N (the first free N), so what was left out is not lost. A file
// that the last copy already holds, byte for byte (a start that wrote nothing to mend it),
// is not copied again.
std::string CopyAside(const std::string& path) {
    for (int n = 1;; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (FileExists(aside)) continue;
        if (n > 1) {
            const std::string last = path + ".corrupt-" + std::to_string(n - 1);
            std::string kept, now, unused;
            if (ReadTextFile(last, kept, unused) && ReadTextFile(path, now, unused) && kept == now)
                return "the original is kept in " + last;
        }
        std::error_code ec;
        std::filesystem::copy_file(path, aside, ec);
        if (ec) return "could not be copied to " + aside + " (" + ec.message() + ")";
        return "the original is copied to " + aside;
    }
}

// Moves a bad file to PATH.corrupt-N (the first free N) so nothing of it is lost.
std::string MoveAside(const std::string& path) {
    for (int n = 1;; ++n) {
        const std::string aside = path + ".corrupt-" + std::to_string(n);
        if (FileExists(aside)) continue;
        if (std::rename(path.c_str(), aside.c_str()) != 0) {
            return "could not be moved aside to " + aside + " (" + ErrnoText() + ")";
        }
        return "moved to " + aside;
    }
}

void SyncDirectoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Writes the whole store so that PATH holds either the old or the new content at any
// instant: the new content goes to a temp file of its own (PATH.tmp-PID-N, so no two writers
// share one), reaches the disk, then replaces PATH by rename.
std::string WriteStore(const std::string& path, const Json& values) {
    static std::atomic<unsigned> sequence{0};
    const std::string tmp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sequence.fetch_add(1));
    const std::string text = values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    UniqueFile file = OpenUniqueFile(tmp, "wb");
    if (!file) return "cannot create " + tmp + ": " + ErrnoText();
    bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    ok = ok && std::fflush(file.get()) == 0;
    ok = ok && ::fsync(::fileno(file.get())) == 0;
    std::string error = ok ? "" : "cannot write " + tmp + ": " + ErrnoText();
    if (!CloseUniqueFile(std::move(file)) && error.empty())
        error = "cannot write " + tmp + ": " + ErrnoText();
    if (!error.empty()) {
        std::remove(tmp.c_str());
        return error;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + ErrnoText();
        std::remove(tmp.c_str());
        return error;
    }
    SyncDirectoryOf(path);
    return "";
}

// Applies CHANGE to the store and writes it out; errors are logged outside the lock.
template <class Change>
void Update(Change change) {
    PrefsState& s = State();
    std::string error;
    {
        std::lock_guard lock(s.mutex);
        change(s.values);
        if (!s.path.empty()) error = WriteStore(s.path, s.values);
    }
    if (!error.empty()) Log::Error("Preferences: " + error);
}

// Temp files are what writes cut short leave behind (PATH.tmp, PATH.tmp-PID-N of a process
// that is gone); the store itself is intact.
void RemoveLeftoverTemps(const std::string& path) {
    std::remove((path + ".tmp").c_str());
    const std::filesystem::path p(path);
    const std::string prefix = p.filename().string() + ".tmp-";
    std::error_code ec;
    const auto dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // A temp file of a writer still running is its write in progress: leave it alone.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        const bool writerAlive = pid > 0 && pid != ::getpid() &&
                                 (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!writerAlive) std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace

void Prefs::Open(const std::string& path) {
    PrefsState& s = State();
    StoreRead read;
    std::string aside;
    {
        std::lock_guard lock(s.mutex);
        s.path = path;
        s.values = Json::object();
        RemoveLeftoverTemps(path);
        if (!FileExists(path)) return;
        read = ReadStore(path, s.values);
        if (!read.fileProblem.empty()) {
            s.values = Json::object();
            aside = MoveAside(path);
        } else if (!read.badKeys.empty()) {
            aside = CopyAside(path);
        }
    }
    if (!read.fileProblem.empty()) {
        Log::Error("Preferences: " + path + " " + read.fileProblem + "; " + aside +
                   ", starting from defaults");
    } else if (!read.badKeys.empty()) {
        Log::Error("Preferences: " + path + ": " + read.badKeys +
                   "; these keys read as unset, every other key is kept; " + aside);
    }
}

void Prefs::OpenInMemory() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.path.clear();
    s.values = Json::object();
}

const std::string& Prefs::Path() {
    return State().path;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_number_integer()) return defaultValue;
    return it->get<int>();
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int value) {
    Update([&](Json& values) { values[key] = value; });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Update([&](Json& values) { values[key] = value; });
}

bool Prefs::HasKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.contains(key);
}

void Prefs::DeleteAll() {
    Update([](Json& values) { values = Json::object(); });
}

nlohmann::ordered_json Prefs::Snapshot() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values;
}

}  // namespace engine
