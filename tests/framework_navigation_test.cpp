// The navigation registry (and waiting for it) and the per-scene navigation root.
#include <stdexcept>

#include "engine/core/TypeRegistry.h"
#include "framework/NavigationComponent.h"
#include "framework/NavigationScene.h"
#include "tests/framework_fixture.h"

using Quill::NavigationComponent;
using Quill::NavigationScene;
using NavEvent = NavigationScene::NavEventArgs::NavEvent;
using engine::Json;

namespace {

// A first scene with the registry and a navigation root whose action 0 opens NEXT.
Json BootEntities(const std::string& next) {
    // The registry's entity goes last: moving a root to the surviving scene while the scene
    // is being activated must not keep the roots after it from activating.
    return Json::array(
        {Json{{"name", "BootRoot"},
              {"behaviours",
               Json::array({Json{
                   {"type", "NavigationScene"},
                   {"fields",
                    {{"navigationActions", Json::array({Json{{"id", "to_next"},
                                                             {"startScene", "Boot"},
                                                             {"destinationScene", next}}})}}}}})}},
         Json{{"name", "Registry"},
              {"behaviours", Json::array({Json{{"type", "NavigationComponent"}}})}}});
}

// A root without actions: it can be navigated to but has nowhere to go itself.
Json PlainRoot(const std::string& rootName) {
    return Json::array({Json{{"name", rootName},
                             {"behaviours", Json::array({Json{{"type", "NavigationScene"}}})}}});
}

class NavigationTest : public testing_support::WorldFixture {
  protected:
    // Boot is written first and so is the scene that opens. Next is only listed in the build until
    // an action loads it. The frames are needed because a root registers at the end of its first
    // frame, not while it loads.
    void Boot() {
        WriteScene("Boot", BootEntities("Next"));
        WriteScene("Next", PlainRoot("NextRoot"));
        StartWorld();
        Frames(2);
        boot = Find<NavigationScene>("BootRoot");
        ASSERT_NE(boot, nullptr);
    }
    // Owned by the world. It stays usable when its root is hidden, since hiding does not unload
    // the scene.
    NavigationScene* boot = nullptr;
};

// Hides its scene's navigation root in its own start step, before the frame ends.
class TestHideRootAtStart : public engine::Behaviour {
    ENGINE_TYPE("TestHideRootAtStart")
  public:
    // Looks on its own entity, so a scene must put this behaviour beside a NavigationScene.
    void Start() override { GetBehaviour<NavigationScene>()->SetRootSceneActive(false); }
};
// Makes the type known by name, which lets the scene JSON of a test below ask for it.
ENGINE_REGISTER(TestHideRootAtStart);

}  // namespace

TEST_F(NavigationTest, RegistersAtTheEndOfTheFirstFrameUnderItsSceneName) {
    Boot();
    EXPECT_EQ(boot->sceneName, "Boot");
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Boot"), boot);
    // A name that was never registered gives null, not an error.
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Home"), nullptr);
}

TEST_F(NavigationTest, RemovalOfTheOnlyEntryEmptiesTheNameAndANewRegistrationStartsAgain) {
    Boot();
    NavigationComponent::RemovenNavigationScene(boot);
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Boot"), nullptr);
    // Adding under a name whose list was emptied must work as it did the first time.
    NavigationComponent::I()->AddNavigationScene("Boot", boot);
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Boot"), boot);
}

TEST_F(NavigationTest, TheSameSceneRegisteredTwiceIsListedTwice) {
    Boot();
    NavigationComponent* registry = NavigationComponent::I();
    // Boot has already registered itself once, so this makes the second entry. The removal further
    // down takes out one entry and not every match, which leaves the name answering with the same
    // root.
    registry->AddNavigationScene("Boot", boot);
    EXPECT_EQ(registry->navScenes["Boot"].size(), 2u);
    NavigationComponent::RemovenNavigationScene(boot);
    EXPECT_EQ(registry->navScenes["Boot"].size(), 1u);
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Boot"), boot);
}

TEST_F(NavigationTest, ASecondActionOfTheSameIdReplacesTheFirst) {
    Boot();
    NavigationComponent* registry = NavigationComponent::I();
    Quill::NavigationAction first;
    first.id = "move";
    first.destinationScene = "A";
    Quill::NavigationAction second;
    second.id = "move";
    second.destinationScene = "B";
    // Actions are kept by id, so the second add overwrites the first: one entry remains and its
    // destination is B.
    registry->AddAction(first, boot);
    registry->AddAction(second, boot);
    EXPECT_EQ(registry->navActions.size(), 1u);
    EXPECT_EQ(registry->lastActionId(), "move");
    ASSERT_NE(NavigationComponent::GetLastAction(), nullptr);
    EXPECT_EQ(NavigationComponent::GetLastAction()->destinationScene, "B");
}

