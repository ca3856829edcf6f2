// Instancing a template read from a file replays the plan its first build recorded: every
// instance must be the one its JSON builds, with references into its own tree, whatever was
// instanced before it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "tests/template_part.h"

using namespace engine;
using template_test::Child;
using template_test::PartOf;
using Json = nlohmann::ordered_json;

namespace {

// What an instance is: its tree as the cloner writes it (references inside the tree by place,
// outside ones by id) and the order its objects were made in, as ids counted from its first.
Json Describe(Entity& root) {
    // The result is plain JSON, so two instances can be compared with one equality check, and a
    // failure prints both in full.
    Json out = Json::object();
    out["tree"] = SceneLoader::WriteEntity(root);
    // Only a starting guess: a child or behaviour may have been made before the root, so the
    // lowest id is searched for below.
    std::uint64_t first = root.InstanceId();
    std::vector<Entity*> stack{&root};
    std::vector<std::uint64_t> ids;
    // Depth first from a stack, so the last child is visited first. The order itself does not
    // matter, as trees of the same shape are walked the same way and their ids line up.
    while (!stack.empty()) {
        Entity* e = stack.back();
        stack.pop_back();
        ids.push_back(e->InstanceId());
        for (auto& b : e->behaviours()) ids.push_back(b->InstanceId());
        for (auto& c : e->children()) stack.push_back(c.get());
    }
    for (std::uint64_t id : ids) first = std::min(first, id);
    Json order = Json::array();
    // Counted from the lowest, ids 41, 42 and 45 become 0, 1 and 4. Instances built at different
    // times then agree as long as their objects were made in the same order.
    for (std::uint64_t id : ids) order.push_back(id - first);
    out["made"] = std::move(order);
    return out;
}

class TemplatePlanTest : public ::testing::Test {
  protected:
    // The world is made here and not in SetUp, so that a test can choose its asset folder first.
    void Open(const std::string& assets) {
        Prefs::OpenInMemory();
        WorldConfig config;
        config.assetsDir = assets;
        world = std::make_unique<World>(config);
    }
    std::unique_ptr<World> world;
};

TEST_F(TemplatePlanTest, EveryGameTemplateReplaysAsItsJsonBuildsIt) {
    Open(std::string(SOARY_SOURCE_DIR) + "/assets");
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(Assets::PathOf("templates"))) {
        if (f.path().extension() == ".json") names.push_back(f.path().stem().string());
    }
    // Directory iteration has no fixed order. Sorting makes the templates run in the same order
    // everywhere, which matters as the asset cache carries over from one to the next.
    std::sort(names.begin(), names.end());
    // With no names the loop below would pass without checking anything.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto tmpl = Assets::Get<Template>(name);
        ASSERT_NE(tmpl, nullptr);
        // The same JSON without the plan: read from its JSON each time.
        const Template fromJson{tmpl->name, tmpl->file, tmpl->root, {}};
        std::string error;
        auto read = SceneLoader::BuildInstance(fromJson, error);
        ASSERT_NE(read, nullptr) << error;
        // Three builds from the one template: whichever build records the plan, at least the last
        // two come after one from the same object.
        auto recorded = SceneLoader::BuildInstance(*tmpl, error);
        auto replayed = SceneLoader::BuildInstance(*tmpl, error);
        auto again = SceneLoader::BuildInstance(*tmpl, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_NE(recorded, nullptr);
        ASSERT_NE(replayed, nullptr);
        ASSERT_NE(again, nullptr);
        // The build without a plan is the yardstick. Comparing the others only with each other
        // would miss a plan that is wrong in the same way each time.
        const Json expected = Describe(*read);
        EXPECT_EQ(Describe(*recorded), expected);
        EXPECT_EQ(Describe(*replayed), expected);
        EXPECT_EQ(Describe(*again), expected);
        // Nothing else is made between the three builds, so the distance between roots is the
        // number of ids one build uses up: roots at 100, 110 and 120 give 10 twice. Describe alone
        // would not show ids spent on objects outside the tree.
        EXPECT_EQ(again->InstanceId() - replayed->InstanceId(),
                  replayed->InstanceId() - recorded->InstanceId())
            << "each instance makes as many objects";
    }
}

class TemplatePlanFixtureTest : public TemplatePlanTest {
  protected:
    void SetUp() override { Open(std::string(SOARY_SOURCE_DIR) + "/tests/fixtures/assets"); }
};

