// The one seedable random generator of the app; draws are the same on every platform.
#pragma once

#include <cstdint>

namespace engine {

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