TEST_F(NavigationTest, RemovingASceneWhoseNameHasNoListLogsTheNoKeyMessage) {
    Boot();
    // Renaming the root makes the removal look under a name that has no list, while its real entry
    // stays under Boot.
    boot->sceneName = "Nowhere";
    NavigationComponent::RemovenNavigationScene(boot);
    EXPECT_TRUE(Logged("Navigateion Log: No key - "));
    // Checked with count because the index operator of a map would itself insert the missing name.
    // The failed removal must not leave an empty list behind either.
    EXPECT_EQ(NavigationComponent::I()->navScenes.count("Nowhere"), 0u);
}

TEST_F(NavigationTest, NavigateWithoutDisablingLeavesTheRootShown) {
    Boot();
    boot->navigate(0, false);
    // Checked before any frame has run, so it covers the call itself. The scene needs the frames
    // that follow to load.
    EXPECT_TRUE(boot->entity().activeSelf());
    Frames(2);
    EXPECT_NE(world().GetSceneByName("Next"), nullptr);
    EXPECT_EQ(NavigationComponent::I()->lastActionId(), "to_next");
}

TEST_F(NavigationTest, NavigateWithDisablingHidesTheRootBeforeReturning) {
    Boot();
    std::vector<NavEvent> events;
    // Subscribed before navigating, since the event is raised inside the call and would be missed
    // afterwards.
    boot->navigationEvent().Subscribe([&](void*, const engine::EventArgs& a) {
        events.push_back(static_cast<const NavigationScene::NavEventArgs&>(a).eventValue);
    });
    boot->navigate(0, true);
    EXPECT_FALSE(boot->entity().activeSelf());
    // Still no frame has run: both the hiding and its single event belong to the call.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], NavEvent::RootSceneUnActive);
    // Enough for the new scene to load and for its root to register at the end of its first frame.
    Frames(2);
    auto* next = Find<NavigationScene>("NextRoot");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Next"), next);
    // The hidden scene stays loaded and registered.
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Boot"), boot);
}

TEST_F(NavigationTest, AFailingSubscriberDoesNotStopTheRootBeingShown) {
    Boot();
    // Hidden before the throwing subscriber is added, so the error can only come from showing the
    // root again.
    boot->SetRootSceneActive(false);
    boot->navigationEvent().Subscribe(
        [](void*, const engine::EventArgs&) { throw std::runtime_error("boom"); });
    boot->SetRootSceneActive(true);
    EXPECT_TRUE(boot->entity().activeSelf());
    // The exception is caught and logged with its text, and does not reach the caller.
    EXPECT_TRUE(Logged("Has Error: boom"));
}

TEST_F(NavigationTest, DataUnderTheSameKeyKeepsTheSecondValueAndOtherKeys) {
    Boot();
    NavigationScene::Data first{{"level", 1}, {"mode", std::string("easy")}};
    NavigationScene::Data second{{"level", 2}};
    // Both calls use the same action, whose arguments outlast a call and are merged: level goes
    // from 1 to 2, while mode is absent from the second set and stays easy.
    boot->navigate(0, &first, false);
    boot->navigate(0, &second, false);
    auto& args = boot->GetNavAction(0).navigationArgs();
    EXPECT_EQ(args.GetArg<int>("level"), 2);
    EXPECT_EQ(args.GetArg<std::string>("mode"), "easy");
    // A missing key and a wrong type fail in different ways. The key level exists but holds an
    // int, so asking for a string is a bad cast and not an unknown key.
    EXPECT_THROW(args.GetArg<int>("missing"), std::out_of_range);
    EXPECT_THROW(args.GetArg<std::string>("level"), std::bad_any_cast);
}

TEST_F(NavigationTest, UnloadCurrentOfAnUnregisteredNameLogsAndStillUnloads) {
    Boot();
    boot->navigate(0, true);
    Frames(2);
    auto* next = Find<NavigationScene>("NextRoot");
    ASSERT_NE(next, nullptr);
    // The removal takes out the root's entry and the erase takes out the name, so UnloadCurrent
    // finds no list at all and has to go past the log message to the unload.
    NavigationComponent::RemovenNavigationScene(next);
    NavigationComponent::I()->navScenes.erase("Next");
    next->UnloadCurrent();
    EXPECT_TRUE(Logged("Navigateion Log: No key - "));
    // The unload is not awaited by the call, so frames must pass before the scene can be expected
    // to be gone.
    Frames(3);
    EXPECT_EQ(world().GetSceneByName("Next"), nullptr);
}

