/*
 * Loads cue sets from JSON and answers clip lookups on them. A loader registered during static
 * initialisation leads the asset system to LoadCueSet, which reads the set's file and hands it to
 * FromJson; that builds the set group by group through ReadGroup, loading each named clip on the
 * way. Parsing is strict: a wrong type, an unknown key or a missing clip fails the whole set, with
 * the file and the JSON path in the error.
 */
#include "audio/AudioCueSO.h"

#include <memory>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

using Json = nlohmann::ordered_json;

// The result is always false, so ReadGroup can return the call directly. FromJson answers a
// pointer and returns null itself after calling this.
bool Fail(std::string& error, const std::string& file, const std::string& path,
          const std::string& what) {
    error = engine::Assets::PathOf(file) + ": " + path + ": " + what;
    return false;
}

// Fills GROUP in place, so after a failure it may hold some of the clips; FromJson then drops it.
// A key that is absent leaves the group's default.
bool ReadGroup(const Json& j, const std::string& file, const std::string& path,
               AudioClipsGroup& group, std::string& error) {
    if (!j.is_object()) return Fail(error, file, path, "expected a cue group object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // JSON has no comments, so a key that starts with "//" serves as a note. Searching
        // backwards from position 0 can match only at the start, which makes this a prefix test.
        if (key.rfind("//", 0) == 0) continue;
        if (key == "sequenceMode") {
            // The type is tested first because get<int> throws on a value such as a string.
            if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 2) {
                return Fail(error, file, path + "/sequenceMode",
                            "expected 0 (Random), 1 (RandomNoImmediateRepeat) or 2 (Sequential)");
            }
            group.sequenceMode = static_cast<AudioClipsGroup::SequenceMode>(it->get<int>());
        } else if (key == "audioClips") {
            if (!it->is_array())
                return Fail(error, file, path + "/audioClips", "expected an array of clip names");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& name = (*it)[i];
                // For the third clip of the first group this is /_audioClipGroups/0/audioClips/2.
                const std::string p = path + "/audioClips/" + std::to_string(i);
                if (!name.is_string()) return Fail(error, file, p, "expected a clip name");
                std::string clipError;
                auto clip = engine::Assets::Load(typeid(engine::AudioClip), name.get<std::string>(),
                                                 clipError);
                if (!clip)
                    return Fail(
                        error, file, p,
                        "missing clip '" + name.get<std::string>() + "' (" + clipError + ")");
                // Load answers an untyped pointer. The cast is right only because the type asked
                // for above is AudioClip, so change the two together.
                group.audioClips.push_back(
                    AudioClipRef{name.get<std::string>(),
                                 std::static_pointer_cast<const engine::AudioClip>(clip)});
            }
        } else {
            return Fail(error, file, std::string(path).append(1, '/').append(key),
                        "unknown key of a cue group (known: sequenceMode, audioClips)");
        }
    }
    return true;
}

std::shared_ptr<const void> LoadCueSet(const std::string& name, std::string& error) {
    const std::string file = "audio/" + name + ".json";
    Json j;
    if (!engine::Assets::ReadJson(file, j, error)) return nullptr;
    return AudioCueSO::FromJson(j, file, error);
}

// The constructor of this global does the registering, so no other code has to call
// RegisterLoader.
struct RegisterAtStart {
    RegisterAtStart() { AudioCueSO::RegisterLoader(); }
} g_registerAtStart;

}  // namespace

// Both keys are optional: an empty object gives a set without groups.
std::shared_ptr<const AudioCueSO> AudioCueSO::FromJson(const Json& j, const std::string& file,
                                                       std::string& error) {
    auto cues = std::make_shared<AudioCueSO>();
    if (!j.is_object()) {
        Fail(error, file, "/", "expected a cue set object");
        return nullptr;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key.rfind("//", 0) == 0) continue;
        if (key == "looping") {
            if (!it->is_boolean()) {
                Fail(error, file, "/looping", "expected true or false");
                return nullptr;
            }
            cues->looping = it->get<bool>();
        } else if (key == "_audioClipGroups") {
            if (!it->is_array()) {
                Fail(error, file, "/_audioClipGroups", "expected an array of cue groups");
                return nullptr;
            }
            for (std::size_t i = 0; i < it->size(); ++i) {
                AudioClipsGroup group;
                if (!ReadGroup((*it)[i], file, "/_audioClipGroups/" + std::to_string(i), group,
                               error))
                    return nullptr;
                // Groups keep their order in the file, so a group's position in the array is the
                // index that callers use.
                cues->_audioClipGroups.push_back(std::move(group));
            }
        } else {
            Fail(error, file, "/" + key,
                 "unknown key of a cue set (known: looping, _audioClipGroups)");
            return nullptr;
        }
    }
    return cues;
}

void AudioCueSO::RegisterLoader() {
    engine::Assets::RegisterLoader(typeid(AudioCueSO), "audio cue set", LoadCueSet);
}

const std::vector<AudioClipRef>& AudioCueSO::GetClips(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _audioClipGroups.size()) {
        // A cue the data does not have plays nothing; every other cue still plays.
        static const std::vector<AudioClipRef> kNone;
        engine::Log::Error("Audio cue " + std::to_string(index) +
                           " is not in its cue set (it has " +
                           std::to_string(_audioClipGroups.size()) + " groups)");
        // The result is a reference, so the empty list has to be static to outlive the call.
        return kNone;
    }
    return _audioClipGroups[static_cast<std::size_t>(index)].audioClips;
}

// Takes one clip from each group, in group order. Although const, it advances the pick state of
// groups with more than one clip, so two calls can differ. A group without clips adds the silent
// reference, which keeps positions in the result equal to group indices.
std::vector<AudioClipRef> AudioCueSO::GetClips() const {
    std::vector<AudioClipRef> clips;
    clips.reserve(_audioClipGroups.size());
    for (const auto& group : _audioClipGroups) clips.push_back(group.GetNextClip());
    return clips;
}
