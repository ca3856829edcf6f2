// Whole runs against hostile files, full disks, signals and a second copy of the game: each
// ends with a clear line and the right exit status, and nothing the player stored is lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "tests/harness_support.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

const std::string kShipped = std::string(SOARY_SOURCE_DIR) + "/assets";

class RobustRun : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = harness::MakeTempDir("robust-run"); }
    void TearDown() override { fs::remove_all(dir_); }

    // The JSON pointer of the first behaviour of TYPE in the entity tree J (at AT), or "".
    static std::string BehaviourOf(const Json& j, const std::string& type, const std::string& at) {
        if (j.contains("behaviours")) {
            for (std::size_t i = 0; i < j["behaviours"].size(); ++i) {
                if (j["behaviours"][i].value("type", "") == type)
                    return at + "/behaviours/" + std::to_string(i);
            }
        }
        if (j.contains("entity")) return BehaviourOf(j["entity"], type, at + "/entity");
        const char* lists[] = {"entities", "children"};
        for (const char* list : lists) {
            if (!j.contains(list)) continue;
            for (std::size_t i = 0; i < j[list].size(); ++i) {
                std::string found =
                    BehaviourOf(j[list][i], type, at + "/" + list + "/" + std::to_string(i));
                if (!found.empty()) return found;
            }
        }
        return "";
    }

    // A copy of the shipped assets in which POINTER of FILE holds VALUE; "{TYPE}" at the start
    // of POINTER stands for the place of the file's first behaviour of TYPE, "{TYPE}.." for its
    // entity. Answers the pointer used.
    std::string Patch(const std::string& file, std::string pointer, const Json& value) {
        const std::string assets = dir_ + "/assets";
        if (!fs::exists(assets)) fs::copy(kShipped, assets, fs::copy_options::recursive);
        Json j = Json::parse(harness::ReadFile(assets + "/" + file));
        if (pointer.rfind('{', 0) == 0) {
            const auto close = pointer.find('}');
            std::string place = BehaviourOf(j, pointer.substr(1, close - 1), "");
            std::string rest = pointer.substr(close + 1);
            if (rest.rfind("..", 0) == 0) {
                place = place.substr(0, place.rfind("/behaviours/"));
                rest = rest.substr(2);
            }
            pointer = place + rest;
        }
        j[Json::json_pointer(pointer)] = value;
        harness::WriteFile(assets + "/" + file, j.dump(2));
        return pointer;
    }

    // Starts soary in the background; answers its pid.
    pid_t Start(const std::vector<std::string>& args, const std::string& assets = kShipped) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open((dir_ + "/bg.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::setenv("SOARY_ASSETS", assets.c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<std::string> copy = args;
            std::string binary = SOARY_BINARY;
            std::vector<char*> argv{binary.data()};
            for (auto& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // Waits until FILE holds TEXT (the run is under way), at most 30 s.
    static bool WaitFor(const std::string& file, const std::string& text) {
        for (int i = 0; i < 3000; ++i) {
            if (harness::ReadFile(file).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The exit status, or minus the signal that ended the process.
    static int ExitStatus(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string dir_;
};

struct OutputCase {
    const char* option;
    std::string path;
    std::string message;
};

// A path that cannot be written stops the run before its first frame, naming path and reason.
TEST_F(RobustRun, OutputPathsAreCheckedBeforeTheFirstFrame) {
    const OutputCase cases[] = {
        {"--dump-state", dir_ + "/none/state.json",
         "soary: --dump-state: cannot write " + dir_ + "/none/state.json: the folder " + dir_ +
             "/none does not exist\n"},
        {"--screenshot", dir_, "soary: --screenshot: cannot write " + dir_ + ": it is a folder\n"},
        {"--log", dir_ + "/none/log.txt",
         "soary: --log: cannot write " + dir_ + "/none/log.txt: No such file or directory\n"},
        {"--events", dir_ + "/none/e.jsonl",
         "soary: --events: cannot write " + dir_ + "/none/e.jsonl: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto r = harness::RunSoary(
            {"--headless", "--seconds", "1", "--data-dir", dir_ + "/data", c.option, c.path});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(harness::FileExists(dir_ + "/data/prefs.json"));
    }
}

// A full disk: the run says which output it lost and exits 1 instead of 0.
TEST_F(RobustRun, AFailedWriteOfAnOutputIsAnErrorAndANonZeroExit) {
    const OutputCase cases[] = {
        {"--log", "/dev/full", "soary: --log: writing /dev/full failed: No space left on device"},
        {"--events", "/dev/full",
         "soary: --events: writing /dev/full failed: No space left on device"},
        {"--dump-state", "/dev/full",
         "soary: --dump-state: cannot write /dev/full: No space left on device"},
        {"--screenshot", "/dev/full",
         "soary: --screenshot: cannot write /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto r = harness::RunSoary(
            {"--headless", "--frames", "30", "--data-dir", dir_ + "/data", c.option, c.path},
            kShipped);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

struct SignalCase {
    int signal;
    const char* name;
};

// SIGTERM and SIGINT end the run at a frame boundary as its normal end does: outputs written,
// the best score stored, exit 0.
TEST_F(RobustRun, SigtermAndSigintEndTheRunCleanly) {
    for (const SignalCase c : {SignalCase{SIGTERM, "SIGTERM"}, SignalCase{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(c.name);
        const std::string log = dir_ + "/log.txt", dump = dir_ + "/dump.json";
        fs::remove(dump);
        fs::remove(log);
        const pid_t pid = Start({"--headless", "--autoplay", "--seconds", "1000000", "--data-dir",
                                 dir_ + "/data", "--log", log, "--dump-state", dump});
        ASSERT_TRUE(WaitFor(log, "Index: ")) << harness::ReadFile(log);  // playing
        ::kill(pid, c.signal);
        EXPECT_EQ(ExitStatus(pid), 0) << harness::ReadFile(dir_ + "/bg.err");
        EXPECT_NE(harness::ReadFile(log).find(std::string("Stopped by ") + c.name + " after frame"),
                  std::string::npos);
        const Json state = Json::parse(harness::ReadFile(dump), nullptr, false);
        ASSERT_TRUE(state.is_object());
        EXPECT_LT(state["time"].get<double>(), 1000000.0);
        EXPECT_EQ(state["logErrors"], 0);
    }
}

// One game at a time per data folder: the second says so and exits 2, the first goes on and
// keeps storing.
TEST_F(RobustRun, ASecondGameOnTheSameDataFolderIsRefused) {
    const std::string log = dir_ + "/log.txt";
    const pid_t first = Start({"--headless", "--autoplay", "--seconds", "1000000", "--data-dir",
                               dir_ + "/data", "--log", log});
    ASSERT_TRUE(WaitFor(log, "Index: "));
    const auto second =
        harness::RunSoary({"--headless", "--seconds", "1", "--data-dir", dir_ + "/data"}, kShipped);
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "soary: another soary is running on this data folder (" + dir_ +
                              "/data/prefs.json.lock is held); close it first, so neither "
                              "overwrites the other's scores\n");
    ::kill(first, SIGTERM);
    EXPECT_EQ(ExitStatus(first), 0);
    // Once the first has ended the folder is free again.
    EXPECT_EQ(
        harness::RunSoary({"--headless", "--frames", "2", "--data-dir", dir_ + "/data"}, kShipped)
            .status,
        0);
}

struct AssetCase {
    const char* what;
    std::string file;
    std::string pointer;
    Json value;
    int status;
    std::string message;  // in stderr (status 1) or in the log (status 0)
};

// Scene data that used to crash the game: each is one line naming what is wrong.
TEST_F(RobustRun, BadGameDataIsOneLineNamingIt) {
    const AssetCase cases[] = {
        {"a build list entry that is not a name", "scenes/build.json", "/scenes/1", 3, 1,
         "scenes/build.json: /scenes/1: expected a scene name"},
        {"an empty rangeSpawns", "scenes/SoaryBird.json", "{BirdGameController}/fields/rangeSpawns",
         Json::array(), 0,
         "BirdGameController.Start on 'GameController': Pipe: rangeSpawns is empty; the "
         "behaviour is disabled"},
        {"an empty pipeInstancesTop", "templates/PipePair.json", "{Pipe}/fields/pipeInstancesTop",
         Json::array(), 0,
         "Pipe: pipeInstancesTop and pipeInstancesBottom need a piece each; the behaviour is "
         "disabled"},
        {"an unset bird reference", "scenes/SoaryBird.json", "{BirdGameController}/fields/bird",
         nullptr, 0,
         "BirdGameController.onClick on 'GameController': a reference of type "
         "GameBird::BirdController is not set or its object is gone; the behaviour is disabled"},
        {"a position beyond the float range", "scenes/SoaryBird.json",
         "{BirdGameController}../transform/position", Json::array({3.5e38, 0}), 1,
         "/transform/position: expected numbers from -1000000 to 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ + "/assets");
        const std::string pointer = Patch(c.file, c.pointer, c.value);
        const std::string assets = dir_ + "/assets";
        const std::string log = dir_ + "/log.txt";
        const auto r = harness::RunSoary({"--headless", "--autoplay", "--seconds", "5", "--scene",
                                          "SoaryBird", "--data-dir", dir_ + "/data", "--log", log},
                                         assets);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string where = c.status == 0 ? harness::ReadFile(log) : r.err;
        EXPECT_NE(where.find(c.message), std::string::npos) << where;
        if (c.status == 1) {
            EXPECT_NE(where.find(c.file + ": " + pointer.substr(0, pointer.rfind('/'))),
                      std::string::npos)
                << where;  // the message names the file and the place
        }
    }
}

// A best score is never hidden by a bad neighbour in the preference file.
TEST_F(RobustRun, ABadPreferenceValueKeepsTheBestScores) {
    fs::create_directories(dir_ + "/data");
    const std::string original =
        R"({"PREF_SOARY_BIRD_HS": 40, "PREF_MUSIC": 1e999, "PREF_SOUND": "on"})";
    harness::WriteFile(dir_ + "/data/prefs.json", original);
    const std::string dump = dir_ + "/dump.json", log = dir_ + "/log.txt";
    const auto r = harness::RunSoary({"--headless", "--frames", "30", "--data-dir", dir_ + "/data",
                                      "--dump-state", dump, "--log", log},
                                     kShipped);
    EXPECT_EQ(r.status, 0) << r.err;
    const Json state = Json::parse(harness::ReadFile(dump));
    EXPECT_EQ(state["prefs"]["PREF_SOARY_BIRD_HS"], 40);
    EXPECT_NE(
        harness::ReadFile(log).find(R"(key "PREF_MUSIC": expected an int or a string, got null)"),
        std::string::npos);
    EXPECT_EQ(harness::ReadFile(dir_ + "/data/prefs.json.corrupt-1"), original);

    // Starts that leave the file as it is keep one copy of it, not one a start.
    fs::remove(dir_ + "/data/prefs.json.corrupt-1");
    harness::WriteFile(dir_ + "/data/prefs.json", original);
    for (int start = 0; start < 3; ++start) {
        const auto again = harness::RunSoary(
            {"--headless", "--scene", "SoaryBird", "--frames", "30", "--data-dir", dir_ + "/data"},
            kShipped);
        EXPECT_EQ(again.status, 0) << again.err;
    }
    EXPECT_EQ(harness::ReadFile(dir_ + "/data/prefs.json.corrupt-1"), original);
    EXPECT_FALSE(fs::exists(dir_ + "/data/prefs.json.corrupt-2"));
}

// One sound that cannot be read is silent alone; the others still play.
TEST_F(RobustRun, AnUnreadableSoundIsSilentAlone) {
    const std::string assets = dir_ + "/assets";
    fs::copy(kShipped, assets, fs::copy_options::recursive);
    harness::WriteFile(assets + "/sounds/flap.wav", "RIFF but not a sound");
    const std::string events = dir_ + "/events.jsonl", log = dir_ + "/log.txt";
    const auto r = harness::RunSoary({"--headless", "--autoplay", "--seconds", "20", "--data-dir",
                                      dir_ + "/data", "--events", events, "--log", log},
                                     assets);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = harness::ReadFile(log);
    EXPECT_NE(text.find("Sound " + assets + "/sounds/flap.wav is silent"), std::string::npos)
        << text;
    // Its plays are still recorded, and the other sounds play.
    EXPECT_NE(harness::ReadFile(events).find(R"("clip":"flap")"), std::string::npos);
    EXPECT_NE(harness::ReadFile(events).find(R"("clip":"music_bg")"), std::string::npos);
}

// Images are measured from their header: one too large is refused before it is decoded.
TEST_F(RobustRun, AnOversizedImageIsRefusedFromItsHeader) {
    fs::create_directories(dir_ + "/sprites");
    // A 69-byte PNG that claims 65535 x 65535 pixels.
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0", 21);
    png += std::string(69 - png.size(), '\0');
    harness::WriteFile(dir_ + "/sprites/huge.png", png);
    harness::WriteFile(dir_ + "/sprites/text.png", "this is not an image, only some text");
    engine::Assets::SetRoot(dir_);
    std::string error;
    EXPECT_EQ(engine::Assets::Load(typeid(engine::Sprite), "huge", error), nullptr);
    EXPECT_EQ(error, dir_ +
                         "/sprites/huge.png: image of 65535 x 65535 pixels is too large (at "
                         "most 8192 a side and 16777216 pixels)");
    EXPECT_EQ(engine::Assets::Load(typeid(engine::Sprite), "text", error), nullptr);
    EXPECT_EQ(error, dir_ + "/sprites/text.png: not a PNG image");
    // A sprite manifest that is not JSON fails every sprite, naming the manifest.
    harness::WriteFile(dir_ + "/sprites/sprites.json", "{not json");
    engine::Assets::SetRoot(dir_ + "/.");
    EXPECT_EQ(engine::Assets::Load(typeid(engine::Sprite), "huge", error), nullptr);
    EXPECT_EQ(error.rfind(dir_ + "/./sprites/sprites.json:1:3: not valid JSON", 0), 0u) << error;
    EXPECT_EQ(engine::Assets::Load(typeid(engine::Sprite), "text", error), nullptr);
    EXPECT_EQ(error.rfind(dir_ + "/./sprites/sprites.json:1:3: not valid JSON", 0), 0u) << error;
    engine::Assets::SetRoot(kShipped);
}

}  // namespace
