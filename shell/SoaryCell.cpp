/*
 * Shows one carousel item and poses it by its place on the arc; the scroll view calls
 * UpdateContent when the item changes and UpdatePosition at every layout.
 */
#include "shell/SoaryCell.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(SoaryCell);

void SoaryCell::VisitFields(engine::FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("image", image);
    v.Field("spriteAnim", spriteAnim);
}

void SoaryCell::OnEnable() {
    // UpdatePosition skips Play while the animator is inactive, so the stored place is applied
    // again here.
    UpdatePosition(currentPosition);
}

void SoaryCell::UpdateContent(const CellData& itemData) {
    cellData = itemData;
    image->SetSprite(itemData.sprite);
    spriteAnim->SetSprites(itemData.sprites);
}

void SoaryCell::UpdatePosition(float position) {
    currentPosition = position;
    if (!animator) return;
    // The "scroll" animation is a pose curve sampled by position, never played in time.
    if (animator->isActiveAndEnabled()) animator->Play(AnimatorHash::Scroll, -1, position);
    animator->SetSpeed(0.0f);
}
