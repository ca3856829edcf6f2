// Trigger and collision hooks for every pairing of body types and trigger flags, and the
// ways a contact can end.
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "tests/physics_fixture.h"

namespace physics_test {

ENGINE_REGISTER(physics_test::ContactRecorder);

namespace {

constexpr Kind kKinds[] = {Kind::None, Kind::Static, Kind::Kinematic, Kind::Dynamic};

// A slides by transform from the left into B, rests there, then jumps far away.
TEST_F(PhysicsTest, EveryPairOfBodyTypesAndTriggerFlagsHearsTheRightHooks) {
    for (Kind ka : kKinds) {
        for (Kind kb : kKinds) {
            for (int flags = 0; flags < 4; ++flags) {
                const bool ta = (flags & 1) != 0;
                const bool tb = (flags & 2) != 0;
                SCOPED_TRACE(std::string("A ") + KindName(ka) + (ta ? " trigger" : " solid") +
                             ", B " + KindName(kb) + (tb ? " trigger" : " solid"));
                Reset();
                Entity* a = Make("A", ka, ta, {-3.0f, 0.0f});
                Entity* b = Make("B", kb, tb, {0.0f, 0.0f});
                Frames(2);
                for (int i = 0; i < 30; ++i) {
                    a->transform().Translate({0.1f, 0.0f, 0.0f});
                    world->Frame();
                }
                Frames(3);

                const bool trigger = ta || tb;
                // Solid shapes only meet when one of them is moved by the simulation.
                const int expected =
                    (trigger || ka == Kind::Dynamic || kb == Kind::Dynamic) ? 1 : 0;
                const std::string enter = trigger ? "TriggerEnter:" : "CollisionEnter:";
                const std::string exit = trigger ? "TriggerExit:" : "CollisionExit:";
                EXPECT_EQ(Heard(a).Count(enter + "B"), expected);
                EXPECT_EQ(Heard(b).Count(enter + "A"), expected);

                a->transform().SetPosition({-10.0f, 0.0f, 0.0f});
                Frames(3);
                EXPECT_EQ(Heard(a).Count(exit + "B"), expected);
                EXPECT_EQ(Heard(b).Count(exit + "A"), expected);
                // Nothing of the other kind, and nothing twice.
                EXPECT_EQ(Heard(a).heard.size(), static_cast<std::size_t>(2 * expected));
                EXPECT_EQ(Heard(b).heard.size(), static_cast<std::size_t>(2 * expected));
            }
        }
    }
}

// Two non-dynamic triggers meeting as one moves through the other, as a moving gap trigger
// passes a still recycling region: by its own velocity, and carried by a moving parent.
TEST_F(PhysicsTest, NonDynamicTriggersMeetAsOneMovesThroughTheOther) {
    struct Case {
        const char* name;
        Kind still;
        bool byParent;  // the mover is a body-less child of a parent moved by its transform
    };
    const Case cases[] = {{"kinematic by velocity past a bare collider", Kind::None, false},
                          {"kinematic by velocity past a static body", Kind::Static, false},
                          {"bare child of a moving parent past a static body", Kind::Static, true},
                          {"bare child of a moving parent past a bare collider", Kind::None, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* still = Make("Region", c.still, true, {0.0f, 0.0f});
        Entity* parent = nullptr;
        Entity* mover = nullptr;
        if (c.byParent) {
            parent = world->CreateEntity("Pair");
            parent->transform().SetPosition({-3.0f, 0.0f, 0.0f});
            mover = Make("Gap", Kind::None, true, {-3.0f, 0.5f}, parent);
        } else {
            mover = Make("Gap", Kind::Kinematic, true, {-3.0f, 0.5f});
            mover->GetBehaviour<Rigidbody2D>()->SetVelocity({3.0f, 0.0f});
        }
        int enteredAt = -1;
        int leftAt = -1;
        for (int frame = 0; frame < 120; ++frame) {
            if (parent != nullptr) parent->transform().Translate({0.05f, 0.0f, 0.0f});
            world->Frame();
            if (enteredAt < 0 && Heard(still).Count("TriggerEnter:Gap") == 1) enteredAt = frame;
            if (leftAt < 0 && Heard(still).Count("TriggerExit:Gap") == 1) leftAt = frame;
        }
        // Edges meet after 2 units (40 frames at 0.05 a frame) and part after 4.
        EXPECT_NEAR(enteredAt, 40, 2);
        EXPECT_NEAR(leftAt, 80, 2);
        EXPECT_EQ(Heard(mover).Count("TriggerEnter:Region"), 1);
        EXPECT_EQ(Heard(mover).Count("TriggerExit:Region"), 1);
    }
}

// Colliders without a body that move far from every dynamic body may leave their Box2D bodies
// behind; they still meet a dynamic body (asleep or flying fast) as soon as they come near,
// however they get there, and at the frame they would have anyway.
TEST_F(PhysicsTest, BareCollidersMovingFarFromDynamicBodiesStillMeetThemOnTime) {
    enum class Approach { Slide, Teleport, BodyFliesIn };
    struct Case {
        const char* name;
        Approach approach;
        bool bodyTrigger;
        bool stripTrigger;
    };
    const Case cases[] = {
        {"a solid strip slides onto a sleeping solid body", Approach::Slide, false, false},
        {"a solid strip slides onto a sleeping trigger body", Approach::Slide, true, false},
        {"a trigger strip slides onto a sleeping solid body", Approach::Slide, false, true},
        {"a solid strip jumps onto a trigger body", Approach::Teleport, true, false},
        {"a trigger strip jumps onto a solid body", Approach::Teleport, false, true},
        {"a fast solid body flies into a drifting solid strip", Approach::BodyFliesIn, false,
         false},
        {"a fast trigger body flies into a drifting solid strip", Approach::BodyFliesIn, true,
         false},
        {"a fast solid body flies into a drifting trigger strip", Approach::BodyFliesIn, false,
         true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* body = Make("Body", Kind::Dynamic, c.bodyTrigger, {0.0f, 0.0f});
        if (c.approach != Approach::BodyFliesIn) {
            Frames(120);  // at rest long enough to fall asleep
            ASSERT_FALSE(body->GetBehaviour<Rigidbody2D>()->IsAwake());
        }
        Entity* strip = world->CreateEntity("Strip");
        strip->transform().SetPosition({-12.0f, 0.0f, 0.0f});
        Make("Piece", Kind::None, c.stripTrigger, {-12.0f, 0.0f}, strip);
        Make("Far", Kind::None, c.stripTrigger, {-12.0f, 30.0f}, strip);
        if (c.approach == Approach::BodyFliesIn)
            body->GetBehaviour<Rigidbody2D>()->SetVelocity({-60.0f, 0.0f});
        const std::string enter =
            (c.bodyTrigger || c.stripTrigger) ? "TriggerEnter:Piece" : "CollisionEnter:Piece";
        int enteredAt = -1;
        for (int frame = 0; frame < 150 && enteredAt < 0; ++frame) {
            switch (c.approach) {
                case Approach::Slide:
                    strip->transform().Translate({0.1f, 0.0f, 0.0f});
                    break;
                case Approach::Teleport:
                    if (frame == 20) strip->transform().SetPosition({0.0f, 0.0f, 0.0f});
                    break;
                case Approach::BodyFliesIn:
                    strip->transform().Translate({0.0f, 0.001f, 0.0f});
                    break;
            }
            world->Frame();
            if (Heard(body).Count(enter) == 1) enteredAt = frame;
        }
        // Edges meet after 11 units: 110 frames of sliding, 11 of flying at a unit a frame.
        const int expected = c.approach == Approach::Slide      ? 110
                             : c.approach == Approach::Teleport ? 20
                                                                : 10;
        EXPECT_NEAR(enteredAt, expected, 1);
        EXPECT_EQ(Heard(body).heard.size(), 1u) << "nothing from the far piece";
    }
}

// A solid collider without a body far from the only dynamic body, drifting with its strip or at
// rest, leaves Box2D's stepped world; whatever happens to it out there, it meets the body as it
// is now when the two come near.
TEST_F(PhysicsTest, AFarBareColliderChangedOutOfTheStepMeetsTheBodyAsItIsNow) {
    enum class Change { Nothing, Grows, TurnsTrigger, Destroyed };
    struct Case {
        const char* name;
        bool drifting;  // the strip slides 0.1 a frame; else the body flies in at 0.2 a frame
        Change change;
        const char* enter;  // what the body hears as they meet
        int enteredAt;      // the frame, counted from the change
    };
    const Case cases[] = {
        {"drifting, left alone", true, Change::Nothing, "CollisionEnter:Piece", 100},
        {"drifting, scaled to 15 wide", true, Change::Grows, "CollisionEnter:Piece", 30},
        {"drifting, turned into a trigger", true, Change::TurnsTrigger, "TriggerEnter:Piece", 100},
        {"drifting, destroyed", true, Change::Destroyed, nullptr, -1},
        {"at rest, left alone", false, Change::Nothing, "CollisionEnter:Piece", 65},
        // Its own box then reaches near the body: it must come back before the body flies in.
        {"at rest, scaled to 15 wide", false, Change::Grows, "CollisionEnter:Piece", 30},
        {"at rest, turned into a trigger", false, Change::TurnsTrigger, "TriggerEnter:Piece", 65},
        {"at rest, destroyed", false, Change::Destroyed, nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* body = Make("Body", Kind::Dynamic, false, {0.0f, 0.0f});
        Entity* strip = world->CreateEntity("Strip");
        strip->transform().SetPosition({-12.0f, 0.0f, 0.0f});
        Entity* piece = Make("Piece", Kind::None, false, {-12.0f, 0.0f}, strip);
        Make("Far", Kind::None, false, {-12.0f, 30.0f}, strip);
        const auto frame = [&] {
            if (c.drifting) strip->transform().Translate({0.1f, 0.0f, 0.0f});
            world->Frame();
        };
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_EQ(physics->box2d().GetBodyCount(), 1) << "only the body is stepped";
        EXPECT_EQ(physics->bodyCount(), 3);
        switch (c.change) {
            case Change::Nothing:
                break;
            case Change::Grows:
                piece->transform().SetLocalScale({15.0f, 1.0f, 1.0f});
                break;
            case Change::TurnsTrigger:
                piece->GetBehaviour<BoxCollider2D>()->SetTrigger(true);
                break;
            case Change::Destroyed:
                world->Destroy(piece);
                break;
        }
        int enteredAt = -1;
        for (int i = 0; i < 150 && enteredAt < 0; ++i) {
            if (!c.drifting && i == 10)
                body->GetBehaviour<Rigidbody2D>()->SetVelocity({-12.0f, 0.0f});
            frame();
            if (c.enter != nullptr && Heard(body).Count(c.enter) == 1) enteredAt = i;
        }
        EXPECT_NEAR(enteredAt, c.enteredAt, 1);
        EXPECT_EQ(Heard(body).heard.size(), c.enter != nullptr ? 1U : 0U);
        EXPECT_EQ(physics->bodyCount(), c.change == Change::Destroyed ? 2 : 3);
    }
}

// A collider without a body that turns from trigger to solid and back keeps the contact it is
// in (its shape is only rebuilt), reports it as what it was when it began, and meets the next
// dynamic body as what it is now.
TEST_F(PhysicsTest, ABareColliderTurningSolidAndBackMeetsDynamicBodiesAsItIsNow) {
    Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f});
    Entity* b = Make("B", Kind::Dynamic, false, {5.0f, 0.0f});
    auto* shape = a->GetBehaviour<BoxCollider2D>();
    const auto visit = [&](float x) {
        b->transform().SetPosition({x, 0.0f, 0.0f});
        Frames(2);
    };
    visit(0.3f);
    EXPECT_EQ(Heard(b).heard, (std::vector<std::string>{"TriggerEnter:A"}));
    shape->SetTrigger(false);
    Frames(2);
    EXPECT_EQ(Heard(b).heard.size(), 1u) << "nothing while the rebuilt shape still touches";
    visit(5.0f);
    visit(0.3f);
    shape->SetTrigger(true);
    Frames(2);
    visit(5.0f);
    visit(0.3f);
    EXPECT_EQ(Heard(b).heard,
              (std::vector<std::string>{"TriggerEnter:A", "TriggerExit:A", "CollisionEnter:A",
                                        "CollisionExit:A", "TriggerEnter:A"}));
    EXPECT_EQ(physics->bodyCount(), 2);
}

// A dynamic body asleep inside a trigger without a body stays in it, frame after frame, and
// leaves it once it wakes and moves out.
TEST_F(PhysicsTest, ABodyAsleepInABareTriggerStaysInItUntilItMovesOut) {
    Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f});
    Entity* b = Make("B", Kind::Dynamic, false, {0.3f, 0.0f});
    auto* rb = b->GetBehaviour<Rigidbody2D>();
    Frames(120);
    ASSERT_FALSE(rb->IsAwake());
    Frames(30);
    EXPECT_EQ(Heard(b).heard, (std::vector<std::string>{"TriggerEnter:A"}));
    EXPECT_EQ(Heard(a).heard, (std::vector<std::string>{"TriggerEnter:B"}));
    rb->SetVelocity({30.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(Heard(b).heard, (std::vector<std::string>{"TriggerEnter:A", "TriggerExit:A"}));
}

// Still colliders without a body whose shape fields change meet and part without a move.
TEST_F(PhysicsTest, StillBareCollidersMeetWhenAShapeFieldChanges) {
    struct Case {
        const char* name;
        void (*reach)(BoxCollider2D&);
        void (*back)(BoxCollider2D&);
    };
    const Case cases[] = {
        {"size",
         [](BoxCollider2D& c) {
             c.SetSize({7.0f, 1.0f});
         },
         [](BoxCollider2D& c) {
             c.SetSize({1.0f, 1.0f});
         }},
        {"offset",
         [](BoxCollider2D& c) {
             c.SetOffset({3.0f, 0.0f});
         },
         [](BoxCollider2D& c) { c.SetOffset({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f});
        Entity* b = Make("B", Kind::None, false, {3.0f, 0.0f});
        Frames(3);
        EXPECT_EQ(Heard(a).Count("TriggerEnter:B"), 0);
        c.reach(*a->GetBehaviour<BoxCollider2D>());
        Frames(2);
        EXPECT_EQ(Heard(a).Count("TriggerEnter:B"), 1);
        EXPECT_EQ(Heard(b).Count("TriggerEnter:A"), 1);
        c.back(*a->GetBehaviour<BoxCollider2D>());
        Frames(2);
        EXPECT_EQ(Heard(a).Count("TriggerExit:B"), 1);
    }
}

// A still shape without a body is left out of the steps while nothing reaches it; whatever
// moves it or its outline afterwards (its own transform, a parent's or one further up, however
// far, a field, a new parent, even after a sibling kept its group awake) has it meet what it
// now touches, and a new parent's old one may go at once.
TEST_F(PhysicsTest, AStillShapeLeftOutOfTheStepsWakesForWhateverReachesIt) {
    enum class Change {
        Own,
        Parent,
        Grandparent,
        Root,
        Field,
        NewParent,
        NewParentOldOneGone,
        Sibling
    };
    const std::pair<Change, const char*> cases[] = {
        {Change::Own, "its own transform"},
        {Change::Parent, "its parent's transform"},
        {Change::Grandparent, "its grandparent's transform"},
        {Change::Root, "the transform of the root, seven levels up"},
        {Change::Field, "a shape field"},
        {Change::NewParent, "a new parent"},
        {Change::NewParentOldOneGone, "a new parent, the old one destroyed"},
        {Change::Sibling, "its own transform, after a sibling moved"}};
    for (auto [change, name] : cases) {
        SCOPED_TRACE(name);
        Reset();
        // Only for a change at the root does the way up from the parent go far.
        Entity* root = change == Change::Root ? world->CreateEntity("Root") : nullptr;
        Entity* up = root;
        for (int i = 0; root != nullptr && i < 4; ++i) up = world->CreateEntity("Up", up);
        Entity* grand = world->CreateEntity("Grand", up);
        Entity* parent = world->CreateEntity("Parent", grand);
        Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f}, parent);
        Entity* sibling = Make("Sibling", Kind::None, false, {-20.0f, 0.0f}, parent);
        Make("B", Kind::None, false, {6.0f, 0.0f});
        Entity* other = world->CreateEntity("Other");
        other->transform().SetPosition({6.0f, 0.0f, 0.0f});
        Frames(30);
        ASSERT_EQ(Heard(a).Count("TriggerEnter:B"), 0);
        switch (change) {
            case Change::Own:
                a->transform().SetPosition({6.0f, 0.0f, 0.0f});
                break;
            case Change::Parent:
                parent->transform().SetPosition({6.0f, 0.0f, 0.0f});
                break;
            case Change::Grandparent:
                grand->transform().SetPosition({6.0f, 0.0f, 0.0f});
                break;
            case Change::Root:
                root->transform().SetPosition({6.0f, 0.0f, 0.0f});
                break;
            case Change::Field:
                a->GetBehaviour<BoxCollider2D>()->SetOffset({6.0f, 0.0f});
                break;
            case Change::NewParent:
                a->transform().SetParent(&other->transform(), false);
                break;
            case Change::NewParentOldOneGone:
                a->transform().SetParent(&other->transform(), false);
                world->Destroy(parent);
                break;
            case Change::Sibling:
                for (int i = 0; i < 40; ++i) {
                    sibling->transform().SetPosition(
                        {-20.0f - 0.1f * static_cast<float>(i), 0.0f, 0.0f});
                    Frames(1);
                }
                a->transform().SetPosition({6.0f, 0.0f, 0.0f});
                break;
        }
        Frames(2);
        EXPECT_EQ(Heard(a).Count("TriggerEnter:B"), 1);
    }
}

// A shape without a body sliding along a row of still ones meets each of them exactly once,
// whether it moves itself or is carried, stops on them or not, and whatever the row's shapes
// are (roots or children of one parent, carried into place before, narrow or far wider than
// the others).
TEST_F(PhysicsTest, AShapePassingARowOfStillOnesMeetsEachExactlyOnce) {
    struct Case {
        const char* name;
        bool moverTrigger;
        bool rowTrigger;
        bool carried;     // the mover is a child of a parent moved by its transform
        bool rowParent;   // the row's shapes are children of one entity
        bool pauses;      // the mover rests on each row shape for a while
        bool rowArrives;  // the row's parent carries it into place first
    };
    const Case cases[] = {
        {"a trigger moving itself past solid roots", true, false, false, false, false, false},
        {"a solid carried past trigger children", false, true, true, true, false, false},
        {"a trigger carried past triggers, resting on each", true, true, true, false, true, false},
        {"a solid moving itself past trigger children, resting on each", false, true, false, true,
         true, false},
        {"a trigger carried past triggers carried into place", true, true, true, true, false,
         true}};
    const float rowX[] = {0.0f, 3.0f, 6.0f, 9.0f, 16.0f};  // the last one 7 units wide
    constexpr int kArrival = 60;                           // frames, at half a unit a frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* rowRoot = c.rowParent ? world->CreateEntity("Row") : nullptr;
        const float start = c.rowArrives ? 0.5f * kArrival : 0.0f;
        std::vector<Entity*> row;
        row.reserve(5);
        for (int i = 0; i < 5; ++i) {
            row.push_back(Make("R" + std::to_string(i), Kind::None, c.rowTrigger,
                               {rowX[i] + start, 0.2f * static_cast<float>(i)}, rowRoot));
        }
        row.back()->GetBehaviour<BoxCollider2D>()->SetSize({7.0f, 1.0f});
        Entity* carrier = c.carried ? world->CreateEntity("Carrier") : nullptr;
        if (carrier != nullptr) carrier->transform().SetPosition({-3.0f, 5.0f, 0.0f});
        Entity* mover = Make("M", Kind::None, c.moverTrigger, {-3.0f, 0.0f}, carrier);
        Entity* moved = carrier != nullptr ? carrier : mover;
        for (int frame = 0; c.rowArrives && frame < kArrival; ++frame) {
            rowRoot->transform().Translate({-0.5f, 0.0f, 0.0f});
            world->Frame();
        }
        Frames(5);
        std::size_t next = 0;  // the row shape to rest on next
        int rest = 0;
        for (int frame = 0; frame < 500; ++frame) {
            const float x = mover->transform().position().x;
            if (c.pauses && next < row.size() && x >= rowX[next]) {
                if (++rest == 30) {
                    ++next;
                    rest = 0;
                }
            } else {
                moved->transform().Translate({0.1f, 0.0f, 0.0f});
            }
            world->Frame();
        }
        for (Entity* r : row) {
            SCOPED_TRACE(r->name());
            EXPECT_EQ(Heard(r).Count("TriggerEnter:M"), 1);
            EXPECT_EQ(Heard(r).Count("TriggerExit:M"), 1);
            EXPECT_EQ(Heard(mover).Count("TriggerEnter:" + r->name()), 1);
            EXPECT_EQ(Heard(mover).Count("TriggerExit:" + r->name()), 1);
        }
        EXPECT_EQ(Heard(mover).heard.size(), 2 * row.size()) << "nothing twice, nothing else";
    }
}

// Two overlapping shapes without a body whose pose relative to each other holds stay in
// contact without entering again, however they are carried or re-parented; what moves them
// apart ends the contact once, and what brings them back starts it once more.
TEST_F(PhysicsTest, ShapesKeepingTheirPlaceRelativeToEachOtherStayInContactUntilParted) {
    enum class Move {
        Nothing,
        CarriedTogether,
        TurnedTogether,
        SlidesOffAlone,
        Reparented,
        Crossing
    };
    struct Case {
        const char* name;
        Move move;
        int enters;
        int exits;
    };
    const Case cases[] = {
        {"both still while another shape moves", Move::Nothing, 1, 0},
        {"carried together", Move::CarriedTogether, 1, 0},
        {"turned together", Move::TurnedTogether, 1, 0},
        {"one slides off alone under their still parent", Move::SlidesOffAlone, 1, 1},
        {"one given a new parent in place, which then moves", Move::Reparented, 1, 1},
        {"parted, then carried through each other by two moving parents", Move::Crossing, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* p = world->CreateEntity("P");
        Entity* q = world->CreateEntity("Q");
        Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f}, p);
        Entity* b = Make("B", Kind::None, false, {0.5f, 0.0f}, c.move == Move::Crossing ? q : p);
        // Another shape moves near the pair all along: the pass never rests.
        Entity* other = Make("O", Kind::None, true, {-20.0f, 1.2f});
        for (int frame = 0; frame < 200; ++frame) {
            other->transform().Translate({0.2f, 0.0f, 0.0f});
            switch (c.move) {
                case Move::Nothing:
                    break;
                case Move::CarriedTogether:
                    p->transform().Translate({0.05f, 0.01f, 0.0f});
                    break;
                case Move::TurnedTogether:
                    p->transform().SetLocalEulerAngles(
                        {0.0f, 0.0f, 2.0f * static_cast<float>(frame)});
                    break;
                case Move::SlidesOffAlone:
                    if (frame > 50) b->transform().Translate({0.05f, 0.0f, 0.0f});
                    break;
                case Move::Reparented:
                    if (frame == 50) a->transform().SetParent(&q->transform(), true);
                    if (frame > 100) q->transform().Translate({0.0f, 0.1f, 0.0f});
                    break;
                case Move::Crossing:
                    // B jumps clear to the right of A, then sweeps through it to the left
                    // while A drifts right.
                    if (frame == 10) q->transform().SetPosition({2.0f, 0.0f, 0.0f});
                    if (frame > 20) {
                        q->transform().Translate({-0.05f, 0.0f, 0.0f});
                        p->transform().Translate({0.01f, 0.0f, 0.0f});
                    }
                    break;
            }
            world->Frame();
        }
        EXPECT_EQ(Heard(a).Count("TriggerEnter:B"), c.enters);
        EXPECT_EQ(Heard(a).Count("TriggerExit:B"), c.exits);
        EXPECT_EQ(Heard(b).Count("TriggerEnter:A"), c.enters);
        EXPECT_EQ(Heard(b).Count("TriggerExit:A"), c.exits);
    }
}

TEST_F(PhysicsTest, ContactsEndWhenAColliderIsDisabledDeactivatedOrDestroyed) {
    enum class End {
        DisableCollider,
        DeactivateEntity,
        DeactivateParent,
        DestroyEntity,
        DestroyCollider
    };
    const std::pair<End, const char*> cases[] = {{End::DisableCollider, "collider disabled"},
                                                 {End::DeactivateEntity, "entity deactivated"},
                                                 {End::DeactivateParent, "parent deactivated"},
                                                 {End::DestroyEntity, "entity destroyed"},
                                                 {End::DestroyCollider, "collider destroyed"}};
    for (auto [end, name] : cases) {
        SCOPED_TRACE(name);
        Reset();
        Entity* holder = world->CreateEntity("Holder");
        Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f}, holder);
        Entity* b = Make("B", Kind::Dynamic, false, {0.3f, 0.0f});
        Frames(2);
        ASSERT_EQ(Heard(b).Count("TriggerEnter:A"), 1);
        switch (end) {
            case End::DisableCollider:
                a->GetBehaviour<BoxCollider2D>()->SetEnabled(false);
                break;
            case End::DeactivateEntity:
                a->SetActive(false);
                break;
            case End::DeactivateParent:
                holder->SetActive(false);
                break;
            case End::DestroyEntity:
                world->Destroy(a);
                break;
            case End::DestroyCollider:
                world->Destroy(a->GetBehaviour<BoxCollider2D>());
                break;
        }
        Frames(2);
        EXPECT_EQ(Heard(b).Count("TriggerExit:A"), 1);
        EXPECT_EQ(Heard(b).heard.size(), 2u);
        if (end == End::DisableCollider || end == End::DestroyCollider) {
            // The collider's own entity is still active: it hears the exit too.
            EXPECT_EQ(Heard(a).Count("TriggerExit:B"), 1);
        }
    }
}

