// The built-in player of --autoplay. Play() runs once a frame at the input phase, before
// the input module reads what was injected, and taps (through the input module) as needed.
// Each game provides one; the app joins them into the run.
#pragma once

namespace engine {
class World;
}

class Autoplayer {
  public:
    virtual ~Autoplayer() = default;
    virtual void Play(engine::World& world) = 0;
};
