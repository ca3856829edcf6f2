// Whole headless runs: run length, scenes, the state dump, repeatable outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/harness_support.h"

namespace {

using Json = nlohmann::ordered_json;

// Runs the soary binary headless and judges it by what it leaves behind: exit status, stderr,
// state dump, log and events. Each test works in a temporary folder of its own, made before it and
// deleted after it. RunAndDump puts the common options before those of the test, keeps the raw
// result in last_ for failure messages and returns the parsed dump. ExpectRepeatable instead runs
// one script twice and compares the files.
class HarnessRun : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = harness::MakeTempDir("harness"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs headless with a fresh data folder and answers the state dump.
    Json RunAndDump(std::vector<std::string> args, int expectStatus = 0) {
        const std::string state = dir_ + "/state.json";
        // A test may call this several times; without the removal, a run that wrote no dump would
        // be judged by the previous one.
        std::filesystem::remove(state);
        // The data folder is the same for each call within a test, which also lets a test put a
        // prefs.json there beforehand.
        args.insert(args.begin(),
                    {"--headless", "--data-dir", dir_ + "/data", "--dump-state", state});
        last_ = harness::RunSoary(args);
        EXPECT_EQ(last_.status, expectStatus) << last_.err;
        // With exceptions off, a missing or malformed dump becomes a discarded value, which
        // callers can detect with is_object().
        return Json::parse(harness::ReadFile(state), nullptr, false);
    }

    std::string dir_;
    harness::RunResult last_;
};

TEST_F(HarnessRun, TheDumpHoldsFrameTimeScenesEntitiesAndPrefs) {
    // The folder has to exist first, since opening an output file does not create its parents.
    std::filesystem::create_directories(dir_ + "/data");
    harness::WriteFile(dir_ + "/data/prefs.json", R"({"PREF_MUSIC": 0, "NAME": "x"})");
    const Json s = RunAndDump({"--frames", "5"});
    ASSERT_TRUE(s.is_object()) << last_.err;
    EXPECT_EQ(s["frame"], 5);
    // Headless time advances by 1/60 s per frame, so five frames give about 0.0833 s.
    EXPECT_NEAR(s["time"].get<double>(), 5.0 / 60.0, 1e-6);
    EXPECT_EQ(s["timeScale"], 1.0);
    EXPECT_EQ(s["entities"], 4);  // Root, its two children and Hidden
    ASSERT_EQ(s["scenes"].size(), 1u);
    EXPECT_EQ(s["scenes"][0]["name"], "Plain");
    EXPECT_EQ(s["scenes"][0]["rootShown"], true)
        << "no navigation root: shown while a root is active";
    // ordered_json compares members in order, so the dump must also keep the order of the file.
    EXPECT_EQ(s["prefs"], Json::parse(R"({"PREF_MUSIC": 0, "NAME": "x"})"));
    EXPECT_EQ(s["logErrors"], 0);
}

TEST_F(HarnessRun, RunLengthComesFromSecondsFramesOrTheTenSecondDefault) {
    EXPECT_EQ(RunAndDump({"--seconds", "1"})["frame"], 60);
    // 0.01 s is only 0.6 of a frame, yet one whole frame is run.
    EXPECT_EQ(RunAndDump({"--seconds", "0.01"})["frame"], 1);
    // A run of no frames still writes its dump.
    EXPECT_EQ(RunAndDump({"--frames", "0"})["frame"], 0);
    // 10 s at 60 frames per second.
    EXPECT_EQ(RunAndDump({})["frame"], 600);
}

TEST_F(HarnessRun, SceneChoosesTheFirstSceneFromTheBuildListOnly) {
    const Json s = RunAndDump({"--frames", "2", "--scene", "Second"});
    ASSERT_EQ(s["scenes"].size(), 1u);
    EXPECT_EQ(s["scenes"][0]["name"], "Second");
    EXPECT_EQ(s["entities"], 1);

    // The second name is written as a path to Plain: names are looked up in the build list and not
    // followed as paths.
    for (const char* name : {"Nowhere", "../scenes/Plain"}) {
        const auto r =
            harness::RunSoary({"--headless", "--scene", name, "--data-dir", dir_ + "/data"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string("--scene: \"") + name + "\" is not in the build list"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(HarnessRun, ABadSceneStopsTheRunWithOneLineNamingTheFile) {
    const auto r =
        harness::RunSoary({"--headless", "--scene", "Broken", "--data-dir", dir_ + "/data"});
    // Status 1 and not 2: the arguments are valid, and the failure comes from loading the scene.
    EXPECT_EQ(r.status, 1);
    const auto lines = harness::Lines(r.err);
    // Guards the back() calls below, which are undefined on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("soary: ", 0), 0u) << r.err;
    EXPECT_NE(lines.back().find("Broken.json"), std::string::npos) << r.err;
    EXPECT_NE(lines.back().find("NoSuchBehaviour"), std::string::npos) << r.err;
}

TEST_F(HarnessRun, QuitEndsTheRunAtItsFrame) {
    harness::WriteFile(dir_ + "/quit.txt", "2 quit\n");
    // The 5 s limit would give 300 frames, so a dump at frame 120 proves that the script ended the
    // run.
    const Json s = RunAndDump({"--script", dir_ + "/quit.txt", "--seconds", "5"});
    EXPECT_EQ(s["frame"], 120);  // the first frame whose clock reaches 2 s
}

TEST_F(HarnessRun, ScriptCommandsAreLoggedAtTheirFrame) {
    harness::WriteFile(dir_ + "/s.txt", "0.5 pause\n0.75 resume\n1 quit\n");
    RunAndDump({"--script", dir_ + "/s.txt", "--log", dir_ + "/log.txt"});
    const std::string log = harness::ReadFile(dir_ + "/log.txt");
    // At 60 frames per second, 0.5, 0.75 and 1 s fall exactly on frames 30, 45 and 60, so the
    // logged times equal the script times.
    EXPECT_NE(log.find("0.500 I Script line 1: pause\n"), std::string::npos) << log;
    EXPECT_NE(log.find("0.750 I Script line 2: resume\n"), std::string::npos) << log;
    EXPECT_NE(log.find("1.000 I Script line 3: quit\n"), std::string::npos) << log;
}

// Same seed and script: byte-identical log and events, under ASSETS (empty: the game's own).
void ExpectRepeatable(const std::string& dir, const std::string& assets,
                      const std::string& script) {
    harness::WriteFile(dir + "/script.txt", script);
    std::string logs[2], events[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own folder, so the second cannot start from preferences saved by the
        // first.
        const std::string run = dir + "/run" + std::to_string(i);
        std::filesystem::create_directories(run);
        const auto r =
            harness::RunSoary({"--headless", "--seed", "7", "--seconds", "20", "--script",
                               dir + "/script.txt", "--data-dir", run + "/data", "--log",
                               run + "/log.txt", "--events", run + "/events.jsonl"},
                              assets);
        // A fatal assertion returns from the function it is in, so this helper must return void,
        // and its caller carries on afterwards.
        ASSERT_EQ(r.status, 0) << r.err;
        logs[i] = harness::ReadFile(run + "/log.txt");
        events[i] = harness::ReadFile(run + "/events.jsonl");
    }
    // Two empty logs would compare equal and prove nothing.
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(events[0], events[1]);
}

TEST_F(HarnessRun, TwoRunsWithTheSameSeedAndScriptWriteTheSameFiles) {
    ExpectRepeatable(dir_, harness::FixtureAssets(),
                     "0.5 tap\n1 click Play Button\n1.5 pause\n2 resume\n3 back\n");
}

TEST_F(HarnessRun, TwoRunsOfTheGameWithTheSameSeedAndScriptWriteTheSameFiles) {
    // Skips when the build list of the game is absent, as there would be no scene to run.
    if (!harness::FileExists(std::string(SOARY_SOURCE_DIR) + "/assets/scenes/build.json")) {
        GTEST_SKIP() << "the game's scenes are not there yet";
    }
    ExpectRepeatable(
        dir_, std::string(SOARY_SOURCE_DIR) + "/assets",
        "2 tap\n2.3 tap\n2.6 tap\n3 tap\n3.4 tap\n4 tap\n6 back\n8 click Retry\n9 tap\n");
}

}  // namespace
