/*
 * Picks the next clip of a group from its sequence mode and the previous pick, which mutable
 * fields carry between calls.
 */
#include "audio/AudioClipsGroup.h"

#include "engine/core/Random.h"

// COUNT must be above zero; GetNextClip deals with the empty group first. The early return for a
// single clip also keeps the no-repeat loop below from running forever.
int AudioClipsGroup::NextIndex(int count) const {
    if (count == 1) return 0;
    int pick = 0;
    if (_nextClipToPlay == -1) {
        pick = sequenceMode == SequenceMode::Sequential ? 0 : engine::Random::Range(0, count);
    } else {
        switch (sequenceMode) {
            case SequenceMode::Random:
                pick = engine::Random::Range(0, count);
                break;
            case SequenceMode::RandomNoImmediateRepeat:
                do {
                    pick = engine::Random::Range(0, count);
                } while (pick == _lastClipPlayed);
                break;
            case SequenceMode::Sequential:
                // With 3 clips the picks run 0, 1, 2, 0.
                pick = (_nextClipToPlay + 1) % count;
                break;
            default:
                pick = _nextClipToPlay;
                break;
        }
    }
    _nextClipToPlay = pick;
    _lastClipPlayed = pick;
    return pick;
}

const AudioClipRef& AudioClipsGroup::GetNextClip() const {
    static const AudioClipRef kSilence;  // a group without clips plays nothing
    if (audioClips.empty()) return kSilence;
    return audioClips[static_cast<std::size_t>(NextIndex(static_cast<int>(audioClips.size())))];
}
