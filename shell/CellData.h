// The record behind one carousel item: the skin index, its still picture and its frames.
#pragma once

#include <vector>

#include "engine/render/Sprite.h"

struct CellData {
    CellData() = default;
    CellData(int index_, engine::SpriteRef sprite_, std::vector<engine::SpriteRef> sprites_)
        : index(index_), sprite(std::move(sprite_)), sprites(std::move(sprites_)) {}

    int index = 0;
    engine::SpriteRef sprite;
    std::vector<engine::SpriteRef> sprites;
};

// The frames of one skin's frame animation.
struct SpriteAnimData {
    std::vector<engine::SpriteRef> sprites;

    void VisitFields(engine::FieldVisitor& v) { v.Field("sprites", sprites); }
};
