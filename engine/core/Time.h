// Engine time. Headless runs simulate every clock at a fixed 1/60 s a frame.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

class Time {
  public:
    // Scaled and clamped seconds of the current frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // Game clock: sum of scaled deltas.
    static double time();
    // Seconds since start-up, unaffected by the time scale (simulated when headless).
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Local date and time now, as seconds since the epoch (simulated when headless).
    static std::time_t Now();
};

}  // namespace engine
