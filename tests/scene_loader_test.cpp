// Scene files: what a good file builds, what a bad one says, and cloning.
#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// The values skip from 1 to 5, so a name has to be turned into its own number and not into its
// place in the table: "Fast" is entry 2 but must read as 5.
enum class Mode { Off = 0, Slow = 1, Fast = 5 };
// Names as a file spells them, each with the number of its enumerator; the two lists have to be
// kept in step by hand. The message for an unknown name lists them in this order.
inline constexpr EnumName kModeNames[] = {{"Off", 0}, {"Slow", 1}, {"Fast", 5}};
// The parameter has no name because only its type matters: it selects this overload for Mode. The
// span stays valid after the return since it views a constant with static storage.
constexpr std::span<const EnumName> EnumNamesOf(Mode) {
    return kModeNames;
}

// Holds a field of each kind these tests read from a file: number, flag, text, vector, colour,
// enum, list and the two sorts of reference.
class Linker : public Behaviour {
    ENGINE_TYPE("Test.Linker")
  public:
    int count = 0;
    float speed = 1.0f;
    bool flag = false;
    std::string text;
    Vec3 offset;
    Color tint;
    // The two handles differ in what an id may stand for. This one wants an entity; peer wants a
    // Linker, so it takes the id of a behaviour, or that of an entity which has one.
    Handle<Entity> target;
    Handle<Linker> peer;
    std::vector<int> values;
    Mode mode = Mode::Off;
    // The strings are the keys a file uses under "fields", and a key that is not among them is an
    // error, as the misspelt "speeed" shows below. A new member needs its line here before a scene
    // can set it.
    void VisitFields(FieldVisitor& v) override {
        v.Field("mode", mode);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("flag", flag);
        v.Field("text", text);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("values", values);
    }
};
// Scene files refer to the class only by the string "Test.Linker", so it must be registered before
// any of them is loaded.
ENGINE_REGISTER(Linker);

class SceneLoaderTest : public ::testing::Test {
  protected:
    // Runs before each test, so no entity or preference is carried from one to the next. The
    // preferences live in memory and leave no file behind.
    void SetUp() override {
        Prefs::OpenInMemory();
        world = std::make_unique<World>(WorldConfig{});
    }
    // The text must be valid JSON, since parse throws otherwise: the cases are about wrong
    // content, not wrong syntax. The check for a null scene does not stop the test, so the caller
    // still gets to compare the message.
    std::string ErrorOf(const std::string& json) {
        std::string error;
        Scene* s =
            world->LoadSceneFromJson("Bad", nlohmann::ordered_json::parse(json), error, "bad.json");
        EXPECT_EQ(s, nullptr);
        return error;
    }
    std::unique_ptr<World> world;
};

TEST_F(SceneLoaderTest, ReadsFieldsAndResolvesReferences) {
    std::string error;
    // A refers to B, which comes later in the file, and B refers back to A's behaviour. Neither
    // order of entities would do if references were resolved while reading, so this needs all of
    // them to exist first.
    ASSERT_NE(world->LoadSceneFromJson("Good", nlohmann::ordered_json::parse(R"({"entities": [
        {"id": "a", "name": "A", "tag": "Wall", "transform": {"position": [1, 2], "rotation": 30, "scale": 2},
         "behaviours": [{"type": "Test.Linker", "id": "la", "fields": {
            "count": 3, "speed": 2.5, "flag": true, "text": "hi", "offset": [1, 2, 3], "tint": "#FF000080",
            "target": {"ref": "b"}, "peer": {"ref": "b"}, "values": [4, 5]}}]},
        {"id": "b", "name": "B", "behaviours": [{"type": "Test.Linker", "fields": {"peer": {"ref": "la"}}}]}]})"),
                                       error),
              nullptr)
        << error;
    Entity* a = world->FindEntity("A");
    auto* la = a->GetBehaviour<Linker>();
    auto* lb = world->FindEntity("B")->GetBehaviour<Linker>();
    EXPECT_EQ(a->tag(), "Wall");
    // A rotation written as one number is the angle in degrees around z, and a scale written as
    // one number applies to y as well as x.
    EXPECT_FLOAT_EQ(a->transform().localEulerAngles().z, 30.0f);
    EXPECT_FLOAT_EQ(a->transform().localScale().y, 2.0f);
    EXPECT_EQ(la->count, 3);
    EXPECT_TRUE(la->flag);
    EXPECT_EQ(la->text, "hi");
    EXPECT_FLOAT_EQ(la->offset.z, 3.0f);
    // The last two digits of #FF000080 are the alpha: 0x80 is 128, and 128 / 255 is about 0.502,
    // hence the tolerance.
    EXPECT_NEAR(la->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(la->target.get(), world->FindEntity("B"));
    EXPECT_EQ(la->peer.get(), lb) << "an entity id given for a behaviour field takes its behaviour";
    EXPECT_EQ(lb->peer.get(), la);
    EXPECT_EQ(la->values, (std::vector<int>{4, 5}));
}

