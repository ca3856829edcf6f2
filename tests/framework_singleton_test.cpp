// The singleton base and its scene fields, the delayed-call base, an actor that survives loads
// and the start-up of the shared services.
#include "engine/core/TypeRegistry.h"
#include "framework/BaseActor.h"
#include "framework/DontDestroyActor.h"
#include "framework/ResourceGenerate.h"
#include "framework/Singleton.h"
#include "tests/framework_fixture.h"

using engine::Json;

namespace {

// Runs small scenes, written by each test, to check which singleton instance stays registered,
// when its entity moves to the world's surviving scene, and how delayed calls and the shared
// services behave. TestService counts calls of its registration hook, and Service() describes an
// entity that carries it. Scenes and templates are always written before StartWorld, and Frames
// then gives loading, starting and destroying time to happen before the result is read.
class TestService : public Quill::Singleton<TestService> {
    ENGINE_TYPE("TestService")
  public:
    void OnRegisterInstance() override { ++registrations; }
    int registrations = 0;
};
ENGINE_REGISTER(TestService);

class TestActor : public BaseActor {
    ENGINE_TYPE("TestActor")
};
ENGINE_REGISTER(TestActor);

// The fields go to TestService as its scene fields; the default empty object leaves them all at
// the values the class gives them.
Json Service(const std::string& name, Json fields = Json::object()) {
    return Json{{"name", name},
                {"behaviours", Json::array({Json{{"type", "TestService"}, {"fields", fields}}})}};
}

class SingletonTest : public testing_support::WorldFixture {
  protected:
    // A first scene holding one TestActor, started and run for a frame.
    TestActor* StartWithActor() {
        WriteScene("First",
                   Json::array({Json{{"name", "Actor"},
                                     {"behaviours", Json::array({Json{{"type", "TestActor"}}})}}}));
        StartWorld();
        Frames(1);
        return Find<TestActor>("Actor");
    }
};

// Looks at the root's scene, so a child is judged by the tree it hangs in.
bool Survives(engine::World& world, engine::Entity& e) {
    return e.root()->scene() == world.dontDestroyScene();
}

}  // namespace

TEST_F(SingletonTest, TheSecondInstanceDestroysItsOwnEntity) {
    WriteScene("First", Json::array({Service("ServiceA")}));
    WriteScene("Second", Json::array({Service("ServiceB")}));
    StartWorld();
    Frames(1);
    TestService* first = TestService::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->entity().name(), "ServiceA");
    EXPECT_TRUE(Survives(world(), first->entity()));
    // Loading additively keeps the first scene open, so both instances meet in one world and the
    // later one has to give way.
    world().LoadSceneAdditive("Second");
    Frames(2);
    EXPECT_EQ(TestService::I(), first);
    EXPECT_EQ(world().FindEntity("ServiceB"), nullptr);
    // The counter belongs to the instance: 1 means that ServiceA was registered once and not again
    // when ServiceB arrived.
    EXPECT_EQ(first->registrations, 1);
}

TEST_F(SingletonTest, AnInstanceThatGoesWithItsSceneEmptiesTheRegistration) {
    // This scene has no service, so the instance found later can only come from Second, and a
    // scene is still open once Second is unloaded.
    WriteScene("First", Json::array({Json{{"name", "Other"}}}));
    // With m_IsNeedDestroy set the entity stays in its own scene, so unloading that scene takes
    // the instance along.
    WriteScene("Second", Json::array({Service("Doomed", {{"m_IsNeedDestroy", true}})}));
    StartWorld();
    Frames(1);
    world().LoadSceneAdditive("Second");
    Frames(2);
    TestService* doomed = TestService::I();
    ASSERT_NE(doomed, nullptr);
    EXPECT_FALSE(Survives(world(), doomed->entity()));
    world().UnloadSceneAsync("Second");
    Frames(3);
    // I() must turn null here; a registration left behind would point at a destroyed object.
    EXPECT_EQ(TestService::I(), nullptr);
}

TEST_F(SingletonTest, AChildIsMarkedOnlyWithoutTheParentCheck) {
    // Child keeps the default fields and sits below a parent, which is the case where the parent
    // check holds it back from the surviving scene.
    WriteScene(
        "First",
        Json::array({Json{{"name", "Parent"}, {"children", Json::array({Service("Child")})}}}));
    WriteScene("Second",
               Json::array({Json{
                   {"name", "Parent2"},
                   {"children", Json::array({Service("Child2", {{"needCheckParent", false}})})}}}));
    StartWorld();
    Frames(1);
    TestService* child = TestService::I();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(Survives(world(), child->entity()));
    // Destroying the first lets the second register; without the parent check it is marked.
    world().Destroy(&child->entity());
    // A frame passes between the destroy and the load. If the first instance were still
    // registered, Child2 would be the duplicate and would be destroyed.
    Frames(1);
    world().LoadSceneAdditive("Second");
    Frames(2);
    TestService* child2 = TestService::I();
    ASSERT_NE(child2, nullptr);
    // The name shows that I() now gives the new instance and not the destroyed one.
    EXPECT_EQ(child2->entity().name(), "Child2");
    EXPECT_TRUE(Survives(world(), child2->entity()));
}

