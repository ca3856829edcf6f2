// Hostile scene data, templates and hooks: every case is an error naming the file, the place
// and what was allowed, and the world stays whole (no half-built entity left in it).
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "tests/harness_support.h"

using namespace engine;

namespace {

// Feeds the loader and the JSON reader input they must refuse, and behaviours that throw while
// running, then compares the exact error texts. RobustLoader gives each test a new world over a
// temporary assets folder and gathers logged errors in errors_. Scene loads report through an
// error string, while Instantiate and failing hooks report through the log. Thrower and Reacher
// cause the failures, and the static Thrower::updates together with entityCount shows whether
// anything is left alive. The RobustJson tests call the reader functions directly, without a
// world.
struct Boom {};  // an asset kind whose loader throws, as a parser rejecting 1e999 used to
// The global object below runs this constructor during static initialisation, so the loader is
// registered before any test starts.
struct RegisterBoom {
    RegisterBoom() {
        Assets::RegisterLoader(typeid(Boom), "boom", [](const std::string&, std::string&) {
            // The return after the throw is never reached. It is what gives the lambda its return
            // type; without it the type would be deduced as void.
            throw std::out_of_range("number overflow parsing '1e999'");
            return std::shared_ptr<const void>();
        });
    }
} g_registerBoom;

// Throws from the hook its field names; counts the hooks it gets.
class Thrower : public Behaviour {
    ENGINE_TYPE("Test.Thrower")
  public:
    std::string throwIn;
    // Giving this field a value in a scene makes the loader look up a Boom, whose loader throws.
    // That is how a test breaks a load after some behaviours already exist.
    AssetRef<Boom> boom;
    Vec2 size;
    int count = 0;
    // Shared by all instances, so it can still be read after the behaviours are gone. It also
    // outlives each test and has to be set back to zero.
    static inline int updates = 0;
    // These names are the keys a scene writes under "fields", and they appear in the error paths.
    void VisitFields(FieldVisitor& v) override {
        v.Field("throwIn", throwIn);
        v.Field("boom", boom);
        v.Field("size", size);
        v.Field("count", count);
    }
    void Awake() override { Maybe("Awake"); }
    void Start() override { Maybe("Start"); }
    void Update() override {
        // Counted before the possible throw, so an Update that throws still counts once.
        ++updates;
        Maybe("Update");
    }
    void Maybe(const char* hook) {
        if (throwIn == hook) throw std::runtime_error(std::string("thrown in ") + hook);
    }
};
// Registration lets scene JSON create the class by its type name, "Test.Thrower".
ENGINE_REGISTER(Thrower);

// Reaches through a reference the scene left unset.
class Reacher : public Behaviour {
    ENGINE_TYPE("Test.Reacher")
  public:
    Handle<Thrower> other;
    void VisitFields(FieldVisitor& v) override { v.Field("other", other); }
    // With the handle unset, the dereference itself raises the error that the engine logs.
    void Update() override { other->count += 1; }
};
ENGINE_REGISTER(Reacher);

class RobustLoader : public ::testing::Test {
  protected:
    // The folder must exist and be set in the config before the world is built from it.
    void SetUp() override {
        Prefs::OpenInMemory();
        dir_ = harness::MakeTempDir("robust");
        std::filesystem::create_directories(dir_ + "/templates");
        WorldConfig config;
        config.assetsDir = dir_;
        world = std::make_unique<World>(config);
        Log::SetConsole(false);
        // The sink captures this, so it must be removed before the fixture goes away. The text
        // arrives as a view and is copied into a string to outlast the call.
        sink_ = Log::AddSink([this](double, LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors_.emplace_back(text);
        });
        Thrower::updates = 0;
    }
    // The sink goes first, so nothing logged while the world is torn down reaches errors_. The
    // folder is deleted only once the world that uses it is gone.
    void TearDown() override {
        Log::RemoveSink(sink_);
        Log::SetConsole(true);
        world.reset();
        std::filesystem::remove_all(dir_);
    }
    // Must be called before the load that names the template, since the loader finds it as a file
    // in the assets folder.
    void Template(const std::string& name, const std::string& json) {
        harness::WriteFile(dir_ + "/templates/" + name + ".json", json);
    }
    // Loads JSON that must parse but must not load, and returns the loader's message. Checking the
    // parse first keeps a typo in a test from passing as a loader error. The name "bad.json" is
    // only a label for messages; no such file is written.
    std::string ErrorOf(const std::string& json) {
        nlohmann::ordered_json parsed;
        JsonProblem problem;
        EXPECT_TRUE(ParseJson(json, parsed, problem)) << problem.Describe();
        std::string error;
        EXPECT_EQ(world->LoadSceneFromJson("Bad", parsed, error, "bad.json"), nullptr) << json;
        return error;
    }

