// The command line: values, errors, the date, and what the binary does with bad ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/AppOptions.h"
#include "app/Modules.h"
#include "tests/harness_support.h"

namespace {

// Checks option handling at two levels: ParseCommandLine and ParseIsoDate are called in process,
// then the real binary is run to see its exit status and messages. Error texts are compared by
// their beginning, so an expected text may stop before the quoted value. The last test installs
// the modules first, because the hooks they set decide which options it can expect to be refused.
TEST(HarnessOptions, EveryOptionIsRead) {
    AppOptions o;
    std::string error;
    // --seed=42 uses the joined form, while the other values follow as separate arguments, so both
    // spellings are covered. --headless and --autoplay take no value and must not swallow the
    // argument after them.
    ASSERT_TRUE(ParseCommandLine({"--headless",
                                  "--scene",
                                  "Home",
                                  "--frames",
                                  "30",
                                  "--script",
                                  "s.txt",
                                  "--autoplay",
                                  "--seed=42",
                                  "--date",
                                  "2026-03-04T05:06:07",
                                  "--data-dir",
                                  "d",
                                  "--services",
                                  "sv.json",
                                  "--log",
                                  "l.txt",
                                  "--events",
                                  "e.jsonl",
                                  "--dump-state",
                                  "st.json",
                                  "--screenshot",
                                  "shot.png"},
                                 o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.scene, "Home");
    EXPECT_EQ(o.frames, 30);
    // A run length given in frames leaves seconds unset, as the two exclude each other.
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.seed, 42u);
    std::time_t date = 0;
    ASSERT_TRUE(ParseIsoDate("2026-03-04T05:06:07", date));
    // The expected date comes from ParseIsoDate and not from a constant, because a time without a
    // zone depends on the local zone of the machine.
    EXPECT_EQ(o.date, date);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.services, "sv.json");
    EXPECT_EQ(o.log, "l.txt");
    EXPECT_EQ(o.events, "e.jsonl");
    EXPECT_EQ(o.dumpState, "st.json");
    EXPECT_EQ(o.screenshot, "shot.png");

    // A fresh object shows the defaults: headless must stay false when it is not asked for.
    AppOptions s;
    ASSERT_TRUE(ParseCommandLine({"--seconds", "2.5"}, s, error));
    EXPECT_EQ(s.seconds, 2.5);
    EXPECT_FALSE(s.headless);
}

// A rejected command line and the text its error must begin with.
struct BadLine {
    std::vector<std::string> args;
    const char* error;
};

