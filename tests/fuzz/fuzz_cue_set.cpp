// Audio cue sets: any text either builds a cue set or is refused naming the file; every cue
// of a built set can be asked for its clips.
#include <stdexcept>

#include "audio/AudioCueSO.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::ordered_json json;
    if (!fuzz::ShippedJson(data, size, json)) return 0;
    std::string error;
    auto cues = AudioCueSO::FromJson(json, "audio/fuzz.json", error);
    if (!cues) {
        if (error.find("audio/fuzz.json: ") == std::string::npos)
            throw std::logic_error("error without the file name: " + error);
        return 0;
    }
    for (int i = -1; i <= static_cast<int>(cues->_audioClipGroups.size()); ++i) cues->GetClips(i);
    cues->GetClips();
    return 0;
}