    std::unique_ptr<World> world;
    std::string dir_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

// ERROR is only part of the message: one test wants it at the start, the other anywhere inside.
struct BadScene {
    std::string json;
    std::string error;
};

TEST_F(RobustLoader, NumbersOutOfRangeAndDeepNestingAreLoadErrors) {
    std::string deep = R"({"name": "leaf"})";
    // Each pass wraps the entity in one more parent, which puts the leaf 101 entities deep. In
    // JSON terms that is about 200 levels, two for each parent, still under the reader's 256, so
    // the refusal comes from the scene loader.
    for (int i = 0; i < 100; ++i) deep = std::string(R"({"children": [)").append(deep).append("]}");
    // The limits are separate: 3.5e38 and 1e39 do not fit a float at all, while -2e6 does and is
    // refused by the range of a million. The counts 1e10 and -3000000000 lie outside a 32-bit int.
    const BadScene cases[] = {
        {R"({"entities": [{"transform": {"position": [3.5e38, 0]}}]})",
         "bad.json: /entities/0/transform/position: expected numbers from -1000000 to 1000000"},
        {R"({"entities": [{"transform": {"scale": 1e300}}]})",
         "bad.json: /entities/0/transform/scale: expected numbers from -1000000 to 1000000"},
        {R"({"entities": [{"transform": {"rotation": -2e6}}]})",
         "bad.json: /entities/0/transform/rotation: expected numbers from -1000000 to 1000000"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Thrower", "fields": {"size": [1e39, 1]}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/size: expected numbers from -1000000 to "
         "1000000"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Thrower", "fields": {"count": 1e10}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/count: expected an integer from -2147483648 "
         "to 2147483647"},
        {R"({"entities": [{"behaviours": [{"type": "Test.Thrower", "fields": {"count": -3000000000}}]}]})",
         "bad.json: /entities/0/behaviours/0/fields/count: expected an integer from"},
        {R"({"entities": [)" + deep + "]}", "bad.json: /entities/0" +
                                                [] {
                                                    std::string p;
                                                    // entities/0 is the first level, so 64 steps down is
                                                    // the 65th entity, the first one refused.
                                                    for (int i = 0; i < 64; ++i) p += "/children/0";
                                                    return p;
                                                }() +
                                                ": entities nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 120));
        // rfind from position 0 tests for a prefix. The ErrorOf call in the message runs only when
        // the check fails.
        EXPECT_EQ(ErrorOf(c.json).rfind(c.error, 0), 0u) << ErrorOf(c.json);
        EXPECT_EQ(world->entityCount(), 0);
    }
}

TEST_F(RobustLoader, TemplatesThatIncludeThemselvesAreRefused) {
    Template("Loop", R"({"entity": {"children": [{"template": "Loop"}]}})");
    Template("Ping", R"({"entity": {"children": [{"template": "Pong"}]}})");
    // The plain child comes first so that the expected path ends in children/1, showing that the
    // index is that of the offending child.
    Template("Pong", R"({"entity": {"children": [{"name": "x"}, {"template": "Ping"}]}})");
    const BadScene cases[] = {
        {R"({"entities": [{"template": "Loop"}]})",
         "/templates/Loop.json: /entity/children/0/template: template 'Loop' includes itself "
         "(Loop -> Loop)"},
        {R"({"entities": [{"template": "Ping"}]})",
         "/templates/Pong.json: /entity/children/1/template: template 'Ping' includes itself "
         "(Ping -> Pong -> Ping)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string error = ErrorOf(c.json);
        // Searched for rather than compared whole, because the message begins with the temporary
        // folder's path.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("(instanced at bad.json: /entities/0)"), std::string::npos) << error;
    }
    // The same cycle without a scene around it: Instantiate gives null and also leaves no entity.
    EXPECT_EQ(world->Instantiate(Assets::Ref<engine::Template>("Ping")), nullptr);
    EXPECT_EQ(world->entityCount(), 0);
}

// A load that throws half way leaves nothing of its entity behind in the world: frames after
// it run (under the sanitizers too) and no update reaches the freed behaviours.
TEST_F(RobustLoader, ALoadThatThrowsRemovesTheHalfBuiltEntityWhole) {
    // "Ok" is complete before "Half" fails on its second behaviour, so the checks below also prove
    // that finished entities of a failed scene are removed.
    const std::string json = R"({"entities": [
        {"name": "Ok", "behaviours": [{"type": "Test.Thrower"}]},
        {"name": "Half", "behaviours": [{"type": "Test.Thrower"}, {"type": "Test.Thrower", "fields": {"boom": "x"}}],
         "children": [{"behaviours": [{"type": "Test.Thrower"}]}]}]})";
    EXPECT_EQ(ErrorOf(json),
              "bad.json: /entities: cannot be built: number overflow parsing '1e999'");
    // Built by hand, with no file behind it; the file field only supplies the name for the
    // message.
    engine::Template tmpl;
    tmpl.name = "Half";
    tmpl.file = "templates/Half.json";
    tmpl.root = nlohmann::ordered_json::parse(
        R"({"behaviours": [{"type": "Test.Thrower"}, {"type": "Test.Thrower", "fields": {"boom": "x"}}]})");
    EXPECT_EQ(world->Instantiate(tmpl), nullptr);
    // Instantiate has no error parameter, so its message is read from the log. The check for an
    // empty list must come before back().
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_.back().find("Half.json: /entity: cannot be built: number overflow"),
              std::string::npos)
        << errors_.back();
    // Any Thrower still known to the world would raise the update count in these frames.
    for (int i = 0; i < 3; ++i) world->Frame();
    EXPECT_EQ(Thrower::updates, 0);
    EXPECT_EQ(world->entityCount(), 0);
}

