// The stored music and sound switches, read and toggled by the bird game.
#include "engine/core/Prefs.h"
#include "framework/AppConstants.h"
#include "framework/AudioSwitch.h"
#include "tests/bird_fixture.h"

// Reads and flips the stored music and sound switches, first directly and then through the bird
// game. A switch is a stored integer that counts as on only when it is 1, and as on when nothing
// is stored. The game reads both switches when it validates its audio settings, sets its buttons
// from them and starts or stops the background clip. The scene tests watch the event log for the
// audio calls that result.
TEST(AudioSwitchTest, OnExactlyWhenOneAndTogglesToZeroOrOne) {
    engine::Prefs::OpenInMemory();
    EXPECT_TRUE(Quill::AudioSwitch::Read("PREF_MUSIC"));  // fresh install: on
    EXPECT_TRUE(Quill::AudioSwitch::Read("PREF_SOUND"));
    // 2 and -1 read as off, so toggling either stores 1. Flipping works on the on or off reading
    // and not on the number.
    const std::pair<int, bool> stored[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [value, on] : stored) {
        engine::Prefs::SetInt("PREF_MUSIC", value);
        EXPECT_EQ(Quill::AudioSwitch::Read("PREF_MUSIC"), on) << value;
        const bool now = Quill::AudioSwitch::Toggle("PREF_MUSIC");
        EXPECT_EQ(now, !on) << value;
        EXPECT_EQ(engine::Prefs::GetInt("PREF_MUSIC"), on ? 0 : 1) << value;
    }
}

class BirdSwitchesTest : public testing_support::BirdSceneFixture {};

TEST_F(BirdSwitchesTest, MusicOffAtEntryStopsTheMusicAndTheButtonsShowTheStoredState) {
    engine::Prefs::OpenInMemory();
    std::vector<std::string> calls;
    int listener = engine::EventLog::AddListener([&](const engine::Json& r) {
        // The clip is read only for audio records, since records of other kinds need not have one.
        if (r["sdk"] == "audio")
            calls.push_back(r["call"].get<std::string>() + " " + r["clip"].get<std::string>());
    });
    // Open() reopens an empty store; set the switches through the fixture's world instead.
    auto& g = Open();
    engine::Prefs::SetInt(AppConstants::PREF_MUSIC, 0);
    engine::Prefs::SetInt(AppConstants::PREF_SOUND, 2);
    // Drops whatever the scene logged while opening, so the list holds only what the validation
    // causes.
    calls.clear();
    g.ValidateSettingAudio();
    EXPECT_FALSE(g.musicEnable());
    EXPECT_FALSE(g.soundEnable());
    EXPECT_EQ(g.btnMusic->GetCurrentIndex(), 0);
    EXPECT_EQ(g.btnSound->GetCurrentIndex(), 0);
    EXPECT_EQ(g.btnMusic->image->sprite.name, "btn_music_off");
    // Comparing the whole list also proves that music is stopped just once and that nothing else
    // is played.
    EXPECT_EQ(calls, std::vector<std::string>{"stop music_bg"});
    // Music on again restarts the background clip; sound from 2 toggles to 1.
    calls.clear();
    g.OnToggleMusic();
    g.OnToggleSound();
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), 1);
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_SOUND), 1);
    EXPECT_TRUE(g.soundEnable());
    EXPECT_EQ(g.btnSound->GetCurrentIndex(), 1);
    EXPECT_EQ(calls, std::vector<std::string>{"play music_bg"});
    // The listener refers to the local list, so it has to go before that list does.
    engine::EventLog::RemoveListener(listener);
}

TEST_F(BirdSwitchesTest, WithSoundOffFlapsAreSilent) {
    auto& g = Open();
    // Stored as 1 first, so the toggle below is certain to switch sound off.
    engine::Prefs::SetInt(AppConstants::PREF_SOUND, 1);
    g.OnToggleSound();
    ASSERT_FALSE(g.soundEnable());
    int flaps = 0;
    int listener = engine::EventLog::AddListener([&](const engine::Json& r) {
        if (r["sdk"] == "audio" && r["clip"] == "flap") ++flaps;
    });
    g.TapToPlay();
    Frames(10);
    g.TapToPlay();
    EXPECT_EQ(flaps, 0);
    // The same tap with sound on logs one flap, which shows that the zero above came from the
    // switch and not from taps or records that failed to arrive.
    g.OnToggleSound();
    g.TapToPlay();
    EXPECT_EQ(flaps, 1);
    engine::EventLog::RemoveListener(listener);
}
