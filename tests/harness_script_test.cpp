// The harness script: what parses, and what a bad line reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "tests/harness_support.h"

namespace {

using Kind = ScriptCommand::Kind;

// Feeds script text to ParseScript and checks the commands it yields or the error it reports, then
// checks through the binary that such an error stops a run before it writes anything. In the
// parsing tests the name s.txt is no real file; it only has to reappear at the front of messages.
// Line numbers count blank and comment lines too, so they match what an editor shows.
TEST(HarnessScript, EveryCommandParses) {
    // The text also mixes in what the parser tolerates: indentation, repeated and trailing spaces,
    // a carriage return before the line end, a time in exponent form, and two commands at the same
    // time.
    std::istringstream in(
        "# a comment line\n"
        "\n"
        "0 tap\n"
        "  0.5   click   Play Button  \n"
        "1 drag -1.5\n"
        "  # an indented comment\n"
        "1.25 pause\n"
        "2 resume\r\n"
        "2 back\n"
        "3e0 shake\n"
        "4 click Score #1\n"
        "10 quit\n");
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(ParseScript(in, "s.txt", cmds, error)) << error;
    // Twelve lines less two comments and one blank leave nine; the assertion also guards the
    // indexing below.
    ASSERT_EQ(cmds.size(), 9u);
    EXPECT_EQ(cmds[0].kind, Kind::Tap);
    EXPECT_EQ(cmds[0].line, 3);
    EXPECT_EQ(cmds[1].kind, Kind::Click);
    EXPECT_EQ(cmds[1].name, "Play Button");  // the rest of the line, spaces inside kept
    EXPECT_EQ(cmds[1].seconds, 0.5);
    EXPECT_EQ(cmds[2].kind, Kind::Drag);
    EXPECT_EQ(cmds[2].items, -1.5f);
    EXPECT_EQ(cmds[3].kind, Kind::Pause);
    EXPECT_EQ(cmds[3].seconds, 1.25);
    EXPECT_EQ(cmds[4].kind, Kind::Resume);
    EXPECT_EQ(cmds[5].kind, Kind::Back);
    EXPECT_EQ(cmds[6].kind, Kind::Shake);
    EXPECT_EQ(cmds[6].seconds, 3.0);
    EXPECT_EQ(cmds[7].name, "Score #1");  // the rest of the line, # included
    EXPECT_EQ(cmds[8].kind, Kind::Quit);
    EXPECT_EQ(cmds[8].line, 12);
}

// A whole script and the text its error must begin with.
struct BadScript {
    const char* text;
    const char* error;
};

TEST(HarnessScript, ABadLineNamesTheFileTheLineAndWhatWasExpected) {
    // A # starts a comment only at the beginning of a line: after pause it is unexpected text, and
    // after click it belongs to the name. Command names are case-sensitive. The drag cases
    // separate two failures: 1e39 is a valid double outside -1000 to 1000 and gets the range
    // message, while 1e999 overflows a double and is reported as no number at all.
    const BadScript cases[] = {
        {"tap\n",
         "s.txt:1: expected a time in seconds (a number >= 0) at the start of the line, got "
         "\"tap\""},
        {"0 tap\n-1 tap\n",
         "s.txt:2: expected a time in seconds (a number >= 0) at the start of the line, got "
         "\"-1\""},
        {"\n# c\n1s tap\n",
         "s.txt:3: expected a time in seconds (a number >= 0) at the start of the line, got "
         "\"1s\""},
        {"1\n",
         "s.txt:1: expected a command after the time: tap, click, drag, pause, resume, back, shake "
         "or quit"},
        {"1 jump\n",
         "s.txt:1: unknown command \"jump\": expected tap, click, drag, pause, resume, back, shake "
         "or quit"},
        {"1 TAP\n", "s.txt:1: unknown command \"TAP\""},
        {"1 click\n", "s.txt:1: expected an entity name after click"},
        {"1 pause # comment\n", "s.txt:1: expected nothing after pause, got \"# comment\""},
        {"1 drag\n", "s.txt:1: expected a number of items after drag"},
        {"1 drag left\n", "s.txt:1: expected a number of items after drag, got \"left\""},
        {"1 drag 1 2\n", "s.txt:1: expected nothing after drag 1, got \"2\""},
        {"1 tap twice\n", "s.txt:1: expected nothing after tap, got \"twice\""},
        {"1 quit now\n", "s.txt:1: expected nothing after quit, got \"now\""},
        {"nan tap\n", "s.txt:1: expected a time in seconds"},
        {"1 drag 1e39\n",
         "s.txt:1: expected a number of items from -1000 to 1000 after drag, got 1e39"},
        {"1 drag -1001\n", "s.txt:1: expected a number of items from -1000 to 1000 after drag"},
        {"1 drag 1e999\n", "s.txt:1: expected a number of items after drag, got \"1e999\""},
    };
    for (const auto& c : cases) {
        // Stream, commands and error are new for each case, so nothing left from the previous one
        // can satisfy the checks.
        std::istringstream in(c.text);
        std::vector<ScriptCommand> cmds;
        std::string error;
        EXPECT_FALSE(ParseScript(in, "s.txt", cmds, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

TEST(HarnessScript, ABadScriptStopsTheRunBeforeTheFirstFrame) {
    const std::string dir = harness::MakeTempDir("script");
    const std::string script = dir + "/bad.txt";
    harness::WriteFile(script, "0.5 tap\n\n2 click\n3 quit\n");
    const auto r =
        harness::RunSoary({"--headless", "--script", script, "--log", dir + "/log.txt",
                           "--dump-state", dir + "/state.json", "--data-dir", dir + "/data"});
    EXPECT_EQ(r.status, 2);
    // Compared as a whole: a script error prints just this line, without the usage text that
    // follows a bad option.
    EXPECT_EQ(r.err, script + ":3: expected an entity name after click\n");
    // Nothing ran: no log, no state, no preference store.
    EXPECT_FALSE(harness::FileExists(dir + "/log.txt"));
    EXPECT_FALSE(harness::FileExists(dir + "/state.json"));
    EXPECT_FALSE(harness::FileExists(dir + "/data"));

    const auto missing = harness::RunSoary({"--headless", "--script", dir + "/none.txt"});
    EXPECT_EQ(missing.status, 2);
    // Only the beginning is compared, so the wording after it is left open.
    EXPECT_EQ(missing.err.rfind(dir + "/none.txt: cannot be read", 0), 0u) << missing.err;
    // A folder is not a script.
    const auto folder = harness::RunSoary({"--headless", "--script", dir});
    // On Linux, opening a folder for reading can succeed and fail only at the first read, so a
    // folder needs a check of its own.
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, dir + ": cannot be read: not a regular file\n");
    // This test has no fixture, so it removes its folder itself.
    std::filesystem::remove_all(dir);
}

}  // namespace