TEST_F(NavigationTest, ShowingAHiddenRootAgainDoesNotRegisterTwice) {
    Boot();
    std::vector<NavEvent> events;
    boot->navigationEvent().Subscribe([&](void*, const engine::EventArgs& a) {
        events.push_back(static_cast<const NavigationScene::NavEventArgs&>(a).eventValue);
    });
    boot->SetRootSceneActive(false);
    // The frames after hiding and after showing give a second registration the chance to happen,
    // if activation were to trigger one.
    Frames(1);
    boot->SetRootSceneActive(true);
    Frames(2);
    EXPECT_EQ(events,
              (std::vector<NavEvent>{NavEvent::RootSceneUnActive, NavEvent::RootSceneActive}));
    // Still the one entry made during Boot. Two would mean that each showing adds another, and one
    // removal would no longer clear the name.
    EXPECT_EQ(NavigationComponent::I()->navScenes["Boot"].size(), 1u);
    EXPECT_EQ(boot->sceneName, "Boot");
}

TEST_F(NavigationTest, ARootHiddenBeforeTheEndOfItsFirstFrameNeverRegisters) {
    // Written out here instead of calling Boot, because Next needs the extra behaviour that hides
    // its root.
    WriteScene("Boot", BootEntities("Next"));
    WriteScene(
        "Next",
        Json::array({Json{{"name", "NextRoot"},
                          {"behaviours", Json::array({Json{{"type", "NavigationScene"}},
                                                      Json{{"type", "TestHideRootAtStart"}}})}}}));
    StartWorld();
    Frames(2);
    boot = Find<NavigationScene>("BootRoot");
    // The boot root stays shown, so the only root hidden here is the one that hides itself.
    boot->navigate(0, false);
    Frames(3);
    // The scene is loaded all the same: a null answer from the registry does not mean that a scene
    // is absent.
    EXPECT_EQ(NavigationComponent::GetLastNavigationSceneBySceneName("Next"), nullptr);
    EXPECT_NE(world().GetSceneByName("Next"), nullptr);
}

TEST_F(NavigationTest, NavigateAsyncCallsOnLoadedOnlyOnceTheSceneIsThere) {
    Boot();
    bool loaded = false;
    bool hiddenBeforeCallback = false;
    boot->navigateAsync(boot->GetNavAction(0), true, [&] {
        loaded = true;
        // Read inside the callback, as only there can the order be seen: the root must already be
        // hidden by the time the caller is told.
        hiddenBeforeCallback = !boot->entity().activeSelf();
        EXPECT_NE(world().GetSceneByName("Next"), nullptr);
    });
    // Unlike navigate with hiding, the async form changes nothing before it returns. The old root
    // stays visible until the new scene is there, so there is no moment with neither shown.
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(boot->entity().activeSelf());
    Frames(4);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(hiddenBeforeCallback);
}

TEST_F(NavigationTest, SceneUtilsListsTheBuildInOrder) {
    Boot();
    // The order is that in which Boot wrote the scenes, and Next is listed although it has not
    // been loaded.
    EXPECT_EQ(Quill::SceneUtils::GetListSceneName(true),
              (std::vector<std::string>{"Boot", "Next"}));
}

TEST_F(NavigationTest, WaitingForTheRegistryRunsAtOnceWhenItExistsOrOnceItAppears) {
    WriteScene("S", Json::array());
    StartWorld();
    Frames(1);
    int ready = 0;
    Quill::NavigationComponent::LoopUtilsReady([&] { ++ready; });
    EXPECT_EQ(ready, 0);
    Frames(3);
    // Frames alone must not release the callback. It waits until a registry exists, however long
    // that takes.
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(Logged("Orbit Navigation NOt Ready"));
    world().CreateEntity("Registry")->AddBehaviour<Quill::NavigationComponent>();
    Frames(2);
    EXPECT_EQ(ready, 1);
    Quill::NavigationComponent::LoopUtilsReady([&] { ++ready; });
    // Exactly 2 also shows that the first callback was dropped after its run and not called again.
    EXPECT_EQ(ready, 2) << "with the registry there it runs at once";
}
