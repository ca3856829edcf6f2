// The seedable random generator of the app; draws are the same on every platform. Each
// World owns its generator's state (seeded from its config), so two worlds in one process do
// not share it; Random's draws come from the current world's, or, with no world, from a state
// of their own.
#pragma once

#include <cstdint>

namespace engine {

// xoshiro256** seeded by splitmix64: small, fast and fully specified, unlike std distributions.
class RandomState {
  public:
    explicit RandomState(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint64_t Next();

  private:
    std::uint64_t s_[4] = {};
};

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // A real draw over the closed interval [lo, hi].
    static float Range(float lo, float hi);
    // An integer draw over [lo, hi); answers lo when hi <= lo.
    static int Range(int lo, int hi);
    // A real draw over [0, 1].
    static float Value();
    // Rounds to the nearest integer, exact halves to the even neighbour.
    static int RoundHalfEven(float value);
};

}  // namespace engine
