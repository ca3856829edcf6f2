#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
double WavSeconds(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) return 0.0;
    SDL_FreeWAV(buffer);
    const int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
    if (spec.freq <= 0 || spec.channels == 0 || bytes == 0) return 0.0;
    return static_cast<double>(length) / (static_cast<double>(spec.freq) * spec.channels * bytes);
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
    if (const auto size = std::filesystem::file_size(path, ec); ec || size > kMaxSoundBytes) {
        Log::Error("Sound " + path + " is silent: " +
                   (ec ? "cannot be read (" + ec.message() + ")"
                       : "larger than " + std::to_string(kMaxSoundBytes) + " bytes"));
        return clip;
    }
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        if (clip->file.ends_with(".wav")) clip->length = WavSeconds(path);
        return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        Log::Error("Sound " + path + " is silent: not a readable sound (" + Mix_GetError() + ")");
        return clip;
    }
    clip->chunk = std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk);
    clip->length = ChunkSeconds(*chunk);
    return clip;
}

struct ClipLoader {
    ClipLoader() { Assets::RegisterLoader(typeid(AudioClip), "audio clip", LoadClip); }
} g_clipLoader;

}  // namespace
}  // namespace engine
