#include "screen/AnimationUtils.h"

namespace AppUtils {

const engine::AnimationClip* AnimationUtils::GetAnimationByName(const engine::Animator& animator,
                                                                const std::string& name) {
    const auto& controller = animator.runtimeAnimatorController();
    if (!controller) return nullptr;
    for (const engine::AnimationClip& clip : controller->clips) {
        if (clip.name == name) return &clip;
    }
    return nullptr;
}

float AnimationUtils::GetAnimationLengthByName(const engine::Animator& animator,
                                               const std::string& name) {
    const engine::AnimationClip* clip = GetAnimationByName(animator, name);
    return clip != nullptr ? clip->length : -1.0f;
}

bool AnimationUtils::AnimatorIsPlaying(const engine::Animator& animator) {
    // Normalised time counts plays of the clip, so it compares with one whole play, not with
    // the clip's length in seconds.
    return animator.GetCurrentAnimatorStateInfo(0).normalizedTime < 1.0f;
}

bool AnimationUtils::IsAnimationRunning(const engine::Animator& animator, const std::string& name) {
    return AnimatorIsPlaying(animator) && animator.GetCurrentAnimatorStateInfo(0).IsName(name);
}

}  // namespace AppUtils
