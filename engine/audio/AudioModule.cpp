#include "engine/audio/AudioModule.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr int kChannels = 32;

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

AudioModule& AudioModule::Install(World& world) {
    if (auto* existing = world.GetModule<AudioModule>()) return *existing;
    return *world.AddModule(std::make_unique<AudioModule>(world.headless()));
}

AudioModule::AudioModule(bool headless) {
    // A headless run is never heard; SDL_AUDIODRIVER in the environment still wins.
    if (headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("Audio: no audio device (") + SDL_GetError() +
                      "), running silent");
            return;
        }
        startedSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_OGG);
    // The dummy driver's thread sleeps a buffer's length at a time, and closing the mixer
    // waits for it: a silent run takes short buffers so that it ends without that wait.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver == nullptr || std::strcmp(driver, "dummy") == 0;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, dummy ? 128 : 1024) != 0) {
        Log::Info(std::string("Audio: the mixer did not open (") + Mix_GetError() +
                  "), running silent");
        return;
    }
    open_ = true;
    silent_ = dummy;
    Mix_AllocateChannels(kChannels);
    owners_.assign(kChannels, 0);
}

AudioModule::~AudioModule() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    if (startedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int AudioModule::Play(const AudioClip& clip, bool loop, float volume, std::uint64_t owner) {
    if (!open_ || !clip.chunk) return -1;
    const int channel = Mix_PlayChannel(-1, clip.chunk.get(), loop ? -1 : 0);
    if (channel < 0) return -1;  // every channel busy: the sound is dropped
    if (channel >= static_cast<int>(owners_.size())) owners_.resize(channel + 1, 0);
    owners_[channel] = owner;
    Mix_Volume(channel, MixerVolume(volume));
    return channel;
}

bool AudioModule::Owns(int channel, std::uint64_t owner) const {
    return open_ && channel >= 0 && channel < static_cast<int>(owners_.size()) &&
           owners_[channel] == owner;
}

void AudioModule::Stop(int channel, std::uint64_t owner) {
    if (!Owns(channel, owner)) return;
    Mix_HaltChannel(channel);
    owners_[channel] = 0;
}

void AudioModule::SetVolume(int channel, std::uint64_t owner, float volume) {
    if (Owns(channel, owner)) Mix_Volume(channel, MixerVolume(volume));
}

}  // namespace engine
