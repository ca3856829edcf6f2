#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
// xoshiro256** seeded by splitmix64: small, fast and fully specified, unlike std distributions.
std::uint64_t g_state[4];

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t Next() {
    const std::uint64_t result = Rotl(g_state[1] * 5, 7) * 9;
    const std::uint64_t t = g_state[1] << 17;
    g_state[2] ^= g_state[0];
    g_state[3] ^= g_state[1];
    g_state[1] ^= g_state[2];
    g_state[0] ^= g_state[3];
    g_state[2] ^= t;
    g_state[3] = Rotl(g_state[3], 45);
    return result;
}

struct AutoSeed {
    AutoSeed() { Random::Seed(1); }
} g_autoSeed;
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    for (auto& s : g_state) s = SplitMix(x);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps so both ends of [0, 1] can be drawn.
    const auto bits = static_cast<std::uint32_t>(Next() >> 40);
    return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float lo, float hi) {
    return lo + (hi - lo) * Value();
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

int Random::RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(value)));
}

}  // namespace engine
