// The hoops the Dunk autoplayer looks at in a frame, and the rules it reads them by: which
// hoop is the target and how low the player may go. Of the whole row only the hoops that
// can change those two answers are gathered, in child order, so that the answers are the
// ones the whole row would give; what a frame can leave as it was is kept between frames.
//
// What is kept rests on how the game changes its row: a group is placed once, when it is
// spawned, and only a group marked moving slides its hoops afterwards (they are read again
// whenever they may have come within reach); everything else that changes a hoop (made,
// destroyed, switched on or off, a collider enabled) changes the entity tree, which is then
// read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace GameDunk {

class DunkGameController;
class DunkHole;
class GroupHole;

class DunkHoopView {
  public:
    // One hoop as the player sees it this frame.
    struct Hoop {
        const DunkHole* hole = nullptr;
        engine::Vec3 rim;       // the middle of the rim
        bool open = false;      // its top sensor still scores
        bool blocking = false;  // its deadly boundary is still there
    };

    // Where the player is looking from: its x, its radius and how far ahead it reaches
    // (the x the player is about to be at).
    struct Sight {
        float x = 0.0f;
        float radius = 0.0f;
        float reach = 0.0f;
    };

    // Half the width of a hoop's rim, and the clearance kept above a rim while passing
    // near it.
    static constexpr float kRimHalfWidth = 0.6f;
    static constexpr float kClearance = 0.12f;

    // The nearest open hoop ahead of X whose opening is not under another hoop's net, the
    // first of HOOPS at that distance; none without one.
    static const Hoop* Target(const std::vector<Hoop>& hoops, float x);
    // The lowest height that keeps clear above every hoop still in place that the player
    // (seen from SIGHT) is about to reach or is passing, and above FLOOR.
    static float Lowest(const std::vector<Hoop>& hoops, const Sight& sight, float floor);

    // The hoops of GAME's live groups that matter to a player at SIGHT, in child order, as
    // a search of each group's active tree would give them.
    const std::vector<Hoop>& Collect(const DunkGameController& game, const Sight& sight);
    const std::vector<Hoop>& hoops() const { return hoops_; }

  private:
    struct KeptHoop {
        engine::Handle<DunkHole> handle;
        const engine::Transform* transform = nullptr;  // its transform, good until the next sync
        Hoop hoop;
        bool live = false;  // its every entity up to the group is active and none is going
    };
    // A group under the hole root with every hoop in its tree (active or not, depth first),
    // found once when the group appears: the trees never change shape.
    struct Group {
        std::uint64_t id = 0;  // the group entity's instance id
        engine::Handle<GroupHole> group;
        std::vector<KeptHoop> hoops;
        bool placed = false;  // its hoops' rims have been read
        bool moving = false;  // its hoops slide
        // The least and greatest rim x of its live hoops as last read (none: lo > hi).
        float lo = 0.0f;
        float hi = 0.0f;
        // For a moving group whose hoops all hang from one part under the group: that part
        // (good until the next sync) and its local values when the rims were last read, from
        // which how far the hoops can have gone since is known without reading them.
        const engine::Transform* slide = nullptr;
        engine::Vec3 slideAt;
        engine::Vec3 slideTurn;
        engine::Vec3 slideScale;
        float stretch = 0.0f;      // the most the group's scale stretches a move of the slide
        std::uint64_t readAt = 0;  // the transform clock at that read
        bool gathered = false;     // this frame
    };

    // Brings groups_ in line with the live children of ROOT and reads every flag again.
    void Sync(const engine::Entity& root);
    // Reads the rims of GROUP's hoops (and, for a moving group, where its slide stood).
    static void Place(Group& group);
    // The least and greatest rim x of GROUP's live hoops.
    static void Span(Group& group);
    // Works out the span of each group that keeps its place and gathers them from either end.
    void Spread();
    // The first group that may hold a hoop the player can still use, the hoops of every
    // group before it lying behind BEHIND.
    std::size_t FirstInSight(float behind);
    // Where gathering may stop with the hoops in near_: no hoop further on than this can
    // change the target (it is neither nearer nor close enough to cover it) or the lowest
    // height.
    float StopAfter(const Sight& sight) const;
    // Whether a hoop of moving GROUP may now lie between BEHIND and STOP.
    static bool MayBeWithin(const Group& group, float behind, float stop);
    // Whether GROUP's hoops may have moved since they were read.
    static bool MayHaveMoved(const Group& group);
    // Appends the live hoops of GROUP to OUT.
    static void Append(const Group& group, std::vector<Hoop>& out);

    std::vector<Group> groups_;
    std::vector<Group> groupsSpare_;   // last sync's list, reused to keep from allocating
    std::vector<std::size_t> moving_;  // the indices of the moving groups, in order
    // For the groups that keep their place: the greatest hi of groups [0, i) and the least lo
    // of groups [i, n).
    std::vector<float> hiBefore_;
    std::vector<float> loFrom_;
    std::vector<Hoop> hoops_;
    std::vector<Hoop> near_;                // the hoops gathered so far, in the order they were met
    const engine::Entity* root_ = nullptr;  // compared only, never dereferenced across frames
    bool synced_ = false;
    std::uint64_t treeVersion_ = 0;
    std::uint64_t placedAt_ = 0;  // the transform clock when the rims were last read
    std::size_t first_ = 0;       // FirstInSight's answer last frame
};

}  // namespace GameDunk
