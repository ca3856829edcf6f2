/*
 * Plays clips addressed by cue type, group index and clip index. The type indexes two parallel
 * lists: the audio source that plays, and the cue set it takes clips from. PlayMusic, PlaySound
 * and PlaySfx fix the type and go through Play, which checks the whole address before it looks up
 * the clip and starts the source.
 */
#include "audio/AudioController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(AudioController);

void AudioController::VisitFields(engine::FieldVisitor& v) {
    Singleton::VisitFields(v);
    v.Field("audioSources", audioSources);
    v.Field("audioCueSos", audioCueSos);
}

void AudioController::Play(int type, int soundGroupIndex, int soundIndex, bool isLooping) {
    // A bad address is the caller's error: it is logged and nothing plays.
    const AudioCueSO* cues = type >= 0 && type < static_cast<int>(audioCueSos.size())
                                 ? audioCueSos[type].get()
                                 : nullptr;
    // The order matters, as each test guards the indexing in the ones after it. The two lists are
    // checked separately because their lengths may differ. In a cue set with 2 groups, group index
    // 2 fails here.
    const bool known =
        cues != nullptr && type < static_cast<int>(audioSources.size()) && audioSources[type] &&
        soundGroupIndex >= 0 && soundGroupIndex < static_cast<int>(cues->_audioClipGroups.size()) &&
        soundIndex >= 0 &&
        soundIndex < static_cast<int>(cues->_audioClipGroups[soundGroupIndex].audioClips.size());
    if (!known) {
        engine::Log::Error("AudioController: no clip " + std::to_string(soundIndex) + " in group " +
                           std::to_string(soundGroupIndex) + " of cue type " +
                           std::to_string(type));
        return;
    }
    const AudioClipRef& clip = GetClip(type, soundGroupIndex, soundIndex);
    PlayClipByAudioSource(*GetAudioSource(type), clip, isLooping);
}

void AudioController::PlayMusic(int soundGroupIndex, int soundIndex, bool isLooping) {
    Play(TYPE_MUSIC, soundGroupIndex, soundIndex, isLooping);
}

void AudioController::PlaySound(int soundGroupIndex, int soundIndex, bool isLooping) {
    Play(TYPE_SOUND, soundGroupIndex, soundIndex, isLooping);
}

void AudioController::PlaySfx(int soundGroupIndex, int soundIndex, bool isLooping) {
    Play(TYPE_SFX, soundGroupIndex, soundIndex, isLooping);
}

// An unknown type or an empty source slot is ignored without a log entry, unlike in Play.
void AudioController::StopAudioSource(int type) {
    if (engine::AudioSource* source = GetAudioSource(type)) source->Stop();
}

// Checks nothing, so the address must exist and its cue set must be loaded; Play makes sure of
// both. The reference points into the cue set's own list.
const AudioClipRef& AudioController::GetClip(int soundType, int soundGroupIndex,
                                             int soundIndex) const {
    const AudioCueSO* cues = GetAudioCueSoByType(soundType);
    return cues->_audioClipGroups[static_cast<std::size_t>(soundGroupIndex)]
        .audioClips[static_cast<std::size_t>(soundIndex)];
}

// TYPE must lie within audioCueSos. The result is null when that slot has no cue set.
const AudioCueSO* AudioController::GetAudioCueSoByType(int type) const {
    return audioCueSos[static_cast<std::size_t>(type)].get();
}

engine::AudioSource* AudioController::GetAudioSource(int type) const {
    if (type < 0 || type >= static_cast<int>(audioSources.size())) return nullptr;
    return audioSources[static_cast<std::size_t>(type)].get();
}

void AudioController::PlayClipByAudioSource(engine::AudioSource& audioSource,
                                            const AudioClipRef& clip, bool isLooping) {
    // Loop flag and clip are set first, so that playback starts with both in place.
    audioSource.SetLoop(isLooping);
    audioSource.SetClip(clip);
    audioSource.Play();
}
