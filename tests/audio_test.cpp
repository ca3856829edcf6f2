// Audio sources: plays and stops reach the events record (silent under the dummy driver),
// play restarts, clips end by themselves, scene files name clips.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/EventLog.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of SECONDS of a quiet tone.
void WriteWav(const std::filesystem::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    // Half a second gives 11025 samples and, at two bytes each, 22050 bytes of sound.
    const std::uint32_t samples = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the number's bytes as they lie in memory. WAV fields are little-endian, so this
    // relies on a host with that byte order.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: 36 bytes of header plus the samples, 22086 for
    // the half-second clip.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: uncompressed PCM, one channel, the sample rate, bytes per
    // second, bytes per sample frame and bits per sample. The order is fixed by the format.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // The sign flips every 25 samples, so one wave takes 50 and the tone is a square wave of 22050
    // / 50 = 441 Hz.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>((i / 25) % 2 ? 800 : -800));
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the audio module is installed, since SDL reads the variable when it opens its
        // audio.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        root = std::filesystem::temp_directory_path() /
               ("soary_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The sound files are written before the world is made with this folder as its assets, so
        // the clips are there as soon as a test asks for them.
        std::filesystem::create_directories(root / "sounds");
        WriteWav(root / "sounds" / "flap.wav", 0.5);
        WriteWav(root / "sounds" / "music.wav", 1.0);
        WorldConfig config;
        config.assetsDir = root.string();
        world = std::make_unique<World>(config);
        audio = &AudioModule::Install(*world);
        // Keeps only the audio records, so whatever else the world logs does not shift the counts.
        listener = EventLog::AddListener([this](const Json& r) {
            if (r["sdk"] == "audio") records.push_back(r);
        });
    }
    // The listener goes first, as it writes into this fixture and must not be called while the
    // world shuts down. The files go last, when no world is left to use them.
    void TearDown() override {
        EventLog::RemoveListener(listener);
        world.reset();
        std::filesystem::remove_all(root);
    }
    AudioSource* Source(const std::string& name, const std::string& clip, bool loop) {
        auto* s = world->CreateEntity(name)->AddBehaviour<AudioSource>();
        s->SetClip(Assets::Ref<AudioClip>(clip));
        s->SetLoop(loop);
        return s;
    }
    void Seconds(double s) {
        // Rounded rather than cut off, so a product just below a whole number does not lose a
        // frame. 0.3 s is 18 frames.
        for (int i = 0; i < static_cast<int>(std::lround(s * 60.0)); ++i) world->Frame();
    }
    // "play music loop Music" for each audio record.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (auto& r : records) {
            out.push_back(r["call"].get<std::string>() + " " + r["clip"].get<std::string>() +
                          (r["loop"].get<bool>() ? " loop " : " once ") +
                          r["source"].get<std::string>());
        }
        return out;
    }

    std::filesystem::path root;
    std::unique_ptr<World> world;
    AudioModule* audio = nullptr;
    int listener = 0;
    std::vector<Json> records;
};

// Silent does not mean closed: the mixer still opens under the dummy driver, so clips are really
// decoded and get their length from the file.
TEST_F(AudioTest, TheDummyDriverRunsSilentWithTheMixerOpen) {
    EXPECT_TRUE(audio->silent());
    EXPECT_TRUE(audio->open());
    auto clip = Assets::Get<AudioClip>("flap");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->chunk);
    EXPECT_NEAR(clip->length, 0.5, 0.01);
}

// Three seconds are three rounds of the one-second clip, so only looping keeps the source playing.
TEST_F(AudioTest, PlaysAndStopsAreRecordedWithClipLoopAndSource) {
    AudioSource* music = Source("Music", "music", true);
    music->Play();
    Seconds(3.0);
    EXPECT_TRUE(music->isPlaying()) << "a loop plays on";
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    music->Stop();  // stopping a stopped source changes nothing
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"play music loop Music", "stop music loop Music"}));
    ASSERT_EQ(records.size(), 2u);
    // The record is compared as text, which fixes the order of its keys and the form of its
    // numbers. The time is 0.0 because no frame ran before Play.
    EXPECT_EQ(
        records[0].dump(),
        R"({"t":0.0,"sdk":"audio","call":"play","clip":"music","loop":true,"source":"Music"})");
    // 180 frames after the start, by the world's own clock and not the wall clock.
    EXPECT_DOUBLE_EQ(records[1]["t"].get<double>(), 3.0);
}

// Without a restart the half-second clip would be over after 0.6 s. With it, the second check is
// 0.3 s into the new run and the last one 0.55 s, just past the end.
TEST_F(AudioTest, PlayRestartsAPlayingClip) {
    AudioSource* flap = Source("Bird", "flap", false);
    flap->Play();
    Seconds(0.3);
    flap->Play();
    Seconds(0.3);
    EXPECT_TRUE(flap->isPlaying()) << "0.3 s into the restarted half-second clip";
    Seconds(0.25);
    EXPECT_FALSE(flap->isPlaying()) << "a clip that is not looping ends by itself";
    flap->Stop();
    // The restart leaves a second play with no stop between. The natural end leaves no record
    // either, nor does the Stop that comes after it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play flap once Bird", "play flap once Bird"}));
}

TEST_F(AudioTest, DisablingOrDestroyingAPlayingSourceStopsIt) {
    AudioSource* a = Source("A", "music", true);
    AudioSource* b = Source("B", "music", true);
    a->Play();
    b->Play();
    a->SetEnabled(false);
    world->Destroy(&b->entity());
    // The destroyed entity is only freed at the end of a frame, so a few frames run before the
    // stops are compared.
    Seconds(0.1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play music loop A", "play music loop B",
                                                 "stop music loop A", "stop music loop B"}));
}

// The one-shot is recorded as "once" although its source loops, and the music goes on without a
// stop or a new play.
TEST_F(AudioTest, OneShotsAreRecordedAndLeaveTheSourcesClipAlone) {
    AudioSource* s = Source("Ui", "music", true);
    s->Play();
    s->PlayOneShot(Assets::Ref<AudioClip>("flap"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play music loop Ui", "play flap once Ui"}));
}

TEST_F(AudioTest, SceneFilesNameClipsAndMayPlayOnAwake) {
    std::string error;
    ASSERT_NE(world->LoadSceneFromJson("Menu", nlohmann::ordered_json::parse(R"({"entities": [
        {"name": "Theme", "behaviours": [{"type": "AudioSource",
            "fields": {"clip": "music", "loop": true, "volume": 0.5, "playOnAwake": true}}]},
        {"name": "Click", "behaviours": [{"type": "AudioSource", "fields": {"clip": "flap"}}]}]})"),
                                       error),
              nullptr)
        << error;
    // No frame has run, so the theme started while the scene loaded. "Click" does not ask to play
    // on awake and leaves no record.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"play music loop Theme"}));
    EXPECT_FLOAT_EQ(world->FindEntity("Theme")->GetBehaviour<AudioSource>()->volume(), 0.5f);

    // An unknown clip fails the load of the whole scene. The error names both the file passed as
    // the last argument and the clip.
    EXPECT_EQ(world->LoadSceneFromJson("Bad", nlohmann::ordered_json::parse(R"({"entities": [
        {"name": "X", "behaviours": [{"type": "AudioSource", "fields": {"clip": "nothing"}}]}]})"),
                                       error, "bad.json"),
              nullptr);
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;
}

}  // namespace
