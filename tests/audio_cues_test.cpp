// How cue groups pick their clips: the random modes, a group of one, and one clip per group.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/AudioCueSO.h"
#include "engine/core/Random.h"

namespace {

using Mode = AudioClipsGroup::SequenceMode;

AudioClipsGroup Group(Mode mode, const std::vector<std::string>& names) {
    AudioClipsGroup g;
    g.sequenceMode = mode;
    for (const std::string& n : names) g.audioClips.push_back(AudioClipRef{n, nullptr});
    return g;
}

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
        engine::Random::Seed(5);
        std::set<int> firsts;
        for (int run = 0; run < 60; ++run)
            firsts.insert(Group(c.mode, {"a", "b", "c"}).NextIndex(3));
        EXPECT_EQ(firsts, (std::set<int>{0, 1, 2})) << "the first pick may be any clip";

        const AudioClipsGroup g = Group(c.mode, {"a", "b", "c"});
        std::set<int> seen;
        int repeats = 0;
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
            EXPECT_GT(repeats, 50) << "about a third of the picks repeat";
        } else {
            EXPECT_EQ(repeats, 0);
        }
    }
}

TEST(AudioCues, OneClipPerGroupInGroupOrderEachGroupAdvancingOnce) {
    AudioCueSO cues;
    cues._audioClipGroups.push_back(Group(Mode::Sequential, {"s0", "s1", "s2"}));
    cues._audioClipGroups.push_back(Group(Mode::RandomNoImmediateRepeat, {"only"}));
    cues._audioClipGroups.push_back(Group(Mode::Sequential, {"t0", "t1"}));
    std::vector<std::string> first, second;
    for (const AudioClipRef& r : cues.GetClips()) first.push_back(r.name);
    for (const AudioClipRef& r : cues.GetClips()) second.push_back(r.name);
    EXPECT_EQ(first, (std::vector<std::string>{"s0", "only", "t0"}));
    EXPECT_EQ(second, (std::vector<std::string>{"s1", "only", "t1"}));
    EXPECT_EQ(cues.GetClips(0).size(), 3u) << "a group's whole clip list";
    EXPECT_EQ(cues.GetClips(2)[1].name, "t1");
}

}  // namespace