TEST_F(TemplatePlanFixtureTest, ALaterInstanceHasItsOwnReferencesAndItsTemplatesOverrides) {
    // Hoop alone, then inside Group (twice, the second changed by overrides), then alone.
    Entity* hoopFirst = world->Instantiate(Assets::Ref<Template>("Hoop"));
    std::vector<Entity*> groups;
    groups.reserve(3);
    for (int i = 0; i < 3; ++i)
        groups.push_back(world->Instantiate(Assets::Ref<Template>("Group")));
    Entity* hoopLater = world->Instantiate(Assets::Ref<Template>("Hoop"));
    ASSERT_NE(hoopFirst, nullptr);
    ASSERT_NE(hoopLater, nullptr);
    for (Entity* hoop : {hoopFirst, hoopLater}) {
        Entity* top = Child(hoop, 0);
        EXPECT_TRUE(top->activeSelf()) << "the overrides of Group stay Group's";
        EXPECT_EQ(PartOf(top)->count, 2);
        // A replay that kept the pointers of the recorded instance would make the later hoop point
        // at the first one.
        EXPECT_EQ(PartOf(top)->target.get(), hoop);
        // The untouched default, against the 4 that Group's override gives the same field in its
        // second hoop.
        EXPECT_FLOAT_EQ(PartOf(Child(hoop, 1), 1)->size.y, 0.0f);
        ASSERT_TRUE(PartOf(hoop)->spawn);
        EXPECT_EQ(PartOf(hoop)->spawn->name, "Net");
    }
    for (Entity* group : groups) {
        ASSERT_NE(group, nullptr);
        Entity* first = Child(group, 0);
        Entity* second = Child(group, 1);
        EXPECT_EQ(PartOf(group)->target.get(), second) << "its own second, not the first group's";
        EXPECT_EQ(PartOf(Child(first, 0))->target.get(), first);
        EXPECT_TRUE(Child(first, 0)->activeSelf());
        // From here on the second hoop shows its overrides: inactive, count 5 for 2, and a target
        // moved from the hoop's root to the sibling entity.
        EXPECT_FALSE(Child(second, 0)->activeSelf());
        EXPECT_EQ(PartOf(Child(second, 0))->count, 5);
        EXPECT_EQ(PartOf(Child(second, 0))->target.get(), Child(second, 1));
        // A handle to a behaviour, not an entity: it must find the second Part on that sibling, in
        // this same group.
        EXPECT_EQ(PartOf(Child(second, 0))->peer.get(), PartOf(Child(second, 1), 1));
        EXPECT_FLOAT_EQ(PartOf(Child(second, 1), 1)->size.y, 4.0f);
        EXPECT_FLOAT_EQ(second->transform().localPosition().x, 2.0f);
    }
}

TEST_F(TemplatePlanFixtureTest, AnInstanceAfterTheCacheIsClearedHoldsTheAssetsLoadedAnew) {
    auto hoop = Assets::Ref<Template>("Hoop");
    // Built once before the instance under test, so that a plan already exists when the next one
    // is made.
    world->Instantiate(hoop);
    Entity* before = world->Instantiate(hoop);
    ASSERT_NE(before, nullptr);
    const auto oldNet = PartOf(before)->spawn.asset;
    Assets::ClearCache();
    // The reference was taken before the clear, yet the Net inside the new instance must come from
    // the refilled cache and not from what an earlier build held on to.
    Entity* after = world->Instantiate(hoop);
    ASSERT_NE(after, nullptr);
    const auto newNet = Assets::Get<Template>("Net");
    ASSERT_NE(newNet, nullptr);
    EXPECT_NE(newNet, oldNet);
    EXPECT_EQ(PartOf(after)->spawn.asset, newNet);
    EXPECT_EQ(world->Instantiate(hoop)->name(), "Hoop");
}

TEST_F(TemplatePlanFixtureTest, AnEditedCopyOfATemplateIsBuiltFromItsOwnJson) {
    auto hoop = Assets::Get<Template>("Hoop");
    ASSERT_NE(hoop, nullptr);
    // Instanced before copying, so the copy is taken from a template that has already been built
    // once.
    world->Instantiate(*hoop);
    Template copy = *hoop;
    copy.root["name"] = "Copy";
    copy.root["children"][0]["behaviours"][0]["fields"]["count"] = 8;
    // Twice, since the first build of the copy and a later one may take different paths.
    for (int i = 0; i < 2; ++i) {
        Entity* e = world->Instantiate(copy);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name(), "Copy");
        EXPECT_EQ(PartOf(Child(e, 0))->count, 8);
    }
    // The edits must not reach back: the source template still gives its own name and a count of
    // 2.
    Entity* original = world->Instantiate(*hoop);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->name(), "Hoop");
    EXPECT_EQ(PartOf(Child(original, 0))->count, 2);
}

}  // namespace
