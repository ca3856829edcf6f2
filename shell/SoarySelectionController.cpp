/*
 * Pairs each skin's still with its animation frames, fills the carousel with the pairs at Start,
 * and turns the carousel's position back into a skin index.
 */
#include "shell/SoarySelectionController.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(SoarySelectionController);

void SoarySelectionController::VisitFields(engine::FieldVisitor& v) {
    v.Field("sprites", sprites);
    v.Field("scrollView", scrollView);
    v.Field("spritesAnimations", spritesAnimations);
}

void SoarySelectionController::Start() {
    cells.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // A skin without an entry in spritesAnimations still gets a cell, with no frames.
        const std::vector<engine::SpriteRef> frames = i < spritesAnimations.size()
                                                          ? spritesAnimations[i].sprites
                                                          : std::vector<engine::SpriteRef>{};
        cells.emplace_back(static_cast<int>(i), sprites[i], frames);
    }
    scrollView->UpdateData(cells);
}

int SoarySelectionController::SkinIndexAt(float position, int count) {
    if (count <= 0) return 0;
    const float a = std::fmod(position, static_cast<float>(count));
    const int k = engine::Random::RoundHalfEven(a);
    // Negative positions count back from the end: with 6 items, -1.2 rounds to -1 and gives 5. The
    // final modulo folds a result equal to count: 5.7 rounds to 6, and -0.3 also reaches 6, so
    // both give 0.
    const int index = a >= 0.0f ? k : count - std::abs(k);
    return index % count;
}

int SoarySelectionController::GetSelectPosition() const {
    return SkinIndexAt(scrollView->GetCurrentPosition(), scrollView->itemCount);
}
