#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The longest shipped tune is under a megabyte; decoded it takes about five times more.
constexpr std::uintmax_t kMaxSoundBytes = std::uintmax_t{32} << 20;

// The length of the samples in a chunk, in the mixer's output format.
double ChunkSeconds(const Mix_Chunk& chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0)
        return 0.0;
    const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<double>(chunk.alen) / (static_cast<double>(frequency) * channels * bytes);
}

// Without an open mixer a WAV's length still comes from its header.
double WavSeconds(const std::string& path, bool* readable = nullptr) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    const bool read = SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) != nullptr;
    if (readable != nullptr) *readable = read;
    if (!read) return 0.0;
    SDL_FreeWAV(buffer);
    const int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    if (spec.freq <= 0 || spec.channels == 0 || bytes == 0) return 0.0;
    return static_cast<double>(length) / (static_cast<double>(spec.freq) * spec.channels * bytes);
}

// A silent mixer (the dummy driver of headless runs) is never heard: every clip plays this
// one short stretch of silence in place of its samples, so that no sound is decoded for
// nobody. Plays, stops and lengths are the clips' own all the same.
std::shared_ptr<Mix_Chunk> SilentChunk() {
    static Uint8 silence[4096] = {};
    static Mix_Chunk* chunk = Mix_QuickLoad_RAW(silence, sizeof silence);
    return {chunk, [](Mix_Chunk*) {}};
}

bool MixerIsSilent() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver == nullptr || std::strcmp(driver, "dummy") == 0;
}

std::shared_ptr<const void> LoadClip(const std::string& name, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    std::error_code ec;
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string relative = "sounds/" + name + extension;
        if (std::filesystem::is_regular_file(Assets::PathOf(relative), ec)) {
            clip->file = relative;
            break;
        }
    }
    if (clip->file.empty()) {
        error = Assets::PathOf("sounds/" + name) + ".wav (or .ogg): no such sound";
        return nullptr;
    }
    const std::string path = Assets::PathOf(clip->file);
    // A sound that cannot be read is silent alone: every other sound of its cue set or
    // template still plays. The clip keeps its name, so its plays are still recorded.
    auto silent = [&](const std::string& why) {
        Log::Error("Sound " + path + " is silent: " + why);
        return clip;
    };
    if (const auto size = std::filesystem::file_size(path, ec); ec || size > kMaxSoundBytes) {
        return silent(ec ? "cannot be read (" + ec.message() + ")"
                         : "larger than " + std::to_string(kMaxSoundBytes) + " bytes");
    }
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        if (clip->file.ends_with(".wav")) clip->length = WavSeconds(path);
        return clip;
    }
    // A WAV's header gives its length in any output format: the seconds its converted
    // samples would last.
    if (MixerIsSilent() && clip->file.ends_with(".wav")) {
        bool readable = false;
        clip->length = WavSeconds(path, &readable);
        if (!readable) return silent(std::string("not a readable sound (") + SDL_GetError() + ")");
        clip->chunk = SilentChunk();
        return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
        return silent(std::string("not a readable sound (") + Mix_GetError() + ")");
    clip->chunk = std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
    clip->length = ChunkSeconds(*chunk);
    return clip;
}

struct ClipLoader {
    ClipLoader() { Assets::RegisterLoader(typeid(AudioClip), "audio clip", LoadClip); }
} g_clipLoader;

}  // namespace
}  // namespace engine
