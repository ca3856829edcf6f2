/*
 * Builds one cell per sprite at Start, passes the cells to the carousel, then logs the carousel's
 * position on every update, wrapped by the item count.
 */
#include "shell/SoaryBirdController.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(SoaryBirdController);

void SoaryBirdController::VisitFields(engine::FieldVisitor& v) {
    v.Field("sprites", sprites);
    v.Field("scrollView", scrollView);
}

void SoaryBirdController::Start() {
    cells.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i)
        cells.emplace_back(static_cast<int>(i), sprites[i], std::vector<engine::SpriteRef>{});
    scrollView->UpdateData(cells);
}

void SoaryBirdController::Update() {
    const int n = scrollView->itemCount;
    // The count is -1 before the first UpdateData and 0 for an empty list; the test keeps fmod
    // from dividing by zero. Position 7.5 over 6 items logs 1.5.
    const float position =
        n > 0 ? std::fmod(scrollView->currentPosition(), static_cast<float>(n)) : 0.0f;
    std::ostringstream text;
    text << "CurrentPos: " << position;
    engine::Log::Info(text.str());
}
