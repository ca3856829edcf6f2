// Template instances: overrides of the entities inside them, nested instances, what a bad
// override says, and that the template itself never changes. Scene variants: a scene declared
// as another plus changes.
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "tests/template_part.h"

using namespace engine;
using template_test::Child;
using template_test::Part;
using template_test::PartOf;

namespace {

// Templates and base scenes named in these tests, such as Hoop, Group and VariantBase, come from
// the fixture assets and not from the game's own. Many expected values below are those written in
// these files, so changing a fixture can fail a test here.
class SceneTemplatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::OpenInMemory();
        WorldConfig config;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/tests/fixtures/assets";
        world = std::make_unique<World>(config);
    }
    // Answers null and fills the error when the scene is refused. The fixed name test.json is what
    // the expected messages start with.
    Scene* Load(const char* json, std::string& error) {
        return world->LoadSceneFromJson("Test", nlohmann::ordered_json::parse(json), error,
                                        "test.json");
    }
    std::unique_ptr<World> world;
};

TEST_F(SceneTemplatesTest, OverridesFieldsOfEntitiesInsideAndLeavesTheTemplateAlone) {
    // The template file as it is on disk, read before any instance is made; the last check of the
    // test compares the loaded template with it.
    nlohmann::ordered_json before;
    std::string error;
    ASSERT_TRUE(Assets::ReadJson("templates/Hoop.json", before, error)) << error;
    // Overrides are keyed by the ids inside the template, the root's own id "hoop" included. The
    // first instance changes its root and one child, and the second only takes a name, to show
    // what an instance looks like without overrides.
    ASSERT_NE(Load(R"({"entities": [
        {"template": "Hoop", "overrides": {
            "hoop": {"name": "Changed", "behaviours": {"Test.Part": {"count": 7, "size": [2, 3], "spawn": "Ball"}}},
            "top": {"tag": "Sensor", "transform": {"position": [0, 1]},
                    "behaviours": {"Test.Part": {"target": {"ref": "rim"}, "peer": {"ref": "rimB"}}}}}},
        {"template": "Hoop", "name": "Plain"}]})",
                   error),
              nullptr)
        << error;

    Entity* changed = world->FindEntity("Changed");
    ASSERT_NE(changed, nullptr);
    Part* root = PartOf(changed);
    EXPECT_EQ(root->count, 7);
    EXPECT_FLOAT_EQ(root->size.y, 3.0f);
    EXPECT_EQ(root->spawn.name, "Ball");
    // Stops the test here if the name did not lead to a template, because the next line goes
    // through the reference. The name alone, checked above, would not prove that it was found.
    ASSERT_TRUE(root->spawn);
    EXPECT_EQ(root->spawn->name, "Ball");
    Entity* top = Child(changed, 0);
    Part* topPart = PartOf(top);
    EXPECT_EQ(top->tag(), "Sensor");
    EXPECT_FLOAT_EQ(top->transform().localPosition().y, 1.0f);
    EXPECT_EQ(topPart->count, 2) << "fields the override does not name keep the template's value";
    EXPECT_EQ(topPart->target.get(), Child(changed, 1)) << "a reference within the instance";
    // The rim carries two behaviours of the same type, so only the id rimB can say which is meant;
    // it is the one at place 1.
    EXPECT_EQ(topPart->peer.get(), PartOf(Child(changed, 1), 1)) << "by behaviour id";

    // The next instance, from a scene or at run time, is the template as written.
    Entity* plain = world->FindEntity("Plain");
    ASSERT_NE(plain, nullptr);
    Entity* spawned = world->Instantiate(Assets::Ref<Template>("Hoop"));
    ASSERT_NE(spawned, nullptr);
    // Each value here is one that the first instance overrode: count 7 against 1, spawn Ball
    // against Net, tag Sensor against Untagged, y 1 against 0. An override that leaked into the
    // shared template would show up in both entities.
    for (Entity* e : {plain, spawned}) {
        EXPECT_EQ(PartOf(e)->count, 1);
        EXPECT_EQ(PartOf(e)->spawn.name, "Net");
        EXPECT_EQ(Child(e, 0)->tag(), "Untagged");
        EXPECT_FLOAT_EQ(Child(e, 0)->transform().localPosition().y, 0.0f);
        EXPECT_EQ(PartOf(Child(e, 0))->target.get(), e);
        EXPECT_EQ(PartOf(Child(e, 0))->peer.get(), nullptr);
    }
    // Compares the whole tree, so it also catches a change to a part that none of the checks above
    // looks at.
    EXPECT_EQ(Assets::Get<Template>("Hoop")->root, before["entity"]);
}

