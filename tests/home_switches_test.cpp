// The home screen's music and sound switches, on the real Home scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/AppConstants.h"
#include "framework/GameStateImage.h"
#include "shell/HomeController.h"

namespace {

// Checks the home screen's two switches by loading the shipped Home scene into a real world,
// clicking its buttons by entity name and comparing what is stored, what the controller reports
// and which sprite is drawn. Preferences live in memory, and a test that needs a stored value
// writes it before LoadHome, because the controller reads the store once at its start. A log sink
// gathers Error lines from before the world is built until after it is destroyed, and any such
// line fails the test.
class HomeSwitchesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        engine::Log::SetConsole(false);
        // Added before the world is built, so errors from its construction count too. The lambda
        // holds this fixture's pointer, which is why TearDown must remove the sink by the kept id.
        sink_ = engine::Log::AddSink([this](double, engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors_.emplace_back(text);
        });
        NewWorld();
    }
    void NewWorld() {
        // Destroys the old world before the new one is constructed; assigning alone would have
        // both alive for a moment.
        world_.reset();
        engine::WorldConfig config;
        config.assetsDir = std::string(SOARY_SOURCE_DIR) + "/assets";
        world_ = std::make_unique<engine::World>(config);
    }
    void TearDown() override {
        // The world goes while the sink still listens, so an error logged during its destruction
        // is also caught.
        world_.reset();
        engine::Log::RemoveSink(sink_);
        // The streamed message is evaluated only on failure, so front() never runs on an empty
        // list.
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }

    // Loads the Home scene as shipped and runs its first frames (start included).
    void LoadHome() {
        engine::Json json;
        std::string error;
        ASSERT_TRUE(engine::Assets::ReadJson("scenes/Home.json", json, error)) << error;
        ASSERT_NE(world_->LoadSceneFromJson("Home", json, error, "scenes/Home.json"), nullptr)
            << error;
        // The frames come before the lookup and the checks, so the controller's start has read the
        // preferences by then.
        Frames(2);
        home_ = world_->FindObjectOfType<HomeController>();
        ASSERT_NE(home_, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_->Frame();
    }
    void Click(const std::string& name) {
        engine::Entity* e = world_->FindEntity(name);
        ASSERT_NE(e, nullptr) << name;
        // Presses the button directly, without a pointer or hit test; a false return fails here
        // and not in a later check.
        ASSERT_TRUE(e->GetBehaviour<engine::Button>()->Click()) << name;
        Frames(1);
    }
    // The sprite the switch's image draws now.
    static std::string Look(const engine::Handle<Quill::GameStateImage>& button) {
        return button->image->sprite.name;
    }

    std::unique_ptr<engine::World> world_;
    HomeController* home_ = nullptr;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

// With neither key stored, both switches count as on, and loading must not write that default
// back.
TEST_F(HomeSwitchesTest, FreshInstallReadsBothOnAndKeepsTheSceneLooks) {
    LoadHome();
    EXPECT_TRUE(home_->musicEnable());
    EXPECT_TRUE(home_->soundEnable());
    EXPECT_EQ(Look(home_->btnMusic), "btn_music_on");
    EXPECT_EQ(Look(home_->btnSound), "btn_sound_on");
    EXPECT_FALSE(engine::Prefs::HasKey(AppConstants::PREF_MUSIC)) << "reading stores nothing";
}

TEST_F(HomeSwitchesTest, StoredValuesOtherThanOneReadAsOffWithoutChangingTheButtons) {
    // Only 1 means on. The values 2 and -1 tell this apart from a reading where anything but zero
    // is on.
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        // A new store and a new world for each value, so nothing from the pass before carries
        // over.
        engine::Prefs::OpenInMemory();
        NewWorld();
        engine::Prefs::SetInt(AppConstants::PREF_MUSIC, stored);
        engine::Prefs::SetInt(AppConstants::PREF_SOUND, stored);
        LoadHome();
        EXPECT_FALSE(home_->musicEnable());
        EXPECT_FALSE(home_->soundEnable());
        EXPECT_EQ(Look(home_->btnMusic), "btn_music_on") << "the scene's look until a toggle";
        EXPECT_EQ(Look(home_->btnSound), "btn_sound_on");
        // Loading leaves the odd value as it was: a stored 2 is still 2, not tidied to 0.
        EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), stored);
    }
}

