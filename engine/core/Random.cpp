/*
 * Produces the app's random draws and its rounding. A 64-bit seed is spread over four words of
 * state, and each draw scrambles them into one 64-bit result. The static draws go through Current,
 * which picks the state anew on each call, so creating or ending a world switches the sequence.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// The draws made while no world exists.
RandomState& WorldlessState() {
    static RandomState state(1);
    return state;
}

RandomState& Current() {
    return World::Exists() ? World::Get().random() : WorldlessState();
}

std::uint64_t Next() {
    return Current().Next();
}

}  // namespace

void RandomState::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // Each call moves x on, so seed 0 also fills the words with non-zero bits; an all-zero state
    // would yield zeros forever.
    for (auto& s : s_) s = SplitMix(x);
}

std::uint64_t RandomState::Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

void Random::Seed(std::uint64_t seed) {
    Current().Seed(seed);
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
    // Widened to 64 bits because hi - lo can exceed an int. With lo = -2 and hi = 3 the span is 5,
    // and a draw of 13 gives -2 + 3 = 1.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

int Random::RoundHalfEven(float value) {
    return static_cast<int>(std::nearbyint(static_cast<double>(value)));
}

}  // namespace engine
