// The preference store: values by key and type, atomic writes, corrupt files moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "tests/harness_support.h"

namespace {

using engine::Prefs;
using harness::FileExists;
using harness::ReadFile;
using harness::WriteFile;

class CorePrefs : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = harness::MakeTempDir("prefs");
        path_ = dir_ + "/prefs.json";
        engine::Log::SetConsole(false);
        sink_ = engine::Log::AddSink([this](double, engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors_.emplace_back(text);
        });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sink_);
        engine::Log::SetConsole(true);
        Prefs::OpenInMemory();
        std::filesystem::remove_all(dir_);
    }

    std::string dir_, path_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(CorePrefs, ValuesKeepTheirTypeAndSurviveReopening) {
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetInt("PREF_MUSIC", 1), 1);  // absent keys read as the default
    Prefs::SetInt("PREF_MUSIC", 0);
    Prefs::SetInt("NEGATIVE", -7);
    Prefs::SetString("NAME", "bird");
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetInt("PREF_MUSIC", 1), 0);
    EXPECT_EQ(Prefs::GetInt("NEGATIVE"), -7);
    EXPECT_EQ(Prefs::GetString("NAME"), "bird");
    // A key holding the other type reads as the default.
    EXPECT_EQ(Prefs::GetInt("NAME", 42), 42);
    EXPECT_EQ(Prefs::GetString("PREF_MUSIC", "none"), "none");
    EXPECT_TRUE(Prefs::HasKey("NAME"));
    EXPECT_FALSE(Prefs::HasKey("MISSING"));
    EXPECT_EQ(Prefs::Snapshot().dump(), R"({"PREF_MUSIC":0,"NEGATIVE":-7,"NAME":"bird"})");
    // The file on disk is the whole store, and no temp file is left behind.
    EXPECT_EQ(nlohmann::ordered_json::parse(ReadFile(path_)), Prefs::Snapshot());
    EXPECT_FALSE(FileExists(path_ + ".tmp"));
    Prefs::DeleteAll();
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::Snapshot(), nlohmann::ordered_json::object());
    EXPECT_TRUE(errors_.empty());
}

TEST_F(CorePrefs, ALeftoverTempFileIsIgnored) {
    WriteFile(path_, R"({"PREF_SOUND": 0})");
    WriteFile(path_ + ".tmp", R"({"PREF_SOUND": 1, "trunc)");
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetInt("PREF_SOUND", 1), 0);
    EXPECT_FALSE(FileExists(path_ + ".tmp"));
    EXPECT_TRUE(errors_.empty());
}

struct CorruptCase {
    std::string content;
    const char* problem;  // part of the logged error
};

TEST_F(CorePrefs, ACorruptFileIsMovedAsideLoggedAndDefaultsUsed) {
    const CorruptCase cases[] = {
        {"{\"PREF_MUSIC\": 0", "is not valid JSON"},
        {"", "is not valid JSON"},
        {"\x01\x02garbage", "is not valid JSON"},
        {"[1, 2]", "expected a JSON object at the top level"},
        {"\"PREF_MUSIC\"", "expected a JSON object at the top level"},
        {"{\"A\": 1} trailing", "is not valid JSON"},
        {std::string(300, '['), "nested deeper than 256 levels"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        ++n;
        errors_.clear();
        WriteFile(path_, c.content);
        const int before = engine::Log::ErrorCount();
        Prefs::Open(path_);
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        // Moved to the first free PATH.corrupt-N, byte for byte.
        ASSERT_TRUE(FileExists(aside));
        EXPECT_EQ(ReadFile(aside), c.content);
        EXPECT_FALSE(FileExists(path_));
        EXPECT_EQ(Prefs::GetInt("PREF_MUSIC", 1), 1);
        EXPECT_EQ(Prefs::Snapshot(), nlohmann::ordered_json::object());
        // One error line naming the file, what was wrong and where it went.
        EXPECT_EQ(engine::Log::ErrorCount(), before + 1);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(path_), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("moved to " + aside), std::string::npos) << errors_[0];
        // The store works again from defaults.
        Prefs::SetInt("PREF_MUSIC", 0);
        EXPECT_EQ(nlohmann::ordered_json::parse(ReadFile(path_))["PREF_MUSIC"], 0);
    }
}

struct BadValueCase {
    const char* content;
    const char* problem;  // part of the logged error
};

// A bad value is left out alone: the best score beside it is still read, the original file is
// copied aside and the next write drops only the bad key.
TEST_F(CorePrefs, BadValuesAreLeftOutAndEveryGoodKeyIsKept) {
    const BadValueCase cases[] = {
        {R"({"HS": 12, "PREF_MUSIC": 1.5})",
         R"(key "PREF_MUSIC": expected an int or a string, got number)"},
        {R"({"HS": 12, "B": null})", R"(key "B": expected an int or a string, got null)"},
        {R"({"HS": 12, "BIG": 4294967296})", R"(key "BIG": integer out of range)"},
        {R"({"HS": 12, "NEG": -4294967296})", R"(key "NEG": integer out of range)"},
        {R"({"HS": 12, "X": 1e999})", R"(key "X": expected an int or a string, got null)"},
        {R"({"X": -1e999, "HS": 12})", R"(key "X": expected an int or a string, got null)"},
        {R"({"HS": 12, "O": {"a": 1}, "T": true})",
         R"(key "O": expected an int or a string, got object; key "T": expected an int or a string, got boolean)"},
        {R"({"HS": 12, "HS": "twelve", "HS": 12})", ""},  // a repeated key keeps its last value
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        errors_.clear();
        std::filesystem::remove(path_);
        WriteFile(path_, c.content);
        Prefs::Open(path_);
        EXPECT_EQ(Prefs::GetInt("HS"), 12);
        if (*c.problem == '\0') {
            EXPECT_TRUE(errors_.empty());
            continue;
        }
        ++n;
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(path_), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("copied to " + aside), std::string::npos) << errors_[0];
        EXPECT_EQ(ReadFile(aside), c.content);
        EXPECT_EQ(ReadFile(path_), c.content);  // untouched until the next write
        Prefs::SetInt("PREF_SOUND", 1);
        const auto stored = nlohmann::ordered_json::parse(ReadFile(path_));
        EXPECT_EQ(stored["HS"], 12);
        EXPECT_EQ(stored.size(), 2u) << stored.dump();
    }
}

