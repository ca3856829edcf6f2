#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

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

// Reads PATH into VALUES. Answers what is wrong with the file, or empty when it is fine.
std::string ReadStore(const std::string& path, Json& values) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened: " + ErrnoText();
    std::stringstream content;
    content << in.rdbuf();
    if (in.bad()) return "cannot be read: " + ErrnoText();

    Json parsed;
    try {
        parsed = Json::parse(content.str());
    } catch (const Json::parse_error& e) {
        return std::string("is not valid JSON: ") + e.what();
    }
    if (!parsed.is_object()) return "expected a JSON object at the top level";

    Json kept = Json::object();
    for (const auto& [key, value] : parsed.items()) {
        if (value.is_string()) {
            kept[key] = value;
        } else if (value.is_number_unsigned()) {
            if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) {
                return "key \"" + key + "\": integer out of range";
            }
            kept[key] = value.get<int>();
        } else if (value.is_number_integer()) {
            const auto v = value.get<std::int64_t>();
            if (v < INT_MIN || v > INT_MAX) return "key \"" + key + "\": integer out of range";
            kept[key] = static_cast<int>(v);
        } else {
            return "key \"" + key + "\": expected an int or a string, got " + value.type_name();
        }
    }
    values = std::move(kept);
    return "";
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
// instant: the new content goes to PATH.tmp, reaches the disk, then replaces PATH by rename.
std::string WriteStore(const std::string& path, const Json& values) {
    const std::string tmp = path + ".tmp";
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

}  // namespace

void Prefs::Open(const std::string& path) {
    PrefsState& s = State();
    std::string problem;
    std::string moved;
    {
        std::lock_guard lock(s.mutex);
        s.path = path;
        s.values = Json::object();
        // A temp file is what a write cut short leaves behind; the store itself is intact.
        std::remove((path + ".tmp").c_str());
        if (!FileExists(path)) return;
        problem = ReadStore(path, s.values);
        if (!problem.empty()) {
            s.values = Json::object();
            moved = MoveAside(path);
        }
    }
    if (!problem.empty()) {
        Log::Error("Preferences: " + path + " " + problem + "; " + moved +
                   ", starting from defaults");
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
