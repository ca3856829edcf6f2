// The preference store: int and string values by key, one JSON file in the data directory.
// Every write reaches disk atomically (temp file, flush, rename).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Prefs {
  public:
    // Opens the store at PATH (the file need not exist). An unreadable file is moved aside
    // to PATH.corrupt-N, logged as an error, and the store starts empty.
    static void Open(const std::string& path);
    // Keeps the store in memory only (tests that need no disk).
    static void OpenInMemory();
    static const std::string& Path();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteAll();
    static nlohmann::ordered_json Snapshot();
};

}  // namespace engine
