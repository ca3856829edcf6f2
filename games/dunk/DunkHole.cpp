/*
 * Switches the parts of one hoop off as it is scored or failed, and plays its fade and growth. The
 * Trigger methods change colliders and the boundary at once, while StartAnimateTrigger only starts
 * tweens that run on afterwards.
 */
#include "games/dunk/DunkHole.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "games/dunk/GroupHole.h"

ENGINE_REGISTER(GameDunk::DunkHole);

namespace GameDunk {

void DunkHole::VisitFields(engine::FieldVisitor& v) {
    v.Field("groupHole", groupHole);
    v.Field("colliders", colliders);
    v.Field("boundaryColliders", boundaryColliders);
    v.Field("holeBoundary", holeBoundary);
    v.Field("rootHole", rootHole);
    v.Field("holeSpriteRenders", holeSpriteRenders);
}

void DunkHole::VisitOperations(engine::OperationVisitor& v) {
    v.Op("DestroyHole", [this] { DestroyHole(); });
}

// An index out of range or an unset collider is ignored, so a hoop may have fewer sensors.
void DunkHole::EnableCollider(int index, bool enable) {
    if (index < 0 || index >= static_cast<int>(colliders.size())) return;
    if (auto& collider = colliders[static_cast<std::size_t>(index)]) collider->SetEnabled(enable);
}

void DunkHole::DisableBoudary() {
    if (boundaryColliders) boundaryColliders->SetActive(false);
}

// With both sensors off, the same hoop can neither score twice nor kill after its score.
void DunkHole::TriggerSuccess() {
    EnableCollider(BOTTOM_COLLIDER, false);
    EnableCollider(TOP_COLLIDER, false);
    DisableBoudary();
    if (holeBoundary) holeBoundary->SetActive(false);
}

// The top sensor goes off so that a failed hoop cannot score; the bottom sensor and the rim stay
// as they are.
void DunkHole::TriggerFail() {
    EnableCollider(TOP_COLLIDER, false);
    if (holeBoundary) holeBoundary->SetActive(false);
}

void DunkHole::StartAnimateTrigger() {
    DoAlpha();
    engine::Tween::Scale(entity(), scaleValue, animDuration);
    DisableBoudary();
}

void DunkHole::DoAlpha() {
    for (auto& sprite : holeSpriteRenders) {
        if (!sprite) continue;
        engine::SpriteRenderer* renderer = sprite.get();
        // The target copies the present colour, so only alpha changes.
        engine::Color to = renderer->color;
        to.a = 0.0f;
        engine::Tween::Colour(
            *renderer, [renderer] { return renderer->color; },
            [renderer](engine::Color c) { renderer->SetColor(c); }, to, animDuration);
    }
}

void DunkHole::DestroyHole() {
    if (rootHole) engine::World::Get().Destroy(rootHole.get());
}

}  // namespace GameDunk
