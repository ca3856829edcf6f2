// Viewport fitting, anchors, the main camera and the audio cue groups.
#include "audio/AudioClipsGroup.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "screen/CameraAnchor.h"
#include "screen/CameraUtils.h"
#include "screen/ViewportHandler.h"
#include "tests/framework_fixture.h"

using engine::Json;

// Checks view sizing, main camera choice and audio clip picking. AutoUnitsSize and AudioClipsGroup
// are called directly, without a world. The ScreenTest cases write a JSON scene, start the world,
// step it by frames and then read the resulting components.
TEST(ViewportAuto, TallerThanSixteenByNineGetsTwelveUnits) {
    // 1920/1080 is 16:9, about 1.78, and still gets 10 units; 2340/1080 is about 2.17 and gets 12.
    EXPECT_FLOAT_EQ(Quill::ViewportHandler::AutoUnitsSize(1080, 1920), 10.0f);
    EXPECT_FLOAT_EQ(Quill::ViewportHandler::AutoUnitsSize(1080, 2340), 12.0f);
}

class ScreenTest : public testing_support::WorldFixture {};

TEST_F(ScreenTest, PortraitAndLandscapeSizeTheCameraAndAnAnchorWaitsForTheHandler) {
    WriteScene(
        "S", Json::array({
                 Json{{"name", "Marker"},
                      {"behaviours",
                       Json::array(
                           {Json{{"type", "CameraAnchor"},
                                 {"fields", {{"anchorType", 7}, {"anchorOffset", {0, -1, 0}}}}}})}},
             }));
    StartWorld();
    // These three frames and the one stepped after the handler exists make up the 4 in the
    // expected log line.
    Frames(3);  // no handler yet: the anchor waits frame by frame
    engine::Entity* cam = world().CreateEntity("Cam");
    cam->transform().SetPosition({1, 2, 0});
    auto* camera = cam->AddBehaviour<engine::Camera>();
    auto* vp = cam->AddBehaviour<Quill::ViewportHandler>();
    vp->UnitsSize = 10;
    vp->ComputeResolution();
    // Under the starting constraint UnitsSize is the visible height, so the half-height is 5 and
    // the top centre lies at y = 2 + 5 = 7.
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(vp->Height(), 10.0f);
    EXPECT_EQ(vp->TopCenter(), engine::Vec3(1, 7, 0));
    Frames(1);
    EXPECT_TRUE(Logged("CameraAnchor found ViewportHandler instance after waiting 4 frame(s)."));
    // The top centre (1, 7, 0) plus the anchorOffset (0, -1, 0).
    EXPECT_EQ(world().FindEntity("Marker")->transform().position(), engine::Vec3(1, 6, 0));
    vp->constraint = Quill::ViewportHandler::Constraint::Landscape;
    vp->ComputeResolution();
    EXPECT_NEAR(vp->Width(), 10.0f, 1e-4f);
    // Landscape makes UnitsSize the width instead, so the height is width / aspect and the camera
    // takes half of it.
    EXPECT_NEAR(camera->orthographicSize, 10.0f / camera->aspect() * 0.5f, 1e-4f);
}

TEST_F(ScreenTest, TheMainCameraIsTheDeepestWithTiesToTheLater) {
    WriteScene(
        "S",
        Json::array({Json{{"name", "A"},
                          {"behaviours",
                           Json::array({Json{{"type", "Camera"}, {"fields", {{"depth", 1}}}}})}},
                     Json{{"name", "B"},
                          {"behaviours",
                           Json::array({Json{{"type", "Camera"}, {"fields", {{"depth", 1}}}}})}},
                     Json{{"name", "C"},
                          {"behaviours",
                           Json::array({Json{{"type", "Camera"}, {"fields", {{"depth", 0}}}}})}}}));
    StartWorld();
    Frames(1);
    ASSERT_NE(Quill::CameraUtils::GetCamera(), nullptr);
    // A and B tie at depth 1, so the later one wins; C comes last of all but loses on depth.
    EXPECT_EQ(Quill::CameraUtils::GetCamera()->entity().name(), "B");
}

TEST(AudioCueGroup, PicksByItsSequenceMode) {
    engine::Random::Seed(3);
    AudioClipsGroup one;
    one.sequenceMode = AudioClipsGroup::SequenceMode::Sequential;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(one.NextIndex(1), 0);
    EXPECT_EQ(one._nextClipToPlay, -1);  // a single clip changes nothing

    AudioClipsGroup seq;
    seq.sequenceMode = AudioClipsGroup::SequenceMode::Sequential;
    std::vector<int> picks;
    picks.reserve(5);
    for (int i = 0; i < 5; ++i) picks.push_back(seq.NextIndex(3));
    // After index 2 the sequence wraps to 0.
    EXPECT_EQ(picks, (std::vector<int>{0, 1, 2, 0, 1}));

    AudioClipsGroup noRepeat;
    int last = noRepeat.NextIndex(2);
    // With two clips, a pick that differs from the last must be the other one, so the picks have
    // to alternate.
    for (int i = 0; i < 50; ++i) {
        const int next = noRepeat.NextIndex(2);
        EXPECT_NE(next, last);
        last = next;
    }
}
