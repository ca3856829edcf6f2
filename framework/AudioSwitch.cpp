/*
 * Turns integer preferences into on/off switches that start on.
 */
#include "framework/AudioSwitch.h"

#include "engine/core/Prefs.h"

namespace Quill {

bool AudioSwitch::Read(const std::string& key) {
    return engine::Prefs::GetInt(key, 1) == 1;
}

bool AudioSwitch::Toggle(const std::string& key) {
    // An unset key reads as 1, so its first toggle stores 0.
    const int stored = engine::Prefs::GetInt(key, 1) == 1 ? 0 : 1;
    engine::Prefs::SetInt(key, stored);
    return stored == 1;
}

}  // namespace Quill