// Overrides apply in layers. Hoop gives the values, Group changes them in its second Hoop, and the
// scene changes that same instance once more. The instance made at run time has only the first two
// layers.
TEST_F(SceneTemplatesTest, NestedInstancesTakeTheirOwnOverridesAndTheOuterOnes) {
    std::string error;
    ASSERT_NE(Load(R"({"entities": [
        {"template": "Group", "overrides": {"second": {"behaviours": {"Test.Part": {"count": 9}}}}}]})",
                   error),
              nullptr)
        << error;
    // Looked up while it is the only Group in the world, before the next line makes another from
    // the same template.
    Entity* fromScene = world->FindEntity("Group");
    Entity* atRunTime = world->Instantiate(Assets::Ref<Template>("Group"));
    ASSERT_NE(fromScene, nullptr);
    ASSERT_NE(atRunTime, nullptr);
    for (Entity* group : {fromScene, atRunTime}) {
        Entity* first = Child(group, 0);
        Entity* second = Child(group, 1);
        EXPECT_EQ(first->name(), "First");
        EXPECT_EQ(second->name(), "Second");
        EXPECT_EQ(PartOf(group)->target.get(), second);
        EXPECT_FLOAT_EQ(second->transform().localPosition().x, 2.0f);

        // The first Hoop has no changes from Group in these places: its top is active with count 2
        // and points at the root of its own instance, as in a plain Hoop.
        EXPECT_TRUE(Child(first, 0)->activeSelf());
        EXPECT_EQ(PartOf(Child(first, 0))->count, 2);
        EXPECT_EQ(PartOf(Child(first, 0))->target.get(), first);
        EXPECT_FLOAT_EQ(PartOf(Child(first, 1), 1)->size.x, 0.0f);

        // The second Hoop shows Group's overrides: its top is inactive, its count is 5 and not 2,
        // and its target is the rim and no longer the root.
        EXPECT_FALSE(Child(second, 0)->activeSelf());
        EXPECT_EQ(PartOf(Child(second, 0))->count, 5);
        EXPECT_EQ(PartOf(Child(second, 0))->target.get(), Child(second, 1))
            << "the rim of its own instance, not the first one's";
        EXPECT_EQ(PartOf(Child(second, 0))->peer.get(), PartOf(Child(second, 1), 1));
        EXPECT_FLOAT_EQ(PartOf(Child(second, 1), 1)->size.y, 4.0f);
        // The rim's other Part stays at 0, so the override by behaviour id reached just the one it
        // names.
        EXPECT_FLOAT_EQ(PartOf(Child(second, 1), 0)->size.y, 0.0f);
    }
    EXPECT_EQ(PartOf(Child(fromScene, 1))->count, 9) << "the scene's override of a nested root";
    // Still Hoop's own 1: the 9 belongs to the scene's instance and was not written into Group or
    // Hoop.
    EXPECT_EQ(PartOf(Child(atRunTime, 1))->count, 1);
}

// The clone is made from live entities and not from the template, so overrides survive only if the
// current state is copied. References must then move from the original's children to the copy's.
TEST_F(SceneTemplatesTest, ACloneOfAnInstanceKeepsItsOverridesAndRemapsItsReferences) {
    Entity* group = world->Instantiate(Assets::Ref<Template>("Group"));
    ASSERT_NE(group, nullptr);
    Entity* copy = world->Instantiate(*group);
    ASSERT_NE(copy, nullptr);
    Entity* second = Child(copy, 1);
    EXPECT_EQ(PartOf(copy)->target.get(), second);
    EXPECT_FALSE(Child(second, 0)->activeSelf());
    // 5 comes from Group's override; a clone built afresh from Hoop would have 2.
    EXPECT_EQ(PartOf(Child(second, 0))->count, 5);
    EXPECT_EQ(PartOf(Child(second, 0))->target.get(), Child(second, 1));
    EXPECT_EQ(PartOf(Child(second, 0))->peer.get(), PartOf(Child(second, 1), 1));
    // Makes sure that the child compared above is the copy's own and not the original's.
    EXPECT_NE(second, Child(group, 1));
}