struct HookCase {
    const char* hook;
    int updatesAfterThreeFrames;
};

// A hook that throws is logged with the behaviour and the entity, and that behaviour is
// switched off; its entity and every other behaviour go on.
TEST_F(RobustLoader, AHookThatThrowsDisablesItsBehaviourAlone) {
    // Two Throwers share the entity and the healthy one updates in all three frames. One that
    // throws in Awake or Start never reaches Update, giving 3 + 0; one that throws in Update was
    // counted once before it was disabled, giving 3 + 1 = 4.
    const HookCase cases[] = {{"Awake", 3}, {"Start", 3}, {"Update", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hook);
        // All cases share one world and one log, so both records start afresh each time.
        errors_.clear();
        Thrower::updates = 0;
        std::string error;
        Scene* scene = world->LoadSceneFromJson(
            "S",
            nlohmann::ordered_json::parse(
                std::string(R"({"entities": [{"name": "Bad", "behaviours": [
                {"type": "Test.Thrower", "fields": {"throwIn": ")") +
                c.hook + R"("}}, {"type": "Test.Thrower"}]}]})"),
            error);
        ASSERT_NE(scene, nullptr) << error;
        for (int i = 0; i < 3; ++i) world->Frame();
        // One error after three frames: a disabled behaviour is not called again.
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_[0], std::string("Test.Thrower.") + c.hook + " on 'Bad': thrown in " +
                                  c.hook + "; the behaviour is disabled");
        EXPECT_EQ(Thrower::updates, c.updatesAfterThreeFrames);
        // The frame after the request lets the unload take place, so this scene's healthy Thrower
        // does not add to the next case's count.
        world->UnloadSceneAsync(scene);
        world->Frame();
    }
}

