// The built-in player of --autoplay for the Dunk game. It plays from what is on the screen:
// the player's height and vertical speed against the opening of the next hoop, tapping
// through the input module as a finger would. It taps on the way down, at the moment from
// which the bounce carries the player over the hoop and down through its middle, and keeps
// above any hoop it is about to reach. A round ends when it lets go at 120 points; after a
// loss it clicks Retry like a player.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Autoplayer.h"

namespace engine {
class BoxCollider2D;
class Entity;
}  // namespace engine

namespace GameDunk {

class DunkGameController;
class DunkHole;
class GroupHole;

class DunkAutoplayer : public Autoplayer {
  public:
    void Play(engine::World& world) override;

    // Where a body at (X, Y) moving at (VX, VY) under gravity G (> 0) comes down through
    // height LEVEL; false when it never comes down through it.
    static bool LandingX(float x, float y, float vx, float vy, float g, float level, float& out);

    // One hoop as the player sees it this frame.
    struct Hoop {
        const DunkHole* hole = nullptr;
        engine::Vec3 rim;       // the middle of the rim
        bool open = false;      // its top sensor still scores
        bool blocking = false;  // its deadly boundary is still there
    };

  private:
    // A live group under the controller's hole root with every hoop in its tree (active or
    // not, depth first), found once when the group appears: the trees never change shape.
    struct GroupHoops {
        std::uint64_t id = 0;  // the group entity's instance id
        engine::Handle<GroupHole> group;
        std::vector<engine::Handle<DunkHole>> holes;
    };

    void PlayRound(DunkGameController& game, const engine::World& world);
    // The hoops of the live groups in child order, as a search of each group's active tree
    // would give them, into hoops_.
    void CollectHoops(const DunkGameController& game);
    // Brings groups_ in line with the live children of the hole root.
    void SyncGroups(const engine::Entity& root);
    // The top of the scene's deadly floor (the "Floor" wall's box), or FALLBACK without one.
    float FloorTop(const engine::World& world, float fallback);

    double waitUntil_ = 0.0;  // real seconds: the player's reaction to a new screen
    int lastState_ = -1;
    double lastTap_ = -1.0;
    bool retried_ = false;
    const DunkHole* target_ = nullptr;  // compared only, never dereferenced across frames
    engine::Vec3 targetLast_;
    double targetLastTime_ = 0.0;
    std::vector<GroupHoops> groups_;
    std::vector<GroupHoops> groupsSpare_;  // last frame's list, reused to keep from allocating
    std::vector<Hoop> hoops_;
    engine::Handle<engine::Entity> floor_;
    engine::Handle<DunkGameController> game_;
};

}  // namespace GameDunk
