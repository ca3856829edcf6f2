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

}  // namespace hub
