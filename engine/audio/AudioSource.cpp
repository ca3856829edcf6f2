/*
 * Turns a source's settings into plays on the mixer module while keeping its own time of what
 * plays. Play takes a channel and notes the clip, loop flag, start and length; isPlaying answers
 * from those notes alone, so a source without a channel (-1) still plays and ends on time. Later
 * calls on the channel pass InstanceId, so one since given to another owner is left alone.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/EventLog.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {
namespace {
double Now() {
    return World::Exists() ? World::Get().realTime() : 0.0;
}
}  // namespace

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip_);
    v.Field("loop", loop_);
    v.Field("volume", volume_);
    v.Field("playOnAwake", playOnAwake_);
    v.Field("mute", mute_);
}

void AudioSource::VisitOperations(OperationVisitor& v) {
    v.Op("Play", [this] { Play(); });
    v.Op("Stop", [this] { Stop(); });
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (auto* audio = FindModule<AudioModule>())
        audio->SetVolume(channel_, InstanceId(), EffectiveVolume());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (auto* audio = FindModule<AudioModule>())
        audio->SetVolume(channel_, InstanceId(), EffectiveVolume());
}

void AudioSource::Play() {
    if (!clip_) return;
    auto* audio = FindModule<AudioModule>();
    // Halted before a new channel is taken: once channel_ is overwritten, nothing here could stop
    // the earlier sound.
    if (audio != nullptr && channel_ >= 0) audio->Stop(channel_, InstanceId());
    channel_ =
        audio != nullptr ? audio->Play(*clip_.get(), loop_, EffectiveVolume(), InstanceId()) : -1;
    playing_ = true;
    // Copied at the start, so SetLoop or SetClip during the play alters neither when it ends nor
    // what the stop record names.
    playingLoop_ = loop_;
    playingClip_ = clip_.name;
    startedAt_ = Now();
    length_ = clip_->length;
    Record("play", playingClip_, playingLoop_);
}

void AudioSource::Stop() {
    // Asked before the state is cleared: a 2 s clip started 3 s ago has ended by itself, and no
    // stop is recorded for it.
    const bool wasPlaying = isPlaying();
    if (auto* audio = FindModule<AudioModule>(); audio != nullptr && channel_ >= 0)
        audio->Stop(channel_, InstanceId());
    channel_ = -1;
    playing_ = false;
    if (wasPlaying) Record("stop", playingClip_, playingLoop_);
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return playingLoop_ || Now() - startedAt_ < length_;
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    // Owner 0 and the unused return value put this sound beyond later SetVolume and SetMute calls;
    // its volume is fixed here, 0.5 at scale 0.5 giving 0.25.
    if (auto* audio = FindModule<AudioModule>())
        audio->Play(*clip.get(), false, EffectiveVolume() * volumeScale, 0);
    Record("play", clip.name, false);
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Record(const char* call, const std::string& clip, bool loop) const {
    if (!EventLog::Active()) return;  // sounds play often: build the fields only for a reader
    EventLog::Record("audio", call, {{"clip", clip}, {"loop", loop}, {"source", name()}});
}

}  // namespace engine

ENGINE_REGISTER(engine::AudioSource);
