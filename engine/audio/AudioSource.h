// Plays a clip from an entity. Play restarts the clip when it is already playing; a source
// that is disabled, deactivated or destroyed stops. Every play and stop is written to the
// events record as {"sdk": "audio", "call": "play"|"stop", "clip", "loop", "source"}.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource final : public Behaviour {
    ENGINE_TYPE("AudioSource")
  public:
    void VisitFields(FieldVisitor& v) override;
    void VisitOperations(OperationVisitor& v) override;

    const AssetRef<AudioClip>& clip() const { return clip_; }
    void SetClip(AssetRef<AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    void Play();
    void Stop();
    // Playing until stopped (looping) or until the clip's length has passed in real time.
    bool isPlaying() const;
    // Plays CLIP once over whatever this source plays; not stopped by Stop.
    void PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

  private:
    float EffectiveVolume() const { return mute_ ? 0.0f : volume_; }
    void Record(const char* call, const std::string& clip, bool loop) const;

    AssetRef<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool playOnAwake_ = false;
    bool mute_ = false;

    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0.0;
    double length_ = 0.0;
    std::string playingClip_;
    int channel_ = -1;
};

}  // namespace engine
