// Reading the JSON the game is given: whole files under a size limit, nesting under a depth
// limit, and objects parsed in linear time whatever their number of keys (the ordered JSON
// type looks keys up one by one, so its own parser slows down with the square of the keys).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// No file the game reads (scenes, templates, settings, preferences, scripts) comes near this.
constexpr std::size_t kMaxInputFileBytes = std::size_t{16} << 20;
// Deeper nesting than this is refused by the parser, long before any stack is at risk.
constexpr int kMaxJsonDepth = 256;

// Reads the whole regular file at PATH. False with ERROR "PATH: why" when it is missing, not a
// regular file, larger than MAXBYTES or unreadable.
bool ReadTextFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t maxBytes = kMaxInputFileBytes);

struct JsonProblem {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t byte = 0;   // offset just past the token where parsing stopped
    std::string token;      // that token as written
    std::string what;       // "number overflow parsing '1e999'", "syntax error ..."
    bool overflow = false;  // a number outside the range of a double
    // "LINE:COLUMN: not valid JSON (WHAT)"
    std::string Describe() const;
    // "WHAT at line LINE, column COLUMN"
    std::string Explain() const;
};

// Parses TEXT keeping the order of keys; a key given twice keeps its last value. False with
// PROBLEM set on a syntax error, a number out of range or nesting deeper than kMaxJsonDepth.
bool ParseJson(const std::string& text, nlohmann::ordered_json& out, JsonProblem& problem);
// The same into the sorted JSON type.
bool ParseJson(const std::string& text, nlohmann::json& out, JsonProblem& problem);

// ReadTextFile then ParseJson; ERROR is "PATH: why" or "PATH:LINE:COLUMN: not valid JSON (why)".
bool ReadJsonFile(const std::string& path, nlohmann::ordered_json& out, std::string& error);
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// Adds KEY to OBJECT at the end without looking for it first: for keys known to be new.
void AppendKey(nlohmann::ordered_json& object, const std::string& key,
               nlohmann::ordered_json value);

}  // namespace engine
