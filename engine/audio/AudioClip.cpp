#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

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

// The samples of a WAV file as SDL reads them, freed with it.
struct WavFile {
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    explicit WavFile(const std::string& path) {
        if (SDL_LoadWAV(path.c_str(), &spec, &data, &length) == nullptr) data = nullptr;
    }
    ~WavFile() { SDL_FreeWAV(data); }
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    bool ok() const { return data != nullptr; }
    // The same seconds whatever format the mixer converts the samples to.
    double Seconds() const {
        const int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
        if (!ok() || spec.freq <= 0 || spec.channels == 0 || bytes == 0) return 0.0;
        return static_cast<double>(length) /
               (static_cast<double>(spec.freq) * spec.channels * bytes);
    }
};

// A WAV converted to the mixer's format through a stream, a slice at a time: converting a
// long tune holds the file and its converted samples, never the converter's whole-file
// working buffers.
std::shared_ptr<Mix_Chunk> DecodeWav(const std::string& path, std::string& error) {
    const WavFile wav(path);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!wav.ok() || Mix_QuerySpec(&frequency, &format, &channels) == 0) {
        error = path + ": not a readable sound (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(wav.spec.format, wav.spec.channels, wav.spec.freq,
                                                 format, channels, frequency);
    if (stream == nullptr) {
        error = path + ": not a readable sound (" + SDL_GetError() + ")";
        return nullptr;
    }
    constexpr Uint32 kSlice = 64 * 1024;
    // The samples are kept by the chunk's deleter: a chunk over caller-owned samples frees
    // the chunk only.
    auto samples = std::make_shared<std::vector<Uint8>>();
    const double growth = (static_cast<double>(frequency) * channels * SDL_AUDIO_BITSIZE(format)) /
                          (static_cast<double>(wav.spec.freq) * wav.spec.channels *
                           std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(wav.spec.format))));
    samples->reserve(static_cast<std::size_t>(wav.length * growth) + kSlice);
    auto drain = [&] {
        for (;;) {
            const std::size_t had = samples->size();
            samples->resize(had + kSlice);
            const int got = SDL_AudioStreamGet(stream, samples->data() + had, kSlice);
            samples->resize(had + static_cast<std::size_t>(std::max(got, 0)));
            if (got <= 0) return;
        }
    };
    bool ok = true;
    for (Uint32 at = 0; at < wav.length && ok; at += kSlice) {
        ok = SDL_AudioStreamPut(stream, wav.data + at,
                                static_cast<int>(std::min(kSlice, wav.length - at))) == 0;
        drain();
    }
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    drain();
    SDL_FreeAudioStream(stream);
    if (!ok) {
        error = path + ": not a readable sound (" + SDL_GetError() + ")";
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples->data(), static_cast<Uint32>(samples->size()));
    if (chunk == nullptr) {
        error = path + ": not a readable sound (" + Mix_GetError() + ")";
        return nullptr;
    }
    return {chunk, [samples](Mix_Chunk* c) {
                Mix_FreeChunk(c);
                (void)samples;
            }};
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
    const bool mixerOpen = Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
    if (clip->file.ends_with(".wav")) {
        // Without an open mixer a WAV's length still comes from its header.
        const WavFile wav(path);
        clip->length = wav.Seconds();
        if (!mixerOpen) return clip;
        if (!wav.ok()) return silent(std::string("not a readable sound (") + SDL_GetError() + ")");
        if (MixerIsSilent()) {
            clip->chunk = ClipSamples::Deferred(path);
            return clip;
        }
        std::string why;
        auto chunk = DecodeWav(path, why);
        if (!chunk) return silent(why);
        clip->chunk = ClipSamples::Decoded(std::move(chunk));
        return clip;
    }
    if (!mixerOpen) return clip;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr)
        return silent(std::string("not a readable sound (") + Mix_GetError() + ")");
    clip->chunk = ClipSamples::Decoded(std::shared_ptr<Mix_Chunk>(chunk, Mix_FreeChunk));
    clip->length = ChunkSeconds(*chunk);
    return clip;
}

struct ClipLoader {
    ClipLoader() { Assets::RegisterLoader(typeid(AudioClip), "audio clip", LoadClip); }
} g_clipLoader;

}  // namespace

ClipSamples ClipSamples::Decoded(std::shared_ptr<Mix_Chunk> chunk) {
    ClipSamples samples;
    samples.chunk_ = std::move(chunk);
    return samples;
}

ClipSamples ClipSamples::Deferred(std::string path) {
    ClipSamples samples;
    samples.path_ = std::move(path);
    return samples;
}

Mix_Chunk* ClipSamples::get() const {
    if (!chunk_ && !path_.empty()) {
        std::string error;
        chunk_ = DecodeWav(path_, error);
        if (!chunk_) Log::Error(error);
        path_.clear();
    }
    return chunk_.get();
}

}  // namespace engine
