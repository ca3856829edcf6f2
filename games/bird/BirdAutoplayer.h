// The built-in player of --autoplay for the bird game. It plays from what is on the screen:
// the bird's height and vertical speed against the next gap, tapping through the input
// module as a finger would. A round ends when it lets go at 250 points; after a loss it
// clicks Retry like a player.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Autoplayer.h"

namespace GameBird {

class BirdGameController;

class BirdAutoplayer : public Autoplayer {
  public:
    void Play(engine::World& world) override;

    // Whether a flap now keeps the bird in the gap [GAPBOTTOM, GAPTOP]: the bird at Y with
    // vertical speed VY, radius RADIUS, gravity G (> 0) and flap speed FLAP.
    static bool ShouldFlap(float y, float vy, float radius, float gapBottom, float gapTop, float g,
                           float flap);

  private:
    void PlayRound(BirdGameController& game);

    // The game found last frame, kept while it stays active so that the player does not
    // search the scenes every frame.
    engine::Handle<BirdGameController> game_;

    double waitUntil_ = 0.0;  // real seconds: the player's reaction to a new screen
    int lastState_ = -1;
    double lastTap_ = -1.0;
    bool retried_ = false;
};

}  // namespace GameBird