// Every write has a temp file of its own, and the next open clears what killed writes left.
TEST_F(CorePrefs, LeftoverTempFilesAreRemovedOnOpen) {
    WriteFile(path_ + ".tmp-999999999-4", "{");
    WriteFile(path_ + ".tmp", "{");
    WriteFile(dir_ + "/other.json.tmp-1-1", "{");
    // A write in progress of a writer still running stays.
    const std::string live = path_ + ".tmp-" + std::to_string(::getppid()) + "-0";
    WriteFile(live, "{");
    Prefs::Open(path_);
    EXPECT_TRUE(FileExists(live));
    std::filesystem::remove(live);
    Prefs::SetInt("A", 1);
    EXPECT_FALSE(FileExists(path_ + ".tmp-999999999-4"));
    EXPECT_FALSE(FileExists(path_ + ".tmp"));
    EXPECT_TRUE(FileExists(dir_ + "/other.json.tmp-1-1"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              2);  // prefs.json and the other file
}

// Writers at the same instant each write through a temp file of their own, so none of their
// replacements fails (with one shared temp name, one writer's rename took another's file away).
TEST_F(CorePrefs, ConcurrentWritersNeverFailAWrite) {
    constexpr int kWriters = 4;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Prefs::Open(path_);
            const int before = engine::Log::ErrorCount();
            for (int i = 0; i < 200; ++i) Prefs::SetInt("W" + std::to_string(w), i);
            ::_exit(engine::Log::ErrorCount() - before);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in one writer";
    }
    EXPECT_TRUE(nlohmann::ordered_json::accept(ReadFile(path_))) << "the file is whole JSON";
}

// A writer killed at any instant leaves a readable file holding the value it last finished
// writing or the one it was writing. The child reports each step on a pipe.
struct Step {
    int begun;  // 1: about to write value N; 0: value N is written
    int value;
};

std::string Payload(int n) {
    // Large and of varying size, so the kills land inside writes too.
    return std::to_string(n) + ":" +
           std::string(1000 + (n * 7919) % 30000, static_cast<char>('a' + n % 26));
}

[[noreturn]] void WriteForever(const std::string& path, int fd) {
    Prefs::Open(path);
    const std::string current = Prefs::GetString("value");
    int n = std::stoi(current.substr(0, current.find(':')));
    for (;;) {
        ++n;
        Step begin{1, n};
        if (::write(fd, &begin, sizeof begin) != sizeof begin) ::_exit(3);
        Prefs::SetString("value", Payload(n));
        Step done{0, n};
        if (::write(fd, &done, sizeof done) != sizeof done) ::_exit(3);
    }
}

TEST_F(CorePrefs, AWriterKilledAtAnyInstantLeavesTheOldOrTheNewValue) {
    Prefs::Open(path_);
    Prefs::SetString("value", Payload(0));
    Prefs::OpenInMemory();
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int lastDone = 0;
    int midWrite = 0;
    constexpr int kKills = 200;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriteForever(path_, fds[1]);
        }
        ::close(fds[1]);
        Step step{};
        int begun = lastDone;
        // Wait for the first write to begin, then kill at a random instant.
        ASSERT_EQ(::read(fds[0], &step, sizeof step), static_cast<ssize_t>(sizeof step));
        begun = step.value;
        ::usleep(static_cast<useconds_t>(delayMicros(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        for (;;) {
            const ssize_t got = ::read(fds[0], &step, sizeof step);
            if (got <= 0) break;
            ASSERT_EQ(got, static_cast<ssize_t>(sizeof step));
            if (step.begun) {
                begun = step.value;
            } else {
                lastDone = step.value;
            }
        }
        ::close(fds[0]);

        SCOPED_TRACE("kill " + std::to_string(round));
        nlohmann::ordered_json stored;
        ASSERT_NO_THROW(stored = nlohmann::ordered_json::parse(ReadFile(path_)));
        ASSERT_TRUE(stored.contains("value"));
        const std::string value = stored["value"].get<std::string>();
        const bool isOld = value == Payload(lastDone);
        const bool isNew = value == Payload(begun);
        ASSERT_TRUE(isOld || isNew) << "holds " << value.substr(0, 12) << ", last written "
                                    << lastDone << ", being written " << begun;
        if (begun != lastDone) ++midWrite;
        if (isNew) lastDone = begun;
    }
    RecordProperty("kills", kKills);
    RecordProperty("kills_during_a_write", midWrite);
    std::printf("%d kills, %d of them during a write\n", kKills, midWrite);
    // The next open finds a sound store and no leftovers.
    Prefs::Open(path_);
    EXPECT_EQ(Prefs::GetString("value"), Payload(lastDone));
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
