// A cue group: a list of clips and the rule for picking the next one.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

using AudioClipRef = engine::AssetRef<engine::AudioClip>;

class AudioClipsGroup {
  public:
    enum class SequenceMode : int { Random = 0, RandomNoImmediateRepeat = 1, Sequential = 2 };

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("sequenceMode", sequenceMode);
        v.Field("audioClips", audioClips);
    }

    // The next clip by the sequence mode (the pick state lives with the asset).
    const AudioClipRef& GetNextClip() const;
    // The index GetNextClip would pick now for COUNT clips, advancing the pick state.
    int NextIndex(int count) const;

    SequenceMode sequenceMode = SequenceMode::RandomNoImmediateRepeat;
    std::vector<AudioClipRef> audioClips;
    mutable int _nextClipToPlay = -1;
    mutable int _lastClipPlayed = -1;
};
