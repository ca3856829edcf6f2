// The shipped singletons take the singleton's scene fields, an actor that survives loads,
// and waiting for the navigation registry.
#include "framework/DontDestroyActor.h"
#include "framework/NavigationComponent.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

class FrameworkEdgesTest : public testing_support::WorldFixture {};

TEST_F(FrameworkEdgesTest, TheSharedServicesTakeTheSingletonsSceneFields) {
    for (const char* type : {"ResourceGenerate", "SceneTransitionManager"}) {
        SCOPED_TRACE(type);
        // Each type gets its own folder and world, so the scene name S can be used again and
        // nothing of the first service is left for the second.
        NewRun();
        WriteScene(
            "S",
            Json::array({Json{
                {"name", "Service"},
                {"behaviours",
                 Json::array({Json{
                     {"type", type},
                     {"fields", {{"m_IsNeedDestroy", false}, {"needCheckParent", false}}}}})}}}));
        StartWorld();
        Frames(1);
        // An empty load error is the sign that both fields were accepted. The entity check alone
        // would not tell whether they were.
        EXPECT_EQ(world().loadError(), "");
        EXPECT_NE(world().FindEntity("Service"), nullptr);
    }
}

TEST_F(FrameworkEdgesTest, ADontDestroyActorMovesToTheSurvivingSceneAtStart) {
    WriteScene("S", Json::array(
                        {Json{{"name", "Keeper"},
                              {"behaviours", Json::array({Json{{"type", "DontDestroyActor"}}})}}}));
    StartWorld();
    Frames(1);
    // The actor was loaded as part of S, so finding it in the other scene after one frame proves
    // the move.
    EXPECT_EQ(world().FindEntity("Keeper")->scene(), world().dontDestroyScene());
}

TEST_F(FrameworkEdgesTest, WaitingForTheRegistryRunsAtOnceWhenItExistsOrOnceItAppears) {
    WriteScene("S", Json::array());
    StartWorld();
    Frames(1);
    // The callbacks hold this counter by reference, and the first one is kept over several frames,
    // so it must outlive the wait.
    int ready = 0;
    Quill::NavigationComponent::LoopUtilsReady([&] { ++ready; });
    EXPECT_EQ(ready, 0);
    Frames(3);
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(Logged("Orbit Navigation NOt Ready"));
    world().CreateEntity("Registry")->AddBehaviour<Quill::NavigationComponent>();
    Frames(2);
    EXPECT_EQ(ready, 1);
    // No frame runs between this call and the check, so the count can reach 2 only if the callback
    // runs inside the call.
    Quill::NavigationComponent::LoopUtilsReady([&] { ++ready; });
    EXPECT_EQ(ready, 2) << "with the registry there it runs at once";
}

}  // namespace