TEST_F(SingletonTest, ResourceGenerateWithoutGenerateCreatesNothingButRegisters) {
    // The template exists, so finding no children below is due to generate being false and not to
    // a name that leads nowhere.
    WriteTemplate("Svc", Service("FromTemplate"));
    WriteScene("First",
               Json::array({Json{
                   {"name", "Resources"},
                   {"behaviours", Json::array({Json{{"type", "ResourceGenerate"},
                                                    {"fields",
                                                     {{"generate", false},
                                                      {"eventSystem", "Svc"},
                                                      {"audio", "Svc"},
                                                      {"navigationComponent", "Svc"}}}}})}}}));
    StartWorld();
    Frames(2);
    auto* rg = Quill::ResourceGenerate::I();
    ASSERT_NE(rg, nullptr);
    EXPECT_TRUE(Survives(world(), rg->entity()));
    EXPECT_EQ(rg->entity().children().size(), 0u);
}

TEST_F(SingletonTest, ResourceGenerateCreatesItsThreeChildrenInOrder) {
    WriteTemplate("A", Json{{"name", "EventSystem"}});
    WriteTemplate("B", Json{{"name", "Audio"}, {"transform", {{"position", {1, 2}}}}});
    WriteTemplate("C", Json{{"name", "Navigation"}});
    WriteScene(
        "First",
        Json::array({Json{{"name", "Resources"},
                          {"transform", {{"position", {10, 0}}}},
                          {"behaviours", Json::array({Json{{"type", "ResourceGenerate"},
                                                           {"fields",
                                                            {{"generate", true},
                                                             {"eventSystem", "A"},
                                                             {"audio", "B"},
                                                             {"navigationComponent", "C"}}}}})}}}));
    StartWorld();
    Frames(2);
    auto& children = Quill::ResourceGenerate::I()->entity().children();
    // Stops the test on a wrong count, since the lines below index the list up to 2.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->name(), "EventSystem");
    EXPECT_EQ(children[1]->name(), "Audio");
    EXPECT_EQ(children[2]->name(), "Navigation");
    // The template's own position counts from the parent: (10, 0) of Resources plus (1, 2) of the
    // template gives (11, 2, 0).
    EXPECT_EQ(children[1]->transform().position(), engine::Vec3(11, 2, 0));
}

TEST_F(SingletonTest, CancelStopsOnlyTheLatestDelay) {
    auto* actor = StartWithActor();
    ASSERT_NE(actor, nullptr);
    actor->CancelDelayRoutine();  // nothing started yet: nothing happens
    int first = 0;
    int second = 0;
    // Both delays have the same length, so only the cancel can make their counters differ.
    actor->DelayAction(0.1f, [&] { ++first; });
    actor->DelayAction(0.1f, [&] { ++second; });
    actor->CancelDelayRoutine();
    // The frames must cover more than the 0.1 s delay, or the first counter would still be 0.
    Frames(20);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SingletonTest, DoWhenFrameEndRunsAfterTheFrameHasUpdated) {
    auto* actor = StartWithActor();
    std::string phase;
    actor->DoWhenFrameEnd([&] { phase = world().Phase(); });
    // Still empty straight after the call, so the action was queued and not run on the spot.
    EXPECT_TRUE(phase.empty());
    Frames(1);
    EXPECT_FALSE(phase.empty());
}

TEST_F(SingletonTest, TheSharedServicesTakeTheSingletonsSceneFields) {
    for (const char* type : {"ResourceGenerate", "SceneTransitionManager"}) {
        SCOPED_TRACE(type);
        // Each type gets a run of its own, so the scene and service of the pass before do not mix
        // with this one.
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
        // An empty load error shows that this type accepted both singleton field names from the
        // scene.
        EXPECT_EQ(world().loadError(), "");
        EXPECT_NE(world().FindEntity("Service"), nullptr);
    }
}

TEST_F(SingletonTest, ADontDestroyActorMovesToTheSurvivingSceneAtStart) {
    WriteScene("S", Json::array(
                        {Json{{"name", "Keeper"},
                              {"behaviours", Json::array({Json{{"type", "DontDestroyActor"}}})}}}));
    StartWorld();
    Frames(1);
    // Keeper is a top-level entity, so its own scene can be compared without going through a root.
    EXPECT_EQ(world().FindEntity("Keeper")->scene(), world().dontDestroyScene());
}
