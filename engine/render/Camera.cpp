/*
 * Keeps the enabled cameras of the current run in one list, picks from it, and converts points
 * between world units, screen pixels and viewport fractions. OnEnable joins the list, while
 * OnDisable and the destructor leave it through Leave. The viewport conversions go through the
 * pixel ones, which all scale by PixelsPerUnit.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
// The enabled cameras are the run's: a new world has none.
struct Cameras {
    std::vector<Camera*> enabled;
};
std::vector<Camera*>& Enabled() {
    return RunState<Cameras>().enabled;
}
}  // namespace

ENGINE_REGISTER(engine::Camera);

Camera::Camera() = default;
Camera::~Camera() {
    Leave();
}

// The pointer is dropped after the erase, so a repeated call, such as OnDisable followed by the
// destructor, does nothing.
void Camera::Leave() {
    if (list_ != nullptr) std::erase(*list_, this);
    list_ = nullptr;
}

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("orthographicSize", orthographicSize);
    v.Field("depth", depth);
    v.Field("backgroundColor", backgroundColor);
    v.Field("orthographic", orthographic);
}

void Camera::OnEnable() {
    // Leaving first keeps a camera enabled twice from being listed twice.
    Leave();
    list_ = &Enabled();
    list_->push_back(this);
}
void Camera::OnDisable() {
    Leave();
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

float Camera::PixelsPerUnit() const {
    // The floor keeps the division finite for a zero or negative size. With size 5 on a screen 600
    // pixels high, a unit takes 600 / 10 = 60 pixels.
    const float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return static_cast<float>(Screen::height()) / (2.0f * size);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 c = transform().position();
    const float k = PixelsPerUnit();
    return {c.x + (screen.x - Screen::width() * 0.5f) / k,
            c.y + (screen.y - Screen::height() * 0.5f) / k, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 c = transform().position();
    const float k = PixelsPerUnit();
    return {(world.x - c.x) * k + Screen::width() * 0.5f,
            (world.y - c.y) * k + Screen::height() * 0.5f, world.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    return ScreenToWorldPoint(
        {viewport.x * Screen::width(), viewport.y * Screen::height(), viewport.z});
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 s = WorldToScreenPoint(world);
    return {s.x / Screen::width(), s.y / Screen::height(), s.z};
}

const std::vector<Camera*>& Camera::allCameras() {
    return Enabled();
}

// Two passes, so a tagged camera wins over an untagged one enabled earlier.
Camera* Camera::main() {
    for (Camera* c : Enabled()) {
        if (c->isActiveAndEnabled() && c->entity().CompareTag("MainCamera")) return c;
    }
    for (Camera* c : Enabled()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return nullptr;
}

Camera* Camera::Drawing() {
    Camera* best = nullptr;
    for (Camera* c : Enabled()) {
        if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
        // The >= hands a tie to the camera enabled later.
        if (best == nullptr || c->depth >= best->depth) best = c;
    }
    return best;
}

}  // namespace engine
