// Headless runs of the shipped game through the harness, from a fresh data directory, and
// what the tests read back: the state dump, the log and the events record.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "tests/harness_support.h"

namespace hub {

using engine::Json;

struct HubRun {
    int status = -1;
    Json dump;
    std::string log;
    std::string events;
};

// One run of the shipped game: SCRIPT (one command a line), then SECONDS, with ARGS added.
inline HubRun Play(const std::vector<std::string>& script, double seconds,
                   const std::vector<std::string>& args = {}) {
    const std::string dir = harness::MakeTempDir("hub");
    std::string text;
    for (const auto& line : script) text += line + "\n";
    harness::WriteFile(dir + "/script.txt", text);
    std::vector<std::string> all = {"--headless",
                                    "--script",
                                    dir + "/script.txt",
                                    "--seconds",
                                    std::to_string(seconds),
                                    "--data-dir",
                                    dir + "/data",
                                    "--dump-state",
                                    dir + "/dump.json",
                                    "--log",
                                    dir + "/log.txt",
                                    "--events",
                                    dir + "/events.jsonl"};
    all.insert(all.end(), args.begin(), args.end());
    const auto result = harness::RunSoary(all, std::string(SOARY_SOURCE_DIR) + "/assets");
    EXPECT_EQ(result.status, 0) << result.err;
    HubRun run;
    run.status = result.status;
    run.dump = Json::parse(harness::ReadFile(dir + "/dump.json"), nullptr, false);
    run.log = harness::ReadFile(dir + "/log.txt");
    run.events = harness::ReadFile(dir + "/events.jsonl");
    return run;
}

inline std::vector<std::pair<std::string, bool>> Scenes(const Json& dump) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& s : dump["scenes"]) out.emplace_back(s["name"], s["rootShown"].get<bool>());
    return out;
}

inline std::map<std::string, int> Navigation(const Json& dump) {
    return dump["navigation"].get<std::map<std::string, int>>();
}

inline std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> out;
    for (const auto& line : harness::Lines(log)) {
        if (line.find(" E ") != std::string::npos) out.push_back(line);
    }
    return out;
}

// The script parts in order: each step's script extends the one before.
inline std::vector<std::string> Steps(
    std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> out;
    for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

// One step of a flow through the hub: its whole script from boot, how long it runs, and the
// scenes (with whether their root is shown) and registrations it must end with.
struct Step {
    const char* step;
    std::vector<std::string> script;
    double seconds;
    std::vector<std::pair<std::string, bool>> scenes;
    std::map<std::string, int> navigation;
};

// Runs each step from a fresh start: its scenes and registrations, no error line, time
// running and every game waiting for its first tap.
inline void ExpectSteps(const std::vector<Step>& steps) {
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const HubRun run = Play(s.script, s.seconds);
        ASSERT_TRUE(run.dump.is_object());
        EXPECT_EQ(Scenes(run.dump), s.scenes);
        EXPECT_EQ(Navigation(run.dump), s.navigation);
        EXPECT_EQ(ErrorLines(run.log), std::vector<std::string>{});
        EXPECT_EQ(run.dump["timeScale"], 1.0);
        for (const auto& c : run.dump["controllers"]) EXPECT_EQ(c["gameState"], "IDLE");
    }
}

// After the bird game's loss and Home, COUNT round trips from the home screen, one every 30 s
// from 15 s: the first card, a tap, Home; the second card, a tap, Home.
inline std::vector<std::string> RoundTrips(int count, const std::string& firstCard,
                                           const std::string& secondCard) {
    std::vector<std::string> script = {"3 tap", "8 click Home"};
    for (int k = 0; k < count; ++k) {
        const int t = 15 + 30 * k;
        for (const auto& [dt, command] :
             std::vector<std::pair<int, std::string>>{{0, "click " + firstCard},
                                                      {5, "tap"},
                                                      {10, "click Home"},
                                                      {15, "click " + secondCard},
                                                      {20, "tap"},
                                                      {25, "click Home"}}) {
            script.push_back(std::to_string(t + dt) + " " + command);
        }
    }
    return script;
}

// One and fifty round trips between the two cards end alike: the same entities, scenes and
// registrations, "Home" registered once, and no error line.
inline void ExpectFiftyRoundTripsLikeOne(const std::string& firstCard,
                                         const std::string& secondCard) {
    const HubRun one = Play(RoundTrips(1, firstCard, secondCard), 15 + 30 * 1);
    const HubRun fifty = Play(RoundTrips(50, firstCard, secondCard), 15 + 30 * 50);
    EXPECT_EQ(Scenes(one.dump),
              (std::vector<std::pair<std::string, bool>>{{"Boot", false}, {"Home", true}}));
    EXPECT_EQ(fifty.dump["entities"], one.dump["entities"]);
    EXPECT_EQ(Scenes(fifty.dump), Scenes(one.dump));
    EXPECT_EQ(Navigation(fifty.dump), Navigation(one.dump));
    EXPECT_EQ(Navigation(fifty.dump)["Home"], 1) << "the home scene registers once";
    EXPECT_EQ(ErrorLines(fifty.log), std::vector<std::string>{});
    EXPECT_EQ(fifty.dump["logErrors"], 0);
}

}  // namespace hub
