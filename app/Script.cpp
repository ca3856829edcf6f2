/*
 * Turns script text into a list of timed commands, kept in file order and not sorted by time.
 * ParseScriptFile reads the file under a size cap and passes the text to ParseScript, which trims
 * each line, skips blanks and comments, and lets ParseLine split the rest into time, command word
 * and arguments. ParseLine reports a problem as text, with an empty string for success.
 * ParseScript adds the file and line to it and stops at the first bad line.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/JsonReader.h"

namespace {

// 1,048,576 bytes. Only ParseScriptFile applies this cap; ParseScript reads its stream to the end.
constexpr std::size_t kMaxScriptBytes = std::size_t{1} << 20;
// A drag moves the carousel by at most this many items either way.
constexpr double kMaxDragItems = 1000.0;
constexpr const char* kCommandList = "tap, click, drag, pause, resume, back, shake or quit";

struct Named {
    const char* name;
    ScriptCommand::Kind kind;
};
// Used in both directions, word to kind and kind to word. A kind without an entry here cannot be
// written in a script and is named "?". The list of words in kCommandList is separate text and has
// to be kept in step.
constexpr Named kCommands[] = {
    {"tap", ScriptCommand::Kind::Tap},       {"click", ScriptCommand::Kind::Click},
    {"drag", ScriptCommand::Kind::Drag},     {"pause", ScriptCommand::Kind::Pause},
    {"resume", ScriptCommand::Kind::Resume}, {"back", ScriptCommand::Kind::Back},
    {"shake", ScriptCommand::Kind::Shake},   {"quit", ScriptCommand::Kind::Quit},
};

// Newline is absent because getline removes it. The carriage return is here so that files with
// CRLF line ends parse the same.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Text made only of spaces comes out empty, as the first loop then runs up to the end.
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Splits off the first word of S; REST is what follows, trimmed.
std::string FirstWord(const std::string& s, std::string& rest) {
    // S must not start with a space, or the word is empty. "2.5 click Play Again" gives "2.5" and
    // leaves "click Play Again".
    std::size_t i = 0;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    rest = Trim(s.substr(i));
    return s.substr(0, i);
}

// The whole text must be a number: for "1.5s" strtod stops at the s, so the end test fails. errno
// is cleared first because strtod sets it on a range error but does not reset it. strtod also
// accepts "inf" and "nan", which isfinite turns away.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

// Parses one non-blank line; answers what was expected when it does not parse.
std::string ParseLine(const std::string& text, ScriptCommand& cmd) {
    std::string rest;
    const std::string time = FirstWord(text, rest);
    if (!ParseNumber(time, cmd.seconds) || cmd.seconds < 0) {
        return "expected a time in seconds (a number >= 0) at the start of the line, got \"" +
               time + "\"";
    }
    if (rest.empty()) return std::string("expected a command after the time: ") + kCommandList;
    std::string args;
    const std::string word = FirstWord(rest, args);
    const Named* found = nullptr;
    for (const auto& c : kCommands) {
        if (word == c.name) found = &c;
    }
    if (found == nullptr) {
        return "unknown command \"" + word + "\": expected " + kCommandList;
    }
    cmd.kind = found->kind;
    switch (cmd.kind) {
        case ScriptCommand::Kind::Click:
            if (args.empty()) return "expected an entity name after click";
            // The whole remainder is the name, so spaces inside it survive.
            cmd.name = args;
            return "";
        case ScriptCommand::Kind::Drag: {
            std::string extra;
            const std::string amount = FirstWord(args, extra);
            double items = 0;
            if (amount.empty()) return "expected a number of items after drag";
            if (!ParseNumber(amount, items)) {
                return "expected a number of items after drag, got \"" + amount + "\"";
            }
            // Tested as a double, before the narrowing to float. Both bounds are allowed.
            if (items < -kMaxDragItems || items > kMaxDragItems) {
                return "expected a number of items from -1000 to 1000 after drag, got " + amount;
            }
            if (!extra.empty())
                return "expected nothing after drag " + amount + ", got \"" + extra + "\"";
            cmd.items = static_cast<float>(items);
            return "";
        }
        // The other commands take no arguments, so leftover text is an error and not silently
        // dropped.
        default:
            if (!args.empty()) return "expected nothing after " + word + ", got \"" + args + "\"";
            return "";
    }
}

// "FILE:LINE: what".
std::string LineError(const std::string& file, int line, const std::string& what) {
    return file + ":" + std::to_string(line) + ": " + what;
}

}  // namespace

const char* ScriptCommandName(ScriptCommand::Kind kind) {
    for (const auto& c : kCommands) {
        if (c.kind == kind) return c.name;
    }
    return "?";
}

bool ParseScript(std::istream& in, const std::string& file, std::vector<ScriptCommand>& out,
                 std::string& error) {
    // Clears earlier contents. After a failure OUT still holds the commands that came before the
    // bad line, so go by the return value.
    out.clear();
    std::string raw;
    // Skipped lines are counted too, so the number matches the line in the file.
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string text = Trim(raw);
        if (text.empty() || text[0] == '#') continue;
        ScriptCommand cmd;
        cmd.line = line;
        if (std::string what = ParseLine(text, cmd); !what.empty()) {
            error = LineError(file, line, what);
            return false;
        }
        out.push_back(std::move(cmd));
    }
    return true;
}

bool ParseScriptFile(const std::string& file, std::vector<ScriptCommand>& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(file, text, error, kMaxScriptBytes)) return false;
    std::istringstream in(text);
    return ParseScript(in, file, out, error);
}
