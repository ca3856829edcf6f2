// Animator controllers are assets under assets/animations/NAME.json:
//   { "defaultState": "Bird Fly",
//     "clips": [ { "name": "fly", "length": 0.4, "loop": true,
//                  "sprites":  [ {"t": 0, "sprite": "bird_red_0"}, {"t": 0.2, "sprite":
//                  "bird_red_1"} ], "scale":    [ {"t": 0, "value": [1, 1, 1]} ], "rotation": [
//                  {"t": 0, "value": 0} ], "alpha":    [ {"t": 0, "value": 1} ] } ],
//     "states": [ { "name": "Bird Fly", "clip": "fly", "speed": 1, "next": "" } ] }
// Sprite keys hold until the next key; scale, rotation (z degrees) and alpha are
// interpolated linearly. A state's "next" follows when its clip ends (non-looping clips).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

template <class V>
struct Keyframe {
    float time = 0.0f;
    V value{};
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<Keyframe<std::shared_ptr<const Sprite>>> sprites;
    std::vector<Keyframe<Vec3>> scale;
    std::vector<Keyframe<float>> rotation;
    std::vector<Keyframe<float>> alpha;

    // The pose at TIME seconds (already wrapped or clamped by the caller).
    std::shared_ptr<const Sprite> SpriteAt(float time) const;
    std::optional<Vec3> ScaleAt(float time) const;
    std::optional<float> RotationAt(float time) const;
    std::optional<float> AlphaAt(float time) const;
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // index into the controller's clips
    float speed = 1.0f;
    std::string next;
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimationClip> clips;  // in file order
    std::vector<AnimatorState> states;
    std::string defaultState;

    const AnimatorState* FindState(const std::string& stateName) const;
    const AnimationClip* FindClip(const std::string& clipName) const;
    const AnimationClip* ClipOf(const AnimatorState& state) const;

    // Builds a controller from JSON; false with ERROR naming FILE, the JSON path and
    // what was expected.
    static std::shared_ptr<const AnimatorController> FromJson(const std::string& name,
                                                              const nlohmann::ordered_json& json,
                                                              const std::string& file,
                                                              std::string& error);
    // Registers the asset loader for controllers (safe to repeat).
    static void RegisterLoader();
};

using AnimatorControllerRef = AssetRef<AnimatorController>;

}  // namespace engine