TEST_F(SceneTemplatesTest, BadOverridesNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* overrides;
        const char* message;
    };
    // Besides plain type errors, the cases fix which ids count where. hoopPart belongs to a
    // behaviour, so it cannot key an entity; rimA exists, but not on top; and rim has two
    // Test.Part, so the type alone is ambiguous.
    const Case cases[] = {
        {R"([])",
         "test.json: /entities/1/overrides: expected an object keyed by entity ids, got "
         "an array"},
        {R"({"zz": {}})",
         "test.json: /entities/1/overrides/zz: no entity with id 'zz' in template 'Hoop'"},
        {R"({"hoopPart": {}})",
         "test.json: /entities/1/overrides/hoopPart: no entity with id 'hoopPart' in template "
         "'Hoop'"},
        {R"({"top": []})",
         "test.json: /entities/1/overrides/top: expected an object, got an array"},
        {R"({"top": {"children": []}})",
         "test.json: /entities/1/overrides/top/children: unknown key of an entity override"},
        {R"({"top": {"active": 1}})",
         "test.json: /entities/1/overrides/top/active: expected true "
         "or false"},
        {R"({"top": {"transform": {"position": [1]}}})",
         "test.json: /entities/1/overrides/top/transform/position: expected [x, y] or [x, y, z]"},
        {R"({"top": {"behaviours": [{"type": "Test.Part"}]}})",
         "test.json: /entities/1/overrides/top/behaviours: expected an object keyed by behaviour "
         "type or id, got an array"},
        {R"({"top": {"behaviours": {"Nope": {}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Nope: this entity has no behaviour of "
         "type or id 'Nope' (has: Test.Part)"},
        {R"({"top": {"behaviours": {"rimA": {}}}})",
         "test.json: /entities/1/overrides/top/behaviours/rimA: this entity has no behaviour of "
         "type or id 'rimA'"},
        {R"({"rim": {"behaviours": {"Test.Part": {}}}})",
         "test.json: /entities/1/overrides/rim/behaviours/Test.Part: this entity has more than "
         "one Test.Part: name the one meant by its behaviour id"},
        {R"({"top": {"behaviours": {"Test.Part": 3}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part: expected an object of fields, "
         "got an integer"},
        {R"({"top": {"behaviours": {"Test.Part": {"cuont": 1}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part/cuont: unknown field of "
         "Test.Part (known: count, size, spawn, target, peer)"},
        {R"({"top": {"behaviours": {"Test.Part": {"count": "x"}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part/count: expected an integer, "
         "got a string"},
        {R"({"top": {"behaviours": {"Test.Part": {"size": 2}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part/size: expected [x, y], got an "
         "integer"},
        {R"({"top": {"behaviours": {"Test.Part": {"spawn": "Nowhere"}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part/spawn: missing template "
         "'Nowhere'"},
        {R"({"top": {"behaviours": {"Test.Part": {"target": {"ref": "outside"}}}}})",
         "test.json: /entities/1/overrides/top/behaviours/Test.Part/target: no entity or "
         "behaviour with id 'outside' in this instance of template 'Hoop'"},
    };
    for (const auto& c : cases) {
        // The entity "outside" comes first for two reasons. It puts the instance at index 1, hence
        // /entities/1 in the messages, and it gives the last case an id that does exist in the
        // scene but cannot be reached from an override, which sees only the ids of its own
        // instance.
        const std::string json = std::string(R"({"entities": [{"id": "outside"},
            {"template": "Hoop", "overrides": )") +
                                 c.overrides + "}]}";
        std::string error;
        EXPECT_EQ(Load(json.c_str(), error), nullptr) << c.overrides;
        // Compares the beginning only, so a case may leave out the tail of a message, such as the
        // list of behaviours the entity has.
        EXPECT_EQ(error.rfind(c.message, 0), 0u)
            << "overrides: " << c.overrides << "\n got: " << error;
    }

    // A bad override inside a template names the template's file, then where it was instanced.
    std::string error;
    EXPECT_EQ(Load(R"({"entities": [{"template": "BadGroup"}]})", error), nullptr);
    // Compared in full, unlike the cases above, because the end matters here: the path leads into
    // the template file, and the brackets tell which entity of the scene asked for it.
    EXPECT_EQ(error, Assets::PathOf("templates/BadGroup.json") +
                         ": /entity/children/0/overrides/top/behaviours/Test.Part/count: expected "
                         "an integer, got a string (instanced at test.json: /entities/0)");
    EXPECT_EQ(world->entityCount(), 0) << "a failed load leaves nothing behind";
}