// Switches another listener off and adds one more when it hears of a contact.
class ListenerMeddler : public Behaviour {
    ENGINE_TYPE("Test.ListenerMeddler")
  public:
    Behaviour* switchOff = nullptr;
    ContactRecorder* added = nullptr;
    void OnCollisionEnter2D(const Collision2D& c) override {
        (void)c;
        switchOff->SetEnabled(false);
        added = entity().AddBehaviour<ContactRecorder>();
    }
};
ENGINE_REGISTER(ListenerMeddler);

// The listeners of a contact are those its entity had when the delivery began, however many,
// in their order; one switched off before its turn is skipped, one added is told from the
// next delivery on.
TEST_F(PhysicsTest, EveryListenerOfAManyBehaviourEntityHearsInOrderAsTheyChange) {
    Entity* a = Make("A", Kind::None, false, {0.0f, 0.0f});
    auto* meddler = a->AddBehaviour<ListenerMeddler>();
    std::vector<ContactRecorder*> more(11);
    for (auto& recorder : more) recorder = a->AddBehaviour<ContactRecorder>();
    meddler->switchOff = more[6];
    Entity* b = Make("B", Kind::Dynamic, false, {0.5f, 0.0f});
    Frames(2);

    ASSERT_NE(meddler->added, nullptr);
    EXPECT_TRUE(meddler->added->heard.empty());
    EXPECT_TRUE(more[6]->heard.empty());
    EXPECT_EQ(Heard(a).heard, std::vector<std::string>{"CollisionEnter:B"});
    for (std::size_t i = 0; i < more.size(); ++i) {
        if (i == 6) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(more[i]->heard, std::vector<std::string>{"CollisionEnter:B"});
        ASSERT_EQ(more[i]->collisions.size(), 1u);
        EXPECT_FALSE(more[i]->collisions[0].contacts.empty()) << "each is told where they touch";
    }
    EXPECT_EQ(Heard(b).heard, std::vector<std::string>{"CollisionEnter:A"});

    b->transform().SetPosition({10.0f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(meddler->added->heard, std::vector<std::string>{"CollisionExit:B"});
    EXPECT_EQ(more.back()->heard,
              (std::vector<std::string>{"CollisionEnter:B", "CollisionExit:B"}));
}

TEST_F(PhysicsTest, ReenablingAColliderEntersAgain) {
    Entity* a = Make("A", Kind::None, true, {0.0f, 0.0f});
    Entity* b = Make("B", Kind::Kinematic, false, {0.3f, 0.0f});
    Frames(2);
    a->GetBehaviour<BoxCollider2D>()->SetEnabled(false);
    Frames(2);
    a->GetBehaviour<BoxCollider2D>()->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Heard(b).heard,
              (std::vector<std::string>{"TriggerEnter:A", "TriggerExit:A", "TriggerEnter:A"}));
}

// A collider on a child of a body reports to the child and to the body's entity, and the
// other side sees the child's collider, its entity and the body.
TEST_F(PhysicsTest, ACollisionReachesTheBodyOfAChildColliderAndCarriesTheOtherSide) {
    Entity* bird = world->CreateEntity("Bird");
    bird->AddBehaviour<Rigidbody2D>()->SetVelocity({0.0f, -4.0f});
    bird->AddBehaviour<ContactRecorder>();
    bird->transform().SetPosition({0.0f, 2.0f, 0.0f});
    Entity* wing = world->CreateEntity("Wing", bird);
    wing->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    wing->AddBehaviour<CircleCollider2D>()->SetRadius(0.5f);
    wing->AddBehaviour<ContactRecorder>();
    Entity* ground = Make("Ground", Kind::None, false, {0.0f, 0.0f});
    ground->SetTag("Ground");
    Frames(40);

    EXPECT_EQ(Heard(bird).Count("CollisionEnter:Ground"), 1);
    EXPECT_EQ(Heard(wing).Count("CollisionEnter:Ground"), 1);
    ASSERT_EQ(Heard(ground).Count("CollisionEnter:Wing"), 1);
    const Collision2D& seen = Heard(ground).collisions.at(0);
    EXPECT_EQ(seen.entity, wing);
    EXPECT_EQ(seen.rigidbody, bird->GetBehaviour<Rigidbody2D>());
    EXPECT_EQ(seen.otherCollider, ground->GetBehaviour<BoxCollider2D>());
    ASSERT_FALSE(seen.contacts.empty());
    EXPECT_LT(seen.contacts[0].normal.y, -0.9f)
        << "points away from the bird, down into the ground";
    EXPECT_LT(seen.relativeVelocity.y, -1.0f);
    const Collision2D& birdSaw = Heard(bird).collisions.at(0);
    EXPECT_TRUE(birdSaw.collider->CompareTag("Ground"));
    EXPECT_GT(birdSaw.contacts.at(0).normal.y, 0.9f)
        << "points away from the ground, up into the bird";
    EXPECT_EQ(wing->GetBehaviour<CircleCollider2D>()->attachedRigidbody(),
              bird->GetBehaviour<Rigidbody2D>());
    // The bird rests on the ground: its circle's bottom on the box's top.
    EXPECT_NEAR(bird->transform().position().y, 1.0f, 0.05f);
}

// World scale and rotation shape the collider: a unit box scaled 4 wide (and turned) reaches
// a small probe it would otherwise miss.
TEST_F(PhysicsTest, WorldScaleAndRotationShapeTheCollider) {
    struct Case {
        const char* name;
        Vec3 scale;
        float rotation;
        Vec2 probe;
        bool meets;
    };
    const Case cases[] = {{"unscaled misses", {1, 1, 1}, 0, {3.5f, 0}, false},
                          {"scaled 4 wide reaches", {4, 1, 1}, 0, {3.5f, 0}, true},
                          {"scaled and turned misses sideways", {4, 1, 1}, 90, {3.5f, 0}, false},
                          {"scaled and turned reaches up", {4, 1, 1}, 90, {2.0f, 1.8f}, true},
                          {"parent's scale counts", {2, 2, 1}, 0, {2.9f, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Entity* parent = world->CreateEntity("Parent");
        Entity* box = Make("Box", Kind::None, true, {2.0f, 0.0f}, parent);
        if (std::string(c.name) == "parent's scale counts") {
            parent->transform().SetLocalScale(c.scale);
            box->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        } else {
            box->transform().SetLocalScale(c.scale);
            box->transform().SetLocalEulerAngles({0, 0, c.rotation});
        }
        Entity* probe = world->CreateEntity("Probe");
        probe->transform().SetPosition({c.probe.x, c.probe.y, 0.0f});
        probe->AddBehaviour<Rigidbody2D>();
        probe->AddBehaviour<CircleCollider2D>()->SetRadius(0.1f);
        Frames(2);
        EXPECT_EQ(Heard(box).Count("TriggerEnter:Probe"), c.meets ? 1 : 0);
    }
}

}  // namespace
}  // namespace physics_test
