// Audio cue sets: any text either builds a cue set or is refused naming the file; every cue
// of a built set can be asked for its clips.
#include <stdexcept>

#include "audio/AudioCueSO.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool rooted = [] {
        engine::Log::SetConsole(false);
        engine::Assets::SetRoot(std::string(SOARY_SOURCE_DIR) + "/assets");  // clips resolve
        return true;
    }();
    (void)rooted;
    nlohmann::ordered_json json;
    engine::JsonProblem problem;
    if (!engine::ParseJson(fuzz::Text(data, size), json, problem)) return 0;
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
