// The build settings file at start-up: a broken file stops the run, a missing one is reported
// once and leaves the services that need the key off while the game runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/harness_support.h"

namespace {

// Starts the game with a chosen build settings file and gathers what the run leaves behind: its
// result, state dump, log and events. Each test makes its own temporary directory, points the run
// at a path inside it and then reads those outputs. A file that is present but not valid ends the
// run with status 2 and no dump, while an absent one costs a single logged error and the game
// still runs.
struct SettingsRun {
    harness::RunResult result;
    nlohmann::json dump;
    std::string log;
    std::string events;
};

// Runs the game for three seconds with $SOARY_BUILD_SETTINGS set to PATH.
SettingsRun RunWithSettings(const std::string& dir, const std::string& path) {
    ::setenv("SOARY_BUILD_SETTINGS", path.c_str(), 1);
    SettingsRun run;
    // The environment variable is set just for this call and removed right after, so no later run
    // in this process picks up the path.
    run.result = harness::RunSoary(
        {"--headless", "--seconds", "3", "--data-dir", dir + "/data", "--log", dir + "/log.txt",
         "--events", dir + "/events.jsonl", "--dump-state", dir + "/dump.json"},
        std::string(SOARY_SOURCE_DIR) + "/assets");
    ::unsetenv("SOARY_BUILD_SETTINGS");
    // A dump that does not parse gives a discarded value instead of an exception, so callers check
    // is_object before reading it.
    run.dump = nlohmann::json::parse(harness::ReadFile(dir + "/dump.json"), nullptr, false);
    run.log = harness::ReadFile(dir + "/log.txt");
    run.events = harness::ReadFile(dir + "/events.jsonl");
    return run;
}

std::string SampleWith(const std::string& key, const std::string& value) {
    // Changing one key of the sample keeps the others valid, so an error can only come from the
    // changed one.
    auto json = nlohmann::json::parse(
        harness::ReadFile(std::string(SOARY_SOURCE_DIR) + "/config/build_settings.json"));
    json[key] = value;
    return json.dump();
}

TEST(StartupSettings, AFileThatExistsButIsNotValidStopsTheRunWithOneLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The rows fail at three successive stages: parsing, the type of the top level, and the form
    // of a single key, where "short" has 5 characters instead of 86.
    const Case cases[] = {
        {"not JSON", "{\"HubSdkKey\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "expected an object of build settings"},
        {"a key of the wrong form", SampleWith("HubSdkKey", "short"),
         "HubSdkKey: expected 86 letters, digits or underscores"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row means that a dump found at the end could only come from
        // this run.
        const std::string dir = harness::MakeTempDir("settings");
        const std::string path = dir + "/build_settings.json";
        harness::WriteFile(path, c.text);
        const SettingsRun run = RunWithSettings(dir, path);
        EXPECT_EQ(run.result.status, 2);
        const auto lines = harness::Lines(run.result.err);
        // This has to stop the test, because the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u) << run.result.err;
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_FALSE(harness::FileExists(dir + "/dump.json")) << "no frame ran";
    }
}

TEST(StartupSettings, AMissingFileIsReportedOnceAndTheGameRunsWithoutAdsOrAttribution) {
    const std::string dir = harness::MakeTempDir("settings");
    // Nothing is ever written to this path, so the file is certain to be absent.
    const std::string path = dir + "/none.json";
    const SettingsRun run = RunWithSettings(dir, path);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    ASSERT_TRUE(run.dump.is_object());
    EXPECT_EQ(run.dump["logErrors"], 1);
    int errors = 0;
    for (const std::string& line : harness::Lines(run.log)) {
        // Lines of other levels are skipped. Each error line must name the path, and the count
        // afterwards makes sure that there was exactly one.
        if (line.find(" E ") == std::string::npos) continue;
        ++errors;
        EXPECT_NE(line.find(path + ": cannot open the build settings file"), std::string::npos)
            << line;
    }
    EXPECT_EQ(errors, 1);
    // The events are searched as plain text, so the pattern has to match how they are written,
    // with no space after the colon.
    for (const char* sdk : {"\"mediation\"", "\"adnetwork\"", "\"attribution\""}) {
        EXPECT_EQ(run.events.find(std::string("\"sdk\":") + sdk), std::string::npos) << sdk;
    }
    // The game's scene comes second in the list with its root shown, so the run got past its first
    // scene within three seconds despite the error.
    EXPECT_EQ(run.dump["scenes"][1]["name"], "SoaryBird");
    EXPECT_EQ(run.dump["scenes"][1]["rootShown"], true);
}

}  // namespace