TEST_F(SceneTemplatesTest, AVariantIsItsBaseSceneWithItsChanges) {
    std::string error;
    // Uses each kind of change at once. In "a" the key "second" is a behaviour id, needed because
    // a has two Test.Part, while b has one and can be addressed by type. Of the two added entities
    // one names a parent and the other does not.
    Scene* scene = Load(R"({"variantOf": "VariantBase",
        "overrides": {
          "a": {"name": "A2", "transform": {"position": [4, 5]},
                "behaviours": {"second": {"count": 7}}},
          "b": {"active": false, "behaviours": {"Test.Part": {"size": [2, 3]}},
                "addBehaviours": [{"type": "Test.Part", "fields": {"count": 9}}]}},
        "remove": ["gone"],
        "add": [{"parent": "a", "entity": {"name": "New", "behaviours": [{"type": "Test.Part"}]}},
                {"entity": {"name": "NewRoot"}}]})",
                        error);
    ASSERT_NE(scene, nullptr) << error;
    Entity* a = world->FindEntity("A2");
    ASSERT_NE(a, nullptr);
    // A position of two numbers leaves z at 0.
    EXPECT_EQ(a->transform().localPosition(), Vec3(4, 5, 0));
    EXPECT_EQ(a->transform().localScale(), Vec3(3, 3, 3)) << "the parts not written stay";
    // The Part not named by the override keeps its count of 1, while the one with the id "second"
    // goes to 7.
    EXPECT_EQ(PartOf(a, 0)->count, 1);
    EXPECT_EQ(PartOf(a, 1)->count, 7);
    EXPECT_EQ(world->FindEntity("New")->transform().parent(), &a->transform());
    Entity* b = world->FindEntity("B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());
    // The count of 5 comes from the base, as the override of this Part writes only its size. The
    // added Part follows it at place 1 and so does not shift the existing one.
    EXPECT_EQ(PartOf(b, 0)->count, 5);
    EXPECT_EQ(PartOf(b, 0)->size, Vec2(2, 3));
    EXPECT_EQ(PartOf(b, 1)->count, 9);
    // Null here means removed and not merely inactive: B was switched off by the same variant and
    // is still found by name.
    EXPECT_EQ(world->FindEntity("Gone"), nullptr);
    EXPECT_NE(world->FindEntity("NewRoot"), nullptr);

    // The base file is read as written: a second variant sees none of the first one's changes.
    Scene* plain = Load(R"({"variantOf": "VariantBase"})", error);
    ASSERT_NE(plain, nullptr) << error;
    // Asks the new scene for its own root instead of searching the world by name, so entities of
    // the first variant cannot be mistaken for its own.
    EXPECT_EQ(plain->roots().at(0)->transform().childCount(), 3);
}

TEST_F(SceneTemplatesTest, ABadVariantNamesTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Most paths point into the variant as written. The last one differs: a value of the wrong
    // type is noticed only when the merged scene is read, so the path gives the place of b in that
    // scene, child 1 of the first entity, and not its place under /overrides.
    const Case cases[] = {
        {R"({"variantOf": 3})", "test.json: /variantOf: expected a scene name"},
        {R"({"variantOf": "Nope"})", "test.json: /variantOf: cannot read the base scene"},
        {R"({"variantOf": "VariantBase", "entities": []})",
         "test.json: /entities: unknown key (known: variantOf, overrides, remove, add)"},
        {R"({"variantOf": "VariantBase", "overrides": {"zz": {}}})",
         "test.json: /overrides/zz: no entity with id 'zz' in VariantBase"},
        {R"({"variantOf": "VariantBase", "overrides": {"a": {"behaviours": {"Test.Part": {}}}}})",
         "test.json: /overrides/a/behaviours/Test.Part: two behaviours of type 'Test.Part': name "
         "one by its id"},
        {R"({"variantOf": "VariantBase", "overrides": {"a": {"children": []}}})",
         "test.json: /overrides/a/children: unknown key"},
        {R"({"variantOf": "VariantBase", "remove": ["zz"]})",
         "test.json: /remove/0: no entity with id 'zz' in VariantBase"},
        {R"({"variantOf": "VariantBase", "overrides": {"b": {"behaviours": {"Test.Part": {"count": "x"}}}}})",
         "test.json: /entities/0/children/1/behaviours/0/fields/count: expected an integer"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a load that set no message could not pass with the one
        // before.
        std::string error;
        EXPECT_EQ(Load(c.json, error), nullptr) << c.json;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "variant: " << c.json << "\n got: " << error;
    }
}

}  // namespace
