/*
 * Builds a pipe pair from randomly drawn templates and places it around a gap. SetSpaceLevel
 * drives the work: GeneratePipe replaces the pieces and records their indices and renderers, a
 * random height is drawn from the top variant's range, the bottom piece is placed below it, and
 * ValidateCollider fits the scoring collider to the gap. The later steps read handles that
 * GeneratePipe sets, so it has to run first.
 */
#include "games/bird/Pipe.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER(GameBird::Pipe);

namespace GameBird {

void Pipe::VisitFields(engine::FieldVisitor& v) {
    v.Field("topPipe", topPipe);
    v.Field("bottomPipe", bottomPipe);
    v.Field("pipeHandler", pipeHandler);
    v.Field("pipeInstancesTop", pipeInstancesTop);
    v.Field("pipeInstancesBottom", pipeInstancesBottom);
    v.Field("colPipeHandler", colPipeHandler);
    v.Field("spaceLevel", spaceLevel);
    v.Field("defaultSizeGate", defaultSizeGate);
}

// Rounding makes the end indices rarer: for count 3 the draw spans 0 to 2, where index 1 owns the
// stretch from 0.5 to 1.5 and indices 0 and 2 only half a unit each.
int Pipe::DrawVariantIndex(int count) {
    return engine::Random::RoundHalfEven(
        engine::Random::Range(0.0f, static_cast<float>(count - 1)));
}

float Pipe::BottomCenterY(float topY, float topHeight, float bottomHeight, float defaultSizeGate,
                          float level) {
    // With topY 4, both heights 6, gate 2 and level 1.5 this gives 4 - 3 - 3 - 3 = -5: the top
    // piece ends at 1, the bottom one starts at -2, and the gap is 3.
    return topY - topHeight / 2.0f - bottomHeight / 2.0f - defaultSizeGate * level;
}

void Pipe::GeneratePipe() {
    auto& world = engine::World::Get();
    if (!entity().children().empty()) {
        if (topPipe) world.Destroy(topPipe.get());
        if (bottomPipe) world.Destroy(bottomPipe.get());
    }
    const int nTop = static_cast<int>(pipeInstancesTop.size());
    const int nBottom = static_cast<int>(pipeInstancesBottom.size());
    if (nTop == 0 || nBottom == 0)
        throw std::invalid_argument(
            "Pipe: pipeInstancesTop and pipeInstancesBottom need a piece each");
    const int top = DrawVariantIndex(nTop);
    int bottom = DrawVariantIndex(nBottom);
    if (nTop == 2) {
        bottom = 1 - top;
    } else {
        // Redraws until the two indices differ; a single bottom piece can only give index 0, so a
        // match is then accepted instead of looping forever.
        while (bottom == top) {
            if (nBottom < 2) break;
            bottom = DrawVariantIndex(nBottom);
        }
    }
    indexTop = top;
    indexBottom = bottom;

    engine::Entity* topPiece =
        world.Instantiate(pipeInstancesTop[static_cast<std::size_t>(indexTop)], &entity());
    topPipe.Reset(topPiece);
    srPipeTop.Reset(topPiece != nullptr ? topPiece->GetBehaviour<engine::SpriteRenderer>()
                                        : nullptr);
    engine::Entity* bottomPiece =
        world.Instantiate(pipeInstancesBottom[static_cast<std::size_t>(indexBottom)], &entity());
    bottomPipe.Reset(bottomPiece);
    srPipeBottom.Reset(bottomPiece != nullptr ? bottomPiece->GetBehaviour<engine::SpriteRenderer>()
                                              : nullptr);
}

void Pipe::SetSpaceLevel(float level) {
    GeneratePipe();
    const RangeY& range = GetRangeByIndex(indexTop);
    const float topY = engine::Random::Range(range.GetMin(), range.GetMax());
    engine::Transform& top = topPipe->transform();
    engine::Vec3 p = top.position();
    top.SetPosition({p.x, topY, p.z});

    const float topHeight = srPipeTop->size.y;
    const float bottomHeight = srPipeBottom->size.y;
    engine::Transform& bottom = bottomPipe->transform();
    p = bottom.position();
    bottom.SetPosition(
        {p.x, BottomCenterY(topY, topHeight, bottomHeight, defaultSizeGate, level), p.z});
    ValidateCollider();
}

void Pipe::ValidateCollider() {
    const engine::Vec3 top = topPipe->transform().position();
    const engine::Vec3 bottom = bottomPipe->transform().position();
    const float d = std::hypot(top.x - bottom.x, top.y - bottom.y);
    const float topHeight = srPipeTop->size.y;
    const float bottomHeight = srPipeBottom->size.y;
    // Centre distance less both half heights is the gap, provided the pieces share the same x:
    // centres 4 and -5 with heights of 6 leave 9 - 3 - 3 = 3, and the handler is centred at -0.5.
    const float height = d - topHeight / 2.0f - bottomHeight / 2.0f;
    colPipeHandler->SetSize({colPipeHandler->size().x, height});
    engine::Transform& handler = pipeHandler->transform();
    const engine::Vec3 h = handler.position();
    handler.SetPosition({h.x, top.y - topHeight / 2.0f - height / 2.0f, h.z});
}

const Pipe::RangeY& Pipe::GetRangeByIndex(int index) const {
    if (rangeSpawns.empty()) throw std::invalid_argument("Pipe: rangeSpawns is empty");
    if (index >= 0 && index < static_cast<int>(rangeSpawns.size()))
        return rangeSpawns[static_cast<std::size_t>(index)];
    // A variant without a range of its own uses the first one.
    return rangeSpawns[0];
}

}  // namespace GameBird
