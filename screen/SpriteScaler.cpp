/*
 * Start() converts the screen's far corner from pixels to a world point once and writes its x and
 * y as the sprite's size; both handles must be set by then.
 */
#include "screen/SpriteScaler.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"

ENGINE_REGISTER(SpriteScaler);

void SpriteScaler::VisitFields(engine::FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("cam", cam);
}

void SpriteScaler::Start() {
    const engine::Vec3 p =
        cam->ScreenToWorldPoint({static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height()), 0.0f});
    sprite->size = {p.x, p.y};
}
