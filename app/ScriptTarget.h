// Where the harness script's input commands go: the app delivers them through the input
// module, like real input.
#pragma once

#include <string>

// Each call answers an empty string when delivered, otherwise why not ("no button named Retry
// is shown").
class ScriptTarget {
  public:
    virtual ~ScriptTarget() = default;
    virtual std::string Tap() = 0;
    virtual std::string Click(const std::string& entityName) = 0;
    virtual std::string Drag(float items) = 0;
    virtual std::string Back() = 0;
    virtual std::string Shake() = 0;
};
