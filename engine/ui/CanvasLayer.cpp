// The UI canvases as the render module's screen layer: every canvas fitted over the screen
// before drawing and input, then each drawn in sorting order over the world.
#include "engine/render/Drawable.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Draws ENTITY's graphics and then its children's, depth first, with the canvas groups'
// alpha carried down. Nested canvases draw on their own turn.
void DrawUiTree(Painter& painter, Entity& entity, float alpha, bool isRoot) {
    if (!entity.activeInHierarchy()) return;
    if (!isRoot && entity.GetBehaviour<Canvas>() != nullptr) return;
    for (auto* group : entity.GetBehaviours<CanvasGroup>()) {
        if (!group->enabled()) continue;
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    for (auto& b : entity.behaviours()) {
        auto* g = dynamic_cast<Graphic*>(b.get());
        if (g == nullptr || !g->enabled() || g->IsDestroying() || alpha <= 0.0f) continue;
        g->Draw(painter, alpha);
    }
    for (auto& child : entity.children()) DrawUiTree(painter, *child, alpha, false);
}

class CanvasLayer final : public DrawableKind {
  public:
    CanvasLayer() { RegisterDrawableKind(*this); }
    void FitScreen() const override {
        for (Canvas* c : Canvas::All()) c->Fit();
    }
    void DrawScreen(Painter& painter) const override {
        for (Canvas* canvas : Canvas::InDrawOrder())
            DrawUiTree(painter, canvas->entity(), 1.0f, true);
    }
} g_canvasLayer;

}  // namespace
}  // namespace engine
