// The harness script parser: any text either parses or names its file and line.
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/Script.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(fuzz::Text(data, size));
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!ParseScript(in, "fuzz.txt", commands, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) throw std::logic_error("error without its place");
        return 0;
    }
    for (const auto& c : commands) {
        if (!(c.seconds >= 0.0) || c.items < -1000.0f || c.items > 1000.0f)
            throw std::logic_error("a command outside its range was accepted");
    }
    return 0;
}
