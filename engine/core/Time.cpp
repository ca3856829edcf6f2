/*
 * Forwards each static call to the world that World::Get() returns, so no clock or setting is kept
 * here. Setters change that world alone, and the values they change go away with it; a new world
 * starts from its own settings.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::deltaTime() {
    return World::Get().deltaTime();
}
float Time::unscaledDeltaTime() {
    return World::Get().unscaledDeltaTime();
}
float Time::fixedDeltaTime() {
    return World::Get().fixedDeltaTime();
}
double Time::time() {
    return World::Get().gameTime();
}
double Time::realtimeSinceStartup() {
    return World::Get().realTime();
}
float Time::timeScale() {
    return World::Get().timeScale();
}
void Time::SetTimeScale(float scale) {
    World::Get().SetTimeScale(scale);
}
std::int64_t Time::frameCount() {
    return World::Get().frameCount();
}
int Time::targetFrameRate() {
    return World::Get().targetFrameRate();
}
void Time::SetTargetFrameRate(int fps) {
    World::Get().SetTargetFrameRate(fps);
}
std::time_t Time::Now() {
    return World::Get().Now();
}

}  // namespace engine
