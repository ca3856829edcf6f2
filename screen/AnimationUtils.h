// Queries about an animator's clips and its current state.
#pragma once

#include <string>

#include "engine/anim/Animator.h"

namespace AppUtils {

class AnimationUtils {
  public:
    AnimationUtils() = delete;

    // The first clip of the animator's controller with that name, in the controller's order.
    static const engine::AnimationClip* GetAnimationByName(const engine::Animator& animator,
                                                           const std::string& name);
    // That clip's length in seconds, or -1 when there is none.
    static float GetAnimationLengthByName(const engine::Animator& animator,
                                          const std::string& name);
    // Whether the current state of layer 0 has not yet played through once: its normalised
    // time (loops played) is below 1.
    static bool AnimatorIsPlaying(const engine::Animator& animator);
    static bool IsAnimationRunning(const engine::Animator& animator, const std::string& name);
};

}  // namespace AppUtils
