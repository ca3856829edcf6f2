// One pipe pair: a top and a bottom piece around a gap, and the gap collider that scores.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace GameBird {

class Pipe : public engine::Behaviour {
    ENGINE_TYPE("Pipe")
  public:
    // The allowed centres of a top piece variant, between two markers' world y.
    struct RangeY {
        engine::Handle<engine::Entity> posMin;
        engine::Handle<engine::Entity> posMax;

        float GetMin() const { return posMin->transform().position().y; }
        float GetMax() const { return posMax->transform().position().y; }

        void VisitFields(engine::FieldVisitor& v) {
            v.Field("posMin", posMin);
            v.Field("posMax", posMax);
        }
    };

    void VisitFields(engine::FieldVisitor& v) override;

    void SetSpaceLevel(float level);
    void GeneratePipe();
    void ValidateCollider();
    const RangeY& GetRangeByIndex(int index) const;

    // Where the bottom piece's centre goes for a top piece at TOPY: the clear gap between
    // the pieces is DEFAULTSIZEGATE x LEVEL.
    static float BottomCenterY(float topY, float topHeight, float bottomHeight,
                               float defaultSizeGate, float level);
    // A variant index drawn from [0, count - 1] and rounded half to even.
    static int DrawVariantIndex(int count);

    engine::Handle<engine::Entity> topPipe;
    engine::Handle<engine::Entity> bottomPipe;
    engine::Handle<engine::Entity> pipeHandler;
    std::vector<engine::TemplateRef> pipeInstancesTop;
    std::vector<engine::TemplateRef> pipeInstancesBottom;
    engine::Handle<engine::BoxCollider2D> colPipeHandler;
    float spaceLevel = 1.0f;
    float defaultSizeGate = 2.0f;
    std::vector<RangeY> rangeSpawns;
    int indexTop = 0;
    int indexBottom = 0;
    engine::Handle<engine::SpriteRenderer> srPipeTop;
    engine::Handle<engine::SpriteRenderer> srPipeBottom;
};

}  // namespace GameBird
