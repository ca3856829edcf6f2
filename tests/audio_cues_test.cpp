// How cue groups pick their clips: the random modes, a group of one, and one clip per group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "audio/AudioCueSO.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {

using Mode = AudioClipsGroup::SequenceMode;

// The references carry a name and a null clip. Picking works on the list alone, so these tests
// need no sound files.
AudioClipsGroup Group(Mode mode, const std::vector<std::string>& names) {
    AudioClipsGroup g;
    g.sequenceMode = mode;
    for (const std::string& n : names) g.audioClips.push_back(AudioClipRef{n, nullptr});
    return g;
}

// With one clip, the mode that forbids immediate repeats has nothing else to choose. Five draws in
// a row check that it gives the clip again instead of searching for another or coming back empty.
TEST(AudioCues, AGroupOfOneClipYieldsItInEveryMode) {
    engine::Random::Seed(11);
    for (const Mode mode : {Mode::Random, Mode::RandomNoImmediateRepeat, Mode::Sequential}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const AudioClipsGroup g = Group(mode, {"flap"});
        for (int i = 0; i < 5; ++i) EXPECT_EQ(g.GetNextClip().name, "flap");
    }
}

TEST(AudioCues, TheRandomModesDrawEveryClipAndOnlyOneOfThemRepeats) {
    struct Case {
        Mode mode;
        bool repeats;  // whether the same clip may come twice in a row
    };
    for (const Case c : {Case{Mode::Random, true}, Case{Mode::RandomNoImmediateRepeat, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Seeded anew for each mode, so the draws are the same on every run and do not depend on
        // what ran before.
        engine::Random::Seed(5);
        std::set<int> firsts;
        // Every run makes a new group, so this looks only at first picks, before there is a
        // previous clip to avoid. It would show a mode that wrongly treats some index as already
        // played, since that index would never come first.
        for (int run = 0; run < 60; ++run)
            firsts.insert(Group(c.mode, {"a", "b", "c"}).NextIndex(3));
        EXPECT_EQ(firsts, (std::set<int>{0, 1, 2})) << "the first pick may be any clip";

        // The group is const, yet each pick moves it on, so its position is state that changes
        // even through a const reference.
        const AudioClipsGroup g = Group(c.mode, {"a", "b", "c"});
        std::set<int> seen;
        int repeats = 0;
        // One pick is taken ahead of the loop so that the first comparison already has a real
        // predecessor.
        int last = g.NextIndex(3);
        for (int i = 0; i < 300; ++i) {
            const int next = g.NextIndex(3);
            ASSERT_GE(next, 0);
            ASSERT_LT(next, 3);
            seen.insert(next);
            repeats += next == last ? 1 : 0;
            last = next;
        }
        EXPECT_EQ(seen.size(), 3u);
        if (c.repeats) {
            // With three equally likely clips, about 100 of 300 picks match the one before; the
            // limit of 50 leaves a wide margin.
            EXPECT_GT(repeats, 50) << "about a third of the picks repeat";
        } else {
            EXPECT_EQ(repeats, 0);
        }
    }
}

// The middle group has one clip and so gives it both times, while the sequential groups on either
// side move on from s0 to s1 and from t0 to t1.
TEST(AudioCues, OneClipPerGroupInGroupOrderEachGroupAdvancingOnce) {
    AudioCueSO cues;
    cues._audioClipGroups.push_back(Group(Mode::Sequential, {"s0", "s1", "s2"}));
    cues._audioClipGroups.push_back(Group(Mode::RandomNoImmediateRepeat, {"only"}));
    cues._audioClipGroups.push_back(Group(Mode::Sequential, {"t0", "t1"}));
    std::vector<std::string> first, second;
    for (const AudioClipRef& r : cues.GetClips()) first.push_back(r.name);
    // The second call continues where the first left off. Were a group advanced twice per call, s2
    // would appear here in place of s1.
    for (const AudioClipRef& r : cues.GetClips()) second.push_back(r.name);
    EXPECT_EQ(first, (std::vector<std::string>{"s0", "only", "t0"}));
    EXPECT_EQ(second, (std::vector<std::string>{"s1", "only", "t1"}));
    // With an index, GetClips returns the group's list and picks nothing. Three is also the number
    // of groups, so the next line adds the check that tells the two forms apart.
    EXPECT_EQ(cues.GetClips(0).size(), 3u) << "a group's whole clip list";
    EXPECT_EQ(cues.GetClips(2)[1].name, "t1");
}

// A bad clip address is the caller's error: one error line, nothing plays, nothing breaks.
TEST(AudioCues, ABadClipAddressIsLoggedAndPlaysNothing) {
    engine::Prefs::OpenInMemory();
    engine::Log::SetConsole(false);
    std::vector<std::string> errors;
    const int sink =
        engine::Log::AddSink([&](double, engine::LogLevel level, std::string_view text) {
            // Only errors are kept, so lines of other levels do not disturb the count of one per
            // bad address.
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    engine::WorldConfig config;
    config.headless = true;
    config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
    {
        // The inner scope ends the world before the log sink is taken away.
        engine::World world(config);
        ASSERT_NE(world.Instantiate(engine::Assets::Ref<engine::Template>("AudioController")),
                  nullptr);
        world.Frame();
        AudioController* audio = AudioController::I();
        ASSERT_NE(audio, nullptr);
        struct Address {
            int group, sound;
        };
        // Each index is tried below zero and beyond the end. The first group has three clips, so
        // sound 3 is the first one past it and sound 2, played further down, is the last valid
        // one.
        const Address bad[] = {{-1, 0}, {99, 0}, {0, -1}, {0, 3}};
        for (const Address& a : bad) {
            SCOPED_TRACE(std::to_string(a.group) + "/" + std::to_string(a.sound));
            errors.clear();
            audio->PlaySfx(a.group, a.sound, false);
            ASSERT_EQ(errors.size(), 1u);
            // The cue type in the message is 2, the same number as the source that plays sound
            // effects below.
            EXPECT_EQ(errors[0], "AudioController: no clip " + std::to_string(a.sound) +
                                     " in group " + std::to_string(a.group) + " of cue type 2");
        }
        // The sources are numbered 0 to 2. All three must stay silent, and the numbers on either
        // side of that range give null.
        for (int type = 0; type < 3; ++type) EXPECT_FALSE(audio->GetAudioSource(type)->isPlaying());
        EXPECT_EQ(audio->GetAudioSource(-1), nullptr);
        EXPECT_EQ(audio->GetAudioSource(3), nullptr);
        errors.clear();
        audio->PlaySfx(0, 2, false);  // the last clip of the first group is fine
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(audio->GetAudioSource(2)->isPlaying());
    }
    engine::Log::RemoveSink(sink);
}

// Each text has one mistake, and the expected message is the file's path, the place inside the
// JSON and what belongs there. For an unknown key it also lists the known ones, so adding a key to
// the format changes these messages.
TEST(AudioCues, ABadCueSetFileNamesTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;  // after "<file>: "
    };
    const Case cases[] = {
        {"[1]", "/: expected a cue set object"},
        {R"({"looping": 1})", "/looping: expected true or false"},
        {R"({"volume": 1})",
         "/volume: unknown key of a cue set (known: looping, _audioClipGroups)"},
        {R"({"_audioClipGroups": {}})", "/_audioClipGroups: expected an array of cue groups"},
        {R"({"_audioClipGroups": [3]})", "/_audioClipGroups/0: expected a cue group object"},
        {R"({"_audioClipGroups": [{"sequenceMode": 3}]})",
         "/_audioClipGroups/0/sequenceMode: expected 0 (Random), 1 (RandomNoImmediateRepeat) or 2 "
         "(Sequential)"},
        {R"({"_audioClipGroups": [{"audioClips": "flap"}]})",
         "/_audioClipGroups/0/audioClips: expected an array of clip names"},
        {R"({"_audioClipGroups": [{"audioClips": [1]}]})",
         "/_audioClipGroups/0/audioClips/0: expected a clip name"},
        {R"({"_audioClipGroups": [{"pitch": 1}]})",
         "/_audioClipGroups/0/pitch: unknown key of a cue group (known: sequenceMode, audioClips)"},
    };
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("soary_cues_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "audio");
    // The asset root is shared by the whole process. It is remembered here and put back at the
    // end, so that later tests find the real assets.
    const std::string root = engine::Assets::Root();
    engine::Assets::SetRoot(dir.string());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each row, Bad0, Bad1 and so on, so no row can meet the file of an earlier
        // one.
        const std::string name = "Bad" + std::to_string(n++);
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the load below reads it.
        std::ofstream(dir / "audio" / (name + ".json")) << c.text;
        std::string error;
        EXPECT_EQ(engine::Assets::Load(typeid(AudioCueSO), name, error), nullptr);
        // The whole message is compared, not a part of it, so any change of wording has to be made
        // here too.
        EXPECT_EQ(error, engine::Assets::PathOf("audio/" + name + ".json") + ": " + c.error);
    }
    engine::Assets::SetRoot(root);
    std::filesystem::remove_all(dir);
}

}  // namespace
