// A sound asset: assets/sounds/NAME.wav or NAME.ogg, decoded once for the mixer.
#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

// The samples of a clip in the mixer's format. A mixer that is heard gets them at load; a
// silent one (the dummy driver of headless runs) at the clip's first play, so that sounds
// nothing hears cost neither time nor memory until they play.
class ClipSamples {
  public:
    ClipSamples() = default;
    static ClipSamples Decoded(std::shared_ptr<Mix_Chunk> chunk);
    // A WAV already read once (its header is sound) whose samples wait for their first use.
    static ClipSamples Deferred(std::string path);

    explicit operator bool() const { return chunk_ != nullptr || !path_.empty(); }
    // The samples, decoded now when they were waiting; none when that fails (logged).
    Mix_Chunk* get() const;

  private:
    mutable std::shared_ptr<Mix_Chunk> chunk_;
    mutable std::string path_;
};

struct AudioClip {
    std::string name;
    std::string file;  // relative to the assets directory
    // The decoded samples; none when the mixer is not open (silent runs still play "it").
    ClipSamples chunk;
    // Seconds; 0 when unknown.
    double length = 0.0;
};

}  // namespace engine