// A toggle stores 0 if the value was 1, and otherwise 1, so 2 becomes 1. Computing 1 - value would
// give -1, and flipping between zero and nonzero would give 0.
TEST_F(HomeSwitchesTest, OneToggleFromAnOddStoredValueStoresOneAndTurnsOn) {
    engine::Prefs::SetInt(AppConstants::PREF_MUSIC, 2);
    engine::Prefs::SetInt(AppConstants::PREF_SOUND, 2);
    LoadHome();
    Click("HomeMusicButton");
    Click("HomeSoundButton");
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), 1);
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_SOUND), 1);
    EXPECT_TRUE(home_->musicEnable());
    EXPECT_TRUE(home_->soundEnable());
    EXPECT_EQ(Look(home_->btnMusic), "btn_music_on");
    // The sprite was already the "on" one when the scene loaded, so the index is checked as well:
    // 1 is on, 0 is off.
    EXPECT_EQ(home_->btnMusic->GetCurrentIndex(), 1);
    EXPECT_EQ(Look(home_->btnSound), "btn_sound_on");
}

// A missing key toggles as if it held 1: the first tap stores 0 and the second stores 1, with
// sprite and index following each time.
TEST_F(HomeSwitchesTest, TwoTapsFromTheDefaultStoreZeroThenOne) {
    LoadHome();
    const struct {
        const char* button;
        const char* key;
        const char* off;
        const char* on;
    } switches[] = {{"HomeMusicButton", AppConstants::PREF_MUSIC, "btn_music_off", "btn_music_on"},
                    {"HomeSoundButton", AppConstants::PREF_SOUND, "btn_sound_off", "btn_sound_on"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.button);
        // A reference to the controller's own handle, picked by key, so the checks after each
        // click look at the switch that was clicked.
        auto& button =
            std::string(s.key) == AppConstants::PREF_MUSIC ? home_->btnMusic : home_->btnSound;
        Click(s.button);
        EXPECT_EQ(engine::Prefs::GetInt(s.key), 0);
        EXPECT_EQ(Look(button), s.off);
        EXPECT_EQ(button->GetCurrentIndex(), 0);
        Click(s.button);
        EXPECT_EQ(engine::Prefs::GetInt(s.key), 1);
        EXPECT_EQ(Look(button), s.on);
        EXPECT_EQ(button->GetCurrentIndex(), 1);
    }
    EXPECT_TRUE(home_->musicEnable());
    EXPECT_TRUE(home_->soundEnable());
}

TEST_F(HomeSwitchesTest, MusicOffStopsThePlayingMusicAndMusicOnStartsNone) {
    engine::Entity* audioEntity =
        world_->Instantiate(engine::Assets::Ref<engine::Template>("AudioController"));
    ASSERT_NE(audioEntity, nullptr);
    LoadHome();
    AudioController* audio = AudioController::I();
    ASSERT_NE(audio, nullptr);
    // Music has to be playing first, or the check after the first click would pass without the
    // switch doing anything.
    audio->PlayMusic(AppConstants::MUSIC_CHICKEN_BG, 0, true);  // as a game left it
    ASSERT_TRUE(audio->GetAudioSource(AudioController::TYPE_MUSIC)->isPlaying());

    Click("HomeMusicButton");
    EXPECT_FALSE(audio->GetAudioSource(AudioController::TYPE_MUSIC)->isPlaying());
    // The second tap turns the setting back on, yet the source must stay silent.
    Click("HomeMusicButton");
    EXPECT_TRUE(home_->musicEnable());
    EXPECT_FALSE(audio->GetAudioSource(AudioController::TYPE_MUSIC)->isPlaying())
        << "the home screen starts no music";
}

// The controller's flag and the store may disagree: here the flag is true while the store holds 0.
// The tap goes by the store, so 0 becomes 1 and the switch stays on; toggling the flag instead
// would store 0 and show the off sprite.
TEST_F(HomeSwitchesTest, ASwitchChangedElsewhereLeavesTheHomeStateAndTheNextTapTogglesTheStore) {
    LoadHome();
    // A game turns music off while the home screen waits hidden behind it.
    engine::Prefs::SetInt(AppConstants::PREF_MUSIC, 0);
    // A few frames, so that a controller polling the store would show itself.
    Frames(3);
    EXPECT_TRUE(home_->musicEnable()) << "read once, at start";
    EXPECT_EQ(Look(home_->btnMusic), "btn_music_on");

    Click("HomeMusicButton");
    EXPECT_EQ(engine::Prefs::GetInt(AppConstants::PREF_MUSIC), 1) << "the stored 0 toggled";
    EXPECT_TRUE(home_->musicEnable());
    EXPECT_EQ(Look(home_->btnMusic), "btn_music_on");
}

}  // namespace