TEST_F(SceneLoaderTest, EnumFieldsReadByNameOrByNumber) {
    std::string error;
    Scene* s = world->LoadSceneFromJson("Enums", nlohmann::ordered_json::parse(R"({"entities": [
        {"name": "ByName", "behaviours": [{"type": "Test.Linker", "fields": {"mode": "Fast"}}]},
        {"name": "ByNumber", "behaviours": [{"type": "Test.Linker", "fields": {"mode": 1}}]},
        {"name": "Default", "behaviours": [{"type": "Test.Linker"}]}]})"),
                                        error, "enums.json");
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(world->FindEntity("ByName")->GetBehaviour<Linker>()->mode, Mode::Fast);
    EXPECT_EQ(world->FindEntity("ByNumber")->GetBehaviour<Linker>()->mode, Mode::Slow);
    // Without a "fields" object the member keeps the initialiser from the class.
    EXPECT_EQ(world->FindEntity("Default")->GetBehaviour<Linker>()->mode, Mode::Off);
}

TEST_F(SceneLoaderTest, BadFilesNameTheFileThePathAndWhatWasExpected) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The part after the file name is a JSON pointer to the offending value, with array places
    // counted from 0: in the duplicate id case the second entity is blamed, at /entities/1/id.
    const Case cases[] = {
        {R"({"things": []})", "bad.json: /: expected an object with an \"entities\" array"},
        {R"({"entities": [{"name": 3}]})", "bad.json: /entities/0/name: expected a string"},
        {R"({"entities": [{"behaviours": [{"type": "Nope"}]}]})",
         "bad.json: /entities/0/behaviours/0/type: unknown behaviour type 'Nope'"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Linker", "fields": {"count": "x"}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/count: expected an integer, got a string"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Linker", "fields": {"speeed": 1}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/speeed: unknown field of Test.Linker"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Linker", "fields": {"target": {"ref": "zz"}}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/target: no entity or behaviour with id 'zz' in "
         "this file"},
        {R"({"entities": [{"id": "e"}, {"behaviours": [{"type": "Test.Linker", "fields": {"peer": {"ref": "e"}}}]}]})",
         "bad.json: /entities/1/behaviours/0/fields/peer: 'e' is not (and has no) (anonymous "
         "namespace)::Linker"},
        {R"({"entities": [{"transform": {"position": [1]}}]})",
         "bad.json: /entities/0/transform/position: expected [x, y] or [x, y, z], got an array"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Linker", "fields": {"tint": "red"}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/tint: expected a colour"},
        {R"({"entities": [{"children": [{"template": "../../etc/passwd"}]}]})",
         "bad.json: /entities/0/children/0/template: missing template '../../etc/passwd' (bad "
         "template name"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Linker", "fields": {"mode": "Medium"}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/mode: expected one of \"Off\", \"Slow\", "
         "\"Fast\" (or its number), got a string"},
        {R"({"entities": [{"id": "x"}, {"id": "x"}]})",
         "bad.json: /entities/1/id: duplicate id 'x'"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.json);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the message. Some messages are cut short on purpose of the
        // comparison, and what follows them is not checked.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "file: " << c.json << "\n got: " << error;
    }
    // The cases share one world, so a single count at the end covers them all, including those
    // where a good entity precedes the bad one.
    EXPECT_EQ(world->entityCount(), 0) << "a failed load leaves nothing behind";
}

// Root and Kid point at each other, and Kid also points at an entity outside the cloned tree, so
// both rules are tried in one clone.
TEST_F(SceneLoaderTest, CloningRemapsReferencesInsideAndKeepsThoseOutside) {
    std::string error;
    ASSERT_NE(world->LoadSceneFromJson("Good", nlohmann::ordered_json::parse(R"({"entities": [
        {"id": "outside", "name": "Outside"},
        {"id": "root", "name": "Root", "behaviours": [{"type": "Test.Linker", "id": "lr",
            "fields": {"target": {"ref": "kid"}, "peer": {"ref": "lk"}, "count": 1}}],
         "children": [{"id": "kid", "name": "Kid", "behaviours": [{"type": "Test.Linker", "id": "lk",
            "fields": {"target": {"ref": "outside"}, "peer": {"ref": "lr"}}}]}]}]})"),
                                       error),
              nullptr)
        << error;
    Entity* root = world->FindEntity("Root");
    root->GetBehaviour<Linker>()->count = 7;  // the clone copies the current values
    Entity* copy = world->Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* cr = copy->GetBehaviour<Linker>();
    // Reached through the copy's own transform and not by name, because the original Kid is in the
    // same world.
    Entity* copyKid = &copy->transform().GetChild(0).entity();
    auto* ck = copyKid->GetBehaviour<Linker>();
    EXPECT_EQ(cr->count, 7);
    // From here on, a reference whose goal was cloned too must lead to the clone: Root to Kid, and
    // Kid back to Root. Only Kid's reference to Outside keeps its old goal, as nothing took that
    // entity's place.
    EXPECT_EQ(cr->target.get(), copyKid);
    EXPECT_EQ(cr->peer.get(), ck);
    EXPECT_EQ(ck->peer.get(), cr);
    EXPECT_EQ(ck->target.get(), world->FindEntity("Outside"));
    EXPECT_NE(copyKid, world->FindEntity("Kid"));
}

}  // namespace