TEST(HarnessOptions, BadArgumentsAreNamed) {
    // The number cases probe different limits: 1000001 is just past the range, 1e30 is finite but
    // far outside it, 1e999 overflows a double, and the long seed does not fit in 64 bits.
    // February 30 has the right form but is no real day. An empty value after --log= counts as
    // given but bad, which is a different error from a missing one.
    const BadLine cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"-x"}, "unknown option -x"},
        {{"Home"}, "unexpected argument \"Home\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scene"}, "--scene expects a scene name"},
        {{"--seconds", "ten"},
         "--seconds expects a number of seconds from 0 to 1000000, got \"ten\""},
        {{"--seconds", "-1"},
         "--seconds expects a number of seconds from 0 to 1000000, got \"-1\""},
        {{"--seconds", "inf"},
         "--seconds expects a number of seconds from 0 to 1000000, got \"inf\""},
        {{"--seconds", "1e30"},
         "--seconds expects a number of seconds from 0 to 1000000, got \"1e30\""},
        {{"--seconds", "1000001"}, "--seconds expects a number of seconds from 0 to 1000000"},
        {{"--seconds", "1e999"}, "--seconds expects a number of seconds from 0 to 1000000"},
        {{"--frames", "1.5"}, "--frames expects a whole number of frames >= 0, got \"1.5\""},
        {{"--frames", "-3"}, "--frames expects a whole number of frames >= 0, got \"-3\""},
        {{"--seed", "0x10"}, "--seed expects a whole number >= 0, got \"0x10\""},
        {{"--seed", "99999999999999999999999"}, "--seed expects a whole number >= 0"},
        {{"--date", "yesterday"}, "--date expects an ISO 8601 date and time"},
        {{"--date", "2026-02-30"}, "--date expects an ISO 8601 date and time"},
        {{"--log="}, "--log expects a file name, got \"\""},
        {{"--seconds", "1", "--frames", "2"}, "--seconds and --frames cannot be used together"},
    };
    for (const auto& c : cases) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.error;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the error begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(HarnessOptions, DatesAreLocalUnlessZoned) {
    std::time_t local = 0, utc = 0, plusTwo = 0, dateOnly = 0, noSeconds = 0;
    ASSERT_TRUE(ParseIsoDate("2026-01-01T12:00:00", local));
    // Fixes the default date of headless runs at noon local time on 1 January 2026.
    EXPECT_EQ(local, DefaultHeadlessDate());
    // Copied at once, because localtime returns a pointer to shared storage that a later call may
    // overwrite.
    std::tm tm = *std::localtime(&local);
    // tm_year counts from 1900, so 126 is 2026.
    EXPECT_EQ(tm.tm_year, 126);
    EXPECT_EQ(tm.tm_hour, 12);
    ASSERT_TRUE(ParseIsoDate("2026-01-01T12:00:00Z", utc));
    EXPECT_EQ(utc, 1767268800);
    ASSERT_TRUE(ParseIsoDate("2026-01-01T14:00:00+02:00", plusTwo));
    // 14:00 at two hours ahead of UTC is 12:00 UTC, so the offset is subtracted.
    EXPECT_EQ(plusTwo, utc);
    ASSERT_TRUE(ParseIsoDate("2026-01-01", dateOnly));
    // A date alone means local midnight, 43200 seconds before noon.
    EXPECT_EQ(local - dateOnly, 12 * 3600);
    ASSERT_TRUE(ParseIsoDate("2026-01-01T12:00", noSeconds));
    EXPECT_EQ(noSeconds, local);
    // Month and day need two digits and must exist in the calendar, the hour must be in range, an
    // offset needs its full form, and text after the time is refused.
    for (const char* bad : {"2026-1-01", "2026-13-01", "2026-04-31", "2026-01-01T25:00",
                            "2026-01-01T12:00:00+5", "2026-01-01T12:00:00 extra", ""}) {
        std::time_t t = 0;
        EXPECT_FALSE(ParseIsoDate(bad, t)) << bad;
    }
}

TEST(HarnessOptions, TheBinaryPrintsUsageAndExits2OnBadArguments) {
    // One case each for an unknown option, a bad value and a stray argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--fly"}, {"--frames", "many"}, {"stray"}}) {
        const auto r = harness::RunSoary(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("soary: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: soary [--headless]"), std::string::npos) << r.err;
    }
    const auto help = harness::RunSoary({"--help"});
    // Help that was asked for goes to stdout with status 0, whereas the usage text after an error
    // goes to stderr with status 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dump-state FILE"), std::string::npos);
}

// What the installed modules provide decides whether these options can work yet.
TEST(HarnessOptions, OptionsWithoutTheirPartSaySoAndFail) {
    {
        // This world exists just to let InstallModules set the hooks; it ends with the block, and
        // the hooks are read afterwards.
        engine::World world(
            engine::WorldConfig{.headless = true, .assetsDir = harness::FixtureAssets()});
        InstallModules(world, AppOptions{});
    }
    struct Case {
        bool available;
        std::vector<std::string> args;
        const char* message;
    };
    // The hooks are turned into plain booleans here, so the answers survive the ResetAppHooks call
    // below. Resetting first would lose what the modules had installed.
    const Case cases[] = {
        {static_cast<bool>(GetServicesLoader()),
         {"--services", "none.json"},
         "--services is not available yet"},
        {static_cast<bool>(GetAutoplayFactory()),
         {"--autoplay"},
         "--autoplay is not available yet"},
        {static_cast<bool>(GetScreenshotFunction()),
         {"--screenshot", "x.png"},
         "--screenshot is not available yet"},
    };
    ResetAppHooks();
    int checked = 0;
    for (const auto& c : cases) {
        // An installed part accepts its option, so the refusal cannot be expected.
        if (c.available) continue;
        std::vector<std::string> args = {"--headless", "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = harness::RunSoary(args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        ++checked;
    }
    // With no case left to run, the test reports itself as skipped, so that it does not pass
    // without having checked anything.
    if (checked == 0) GTEST_SKIP() << "every optional part is installed";
}

}  // namespace
