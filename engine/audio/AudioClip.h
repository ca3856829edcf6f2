// A sound asset: assets/sounds/NAME.wav or NAME.ogg, decoded once for the mixer.
#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

struct AudioClip {
    std::string name;
    std::string file;  // relative to the assets directory
    // The decoded samples; none when the mixer is not open (silent runs still play "it").
    std::shared_ptr<Mix_Chunk> chunk;
    // Seconds; 0 when unknown.
    double length = 0.0;
};

}  // namespace engine
