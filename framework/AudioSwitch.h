// The stored music and sound switches: on exactly when the stored integer is 1.
#pragma once

#include <string>

namespace Quill {

class AudioSwitch {
  public:
    AudioSwitch() = delete;

    // Reads the switch under KEY (default 1).
    static bool Read(const std::string& key);
    // Stores 0 when the switch was 1, else 1; answers the new state.
    static bool Toggle(const std::string& key);
};

}  // namespace Quill
