// The log and the events record: line formats, sinks and listeners, the clock they stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/harness_support.h"

namespace {

using engine::EventLog;
using engine::Json;
using engine::Log;
using engine::LogLevel;

// Writes through the log and the event record and compares the resulting files byte for byte,
// while sinks and listeners collect the same entries in memory. Both are static and outlive a
// test, so TearDown() closes their files and turns the console back on before it removes the
// directory. Timestamps come from the running world, and read zero when there is none, which is
// why some tests create a world in an inner scope.
class CoreLog : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = harness::MakeTempDir("log");
        Log::SetConsole(false);
    }
    void TearDown() override {
        // Also runs after tests that opened neither file, so closing must accept that nothing is
        // open.
        Log::CloseFile();
        EventLog::CloseFile();
        Log::SetConsole(true);
        std::filesystem::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(CoreLog, FileLinesCarryTheRealClockTheLevelAndTheText) {
    const std::string path = dir_ + "/log.txt";
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("before any world");
    {
        engine::World world(engine::WorldConfig{.headless = true, .assetsDir = dir_});
        for (int i = 0; i < 3; ++i) world.Frame();
        // Six frames of 1/60 s make the expected 0.100; a stamp in game time would stop at 0.050,
        // after the first three.
        world.SetTimeScale(0.0f);  // the log follows real time, not game time
        for (int i = 0; i < 3; ++i) world.Frame();
        Log::Error("six frames in");
        Log::Info("with spaces  and: colons");
    }
    Log::CloseFile();
    Log::Info("not written");
    EXPECT_EQ(harness::ReadFile(path),
              "0.000 I before any world\n"
              "0.100 E six frames in\n"
              "0.100 I with spaces  and: colons\n");
}

TEST_F(CoreLog, SinksGetEveryLineUntilRemovedAndErrorsAreCounted) {
    std::vector<std::pair<LogLevel, std::string>> seen;
    const int id = Log::AddSink([&](double seconds, LogLevel level, std::string_view text) {
        EXPECT_EQ(seconds, 0.0);
        seen.emplace_back(level, std::string(text));
    });
    // The count runs on across tests, so only the difference is compared. It rises by three, for
    // "two", "three" and "four": removing the sink stops delivery but not counting.
    const int errors = Log::ErrorCount();
    Log::Info("one");
    Log::Error("two");
    Log::Write(LogLevel::Error, "three");
    Log::RemoveSink(id);
    Log::Error("four");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogLevel::Info, std::string("one")));
    EXPECT_EQ(seen[2], std::make_pair(LogLevel::Error, std::string("three")));
    EXPECT_EQ(Log::ErrorCount(), errors + 3);
}

TEST_F(CoreLog, AnUnwritableLogFileIsRefused) {
    // The missing parent directories are not created; opening reports failure instead.
    EXPECT_FALSE(Log::OpenFile(dir_ + "/no/such/dir/log.txt"));
    EXPECT_FALSE(EventLog::OpenFile(dir_ + "/no/such/dir/events.jsonl"));
}

TEST_F(CoreLog, EventRecordsAreJsonLinesInOrderWithTheTimeFirst) {
    const std::string path = dir_ + "/events.jsonl";
    ASSERT_TRUE(EventLog::OpenFile(path));
    std::vector<Json> heard;
    const int id = EventLog::AddListener([&](const Json& record) { heard.push_back(record); });
    EventLog::Record("host", "onBackClick");
    {
        engine::World world(engine::WorldConfig{.headless = true, .assetsDir = dir_});
        for (int i = 0; i < 7; ++i) world.Frame();  // 7/60 s: rounded to the millisecond
        Json fields = Json::object();
        fields["event"] = "level_start";
        fields["params"] = Json::array({Json::array({"level", "int", 3})});
        fields["t"] = 99;  // the record's own keys cannot be overridden
        EventLog::Record("analytics", "LogEvent", fields);
    }
    EventLog::RemoveListener(id);
    // With the world gone the time is 0.0 again, and with the listener removed this record reaches
    // the file alone: three lines written, two heard.
    EventLog::Record("audio", "Play");
    EventLog::CloseFile();
    EXPECT_EQ(harness::ReadFile(path),
              "{\"t\":0.0,\"sdk\":\"host\",\"call\":\"onBackClick\"}\n"
              "{\"t\":0.117,\"sdk\":\"analytics\",\"call\":\"LogEvent\",\"event\":\"level_start\","
              "\"params\":[[\"level\",\"int\",3]]}\n"
              "{\"t\":0.0,\"sdk\":\"audio\",\"call\":\"Play\"}\n");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1]["event"], "level_start");
    EXPECT_EQ(heard[1]["t"], 0.117);
}

}  // namespace
