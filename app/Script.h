// The harness script: one command a line, "<seconds> <command> [args]", seconds of simulated
// time since start. Blank lines and lines starting with # are skipped. A click takes the
// rest of its line as the entity name, so comments stand on lines of their own.
#pragma once

#include <istream>
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind { Tap, Click, Drag, Pause, Resume, Back, Shake, Quit };
    double seconds = 0.0;
    Kind kind = Kind::Tap;
    std::string name;    // click: the entity name (may hold spaces)
    float items = 0.0f;  // drag: items to move the carousel by
    int line = 0;
};

const char* ScriptCommandName(ScriptCommand::Kind kind);

// Parses a whole script. On the first bad line answers false with ERROR set to
// "FILE:LINE: <what was expected>".
bool ParseScript(std::istream& in, const std::string& file, std::vector<ScriptCommand>& out,
                 std::string& error);
bool ParseScriptFile(const std::string& file, std::vector<ScriptCommand>& out, std::string& error);
