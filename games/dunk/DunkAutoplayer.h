// The built-in player of --autoplay for the Dunk game. It plays from what is on the screen:
// the player's height and vertical speed against the opening of the next hoop, tapping
// through the input module as a finger would. It taps on the way down, at the moment from
// which the bounce carries the player over the hoop and down through its middle, and keeps
// above any hoop it is about to reach. A round ends when it lets go at 120 points; after a
// loss it clicks Retry like a player.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Autoplayer.h"
#include "games/dunk/DunkHoopView.h"

namespace engine {
class Entity;
}  // namespace engine

namespace GameDunk {

class DunkGameController;
class DunkHole;

class DunkAutoplayer : public Autoplayer {
  public:
    void Play(engine::World& world) override;

    // Where a body at (X, Y) moving at (VX, VY) under gravity G (> 0) comes down through
    // height LEVEL; false when it never comes down through it.
    static bool LandingX(float x, float y, float vx, float vy, float g, float level, float& out);

  private:
    void PlayRound(DunkGameController& game, const engine::World& world);
    // The top of the scene's deadly floor (the "Floor" wall's box), or FALLBACK without one.
    float FloorTop(const engine::World& world, float fallback);

    double waitUntil_ = 0.0;  // real seconds: the player's reaction to a new screen
    int lastState_ = -1;
    double lastTap_ = -1.0;
    bool retried_ = false;
    const DunkHole* target_ = nullptr;  // compared only, never dereferenced across frames
    engine::Vec3 targetLast_;
    double targetLastTime_ = 0.0;
    DunkHoopView view_;
    engine::Handle<engine::Entity> floor_;
    engine::Handle<DunkGameController> game_;
};

}  // namespace GameDunk
