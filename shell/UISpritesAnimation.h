// A small frame animator for a UI image: one pass over all frames takes `duration` seconds.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class UISpritesAnimation : public engine::Behaviour {
    ENGINE_TYPE("UISpritesAnimation")
  public:
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitOperations(engine::OperationVisitor& v) override;
    void Start() override;
    void Update() override;

    // Takes the frames only when it has none yet.
    void SetSprites(const std::vector<engine::SpriteRef>& frames);
    // Switched off, the image shows the first frame.
    void SetAnimate(bool animate);

    float duration = 5.0f;
    std::vector<engine::SpriteRef> sprites;
    engine::Handle<engine::Image> image;
    int index = 0;
    float timer = 0.0f;
    bool isAnimating = true;
};
