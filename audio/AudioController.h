// The one audio player of the app: three sources (music, sound, sound effect), one cue set
// per type; callers name a clip by type, group and clip index.
#pragma once

#include <vector>

#include "audio/AudioCueSO.h"
#include "engine/audio/AudioSource.h"
#include "framework/Singleton.h"

class AudioController : public Quill::Singleton<AudioController> {
    ENGINE_TYPE("AudioController")
  public:
    static constexpr int TYPE_MUSIC = 0;
    static constexpr int TYPE_SOUND = 1;
    static constexpr int TYPE_SFX = 2;

    void VisitFields(engine::FieldVisitor& v) override;

    void PlayMusic(int soundGroupIndex, int soundIndex, bool isLooping);
    void PlaySound(int soundGroupIndex, int soundIndex, bool isLooping);
    void PlaySfx(int soundGroupIndex, int soundIndex, bool isLooping);
    void StopAudioSource(int type);
    void StopMusic() { StopAudioSource(TYPE_MUSIC); }
    void StopSound() { StopAudioSource(TYPE_SOUND); }
    void StopSFX() { StopAudioSource(TYPE_SFX); }

    const AudioClipRef& GetClip(int soundType, int soundGroupIndex, int soundIndex) const;
    const AudioCueSO* GetAudioCueSoByType(int type) const;
    engine::AudioSource* GetAudioSource(int type) const;
    void PlayClipByAudioSource(engine::AudioSource& audioSource, const AudioClipRef& clip,
                               bool isLooping);

    std::vector<engine::Handle<engine::AudioSource>> audioSources;
    std::vector<AudioCueSORef> audioCueSos;

  private:
    void Play(int type, int soundGroupIndex, int soundIndex, bool isLooping);
};