TEST_F(RobustLoader, AnUnsetReferenceIsOneErrorNamingWhatIsMissing) {
    std::string error;
    // The load must succeed: an unset reference is no load error and shows only when it is used.
    ASSERT_NE(world->LoadSceneFromJson("S", nlohmann::ordered_json::parse(R"({"entities": [
        {"name": "Hand", "behaviours": [{"type": "Test.Reacher"}]}]})"),
                                       error),
              nullptr)
        << error;
    for (int i = 0; i < 5; ++i) world->Frame();
    ASSERT_EQ(errors_.size(), 1u);
    // The missing target is named by its C++ type, not by its registered name "Test.Thrower".
    EXPECT_EQ(
        errors_[0],
        "Test.Reacher.Update on 'Hand': a reference of type (anonymous namespace)::Thrower is "
        "not set or its object is gone; the behaviour is disabled");
}

TEST(RobustJson, TheReaderKeepsOrderTakesTheLastOfARepeatedKeyAndLimitsDepth) {
    nlohmann::ordered_json j;
    JsonProblem problem;
    std::string many = "{";
    // Writes k0 to k99999, each with its own number as value. Searching all earlier keys at each
    // insertion would cost about 5 billion comparisons at this size.
    for (int i = 0; i < 100000; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    many += ",\"k5\":\"again\"}";
    ASSERT_TRUE(ParseJson(many, j, problem)) << problem.Describe();
    // The repeated k5 replaces the first value in place: the size does not grow, and k99999, not
    // k5, is still last.
    ASSERT_EQ(j.size(), 100000u);
    EXPECT_EQ(j.begin().key(), "k0");
    EXPECT_EQ(std::prev(j.end()).key(), "k99999");
    EXPECT_EQ(j["k5"], "again");
    EXPECT_EQ(j["k99998"], 99998);

    struct Bad {
        std::string text;
        std::string described;
    };
    // The position is line and column: 1:11 is the last digit of 1e999, and 2:6 is the 2 standing
    // where the colon belongs. The depth error carries no position, hence its leading space.
    const Bad cases[] = {
        {std::string(257, '[') + std::string(257, ']'),
         " not valid JSON (nested deeper than 256 levels)"},
        {"{\"a\": 1e999}", "1:11: not valid JSON (number overflow parsing '1e999')"},
        {"{\"a\": 1,\n \"b\" 2}",
         "2:6: not valid JSON (syntax error while parsing object separator - unexpected number "
         "literal; expected ':')"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseJson(c.text, j, problem));
        EXPECT_EQ(problem.Describe(), c.described);
    }
    // Exactly 256 levels still pass, so the limit is inclusive; 257 failed above.
    EXPECT_TRUE(ParseJson(std::string(256, '[') + std::string(256, ']'), j, problem));
}

TEST(RobustJson, FilesOverTheSizeLimitOrNotRegularAreRefused) {
    const std::string dir = harness::MakeTempDir("json");
    std::string text, error;
    // A directory stands in for anything that is not a regular file.
    EXPECT_FALSE(ReadTextFile(dir, text, error));
    EXPECT_EQ(error, dir + ": cannot be read: not a regular file");
    harness::WriteFile(dir + "/big.json", std::string(2000, ' '));
    // The last argument is the size limit in bytes. A file of exactly that size is accepted, as
    // the call with 2000 shows. The content is only spaces, which is enough because ReadTextFile
    // does not parse.
    EXPECT_FALSE(ReadTextFile(dir + "/big.json", text, error, 1000));
    EXPECT_EQ(error, dir + "/big.json: too large (2000 bytes; at most 1000)");
    EXPECT_TRUE(ReadTextFile(dir + "/big.json", text, error, 2000));
    std::filesystem::remove_all(dir);
}

}  // namespace
