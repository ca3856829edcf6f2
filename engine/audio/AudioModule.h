// The mixer: opens SDL2_mixer for the run and plays clips on its channels. Under the dummy
// audio driver (always when headless), or when no device opens, it runs silent; sources
// still keep time and every play and stop is still written to the events record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"

namespace engine {

struct AudioClip;

class AudioModule final : public WorldModule {
  public:
    // Adds the module to WORLD once and opens the mixer.
    static AudioModule& Install(World& world);

    explicit AudioModule(bool headless);
    ~AudioModule() override;

    // True when the mixer is open (on a real or the dummy device).
    bool open() const { return open_; }
    // True when nothing is heard: dummy driver or no device.
    bool silent() const { return silent_; }

    // Starts CLIP on a free channel for OWNER (0: nobody); the channel, or -1 when silent.
    int Play(const AudioClip& clip, bool loop, float volume, std::uint64_t owner);
    // Stops CHANNEL if OWNER still has it.
    void Stop(int channel, std::uint64_t owner);
    void SetVolume(int channel, std::uint64_t owner, float volume);

  private:
    bool Owns(int channel, std::uint64_t owner) const;

    bool open_ = false;
    bool silent_ = true;
    bool startedSubsystem_ = false;
    std::vector<std::uint64_t> owners_;  // by channel
};

}  // namespace engine
