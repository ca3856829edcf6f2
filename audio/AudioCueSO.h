// A designer-made cue set: a list of cue groups addressed by index. Cue sets are assets
// under assets/audio/NAME.json:
//   { "looping": false,
//     "_audioClipGroups": [ { "sequenceMode": 1, "audioClips": ["flap"] } ] }
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/AudioClipsGroup.h"
#include "engine/core/Fields.h"

class AudioCueSO {
  public:
    void VisitFields(engine::FieldVisitor& v) {
        v.Field("looping", looping);
        v.Field("_audioClipGroups", _audioClipGroups);
    }

    const std::vector<AudioClipRef>& GetClips(int index) const;
    // One clip per group, in group order, each picked by its group.
    std::vector<AudioClipRef> GetClips() const;

    bool looping = false;
    std::vector<AudioClipsGroup> _audioClipGroups;

    // Registers the asset loader for cue sets (safe to repeat).
    static void RegisterLoader();
    // Reads a cue set from parsed JSON; FILE (under the assets folder) names it in errors.
    static std::shared_ptr<const AudioCueSO> FromJson(const nlohmann::ordered_json& j,
                                                      const std::string& file, std::string& error);
};

using AudioCueSORef = engine::AssetRef<AudioCueSO>;
