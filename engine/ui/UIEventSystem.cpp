/*
 * Finds which graphic or button a screen point reaches, and which button serves as the tap
 * control. All queries share one cached list of graphics in draw order and walk it backwards, so
 * the one drawn last is met first. A graphic that takes input is then traced up its parents to a
 * button.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Adds a parent before its children, which puts children on top. An inactive or dying entity drops
// its whole subtree.
void Collect(Entity& entity, bool isRoot, std::vector<Graphic*>& out) {
    if (!entity.activeInHierarchy() || entity.IsDestroying()) return;
    if (!isRoot && entity.GetBehaviour<Canvas>() != nullptr) return;  // drawn on its own turn
    for (auto& b : entity.behaviours()) {
        if (auto* g = As<Graphic>(b.get()); g != nullptr && g->enabled() && !g->IsDestroying())
            out.push_back(g);
    }
    for (auto& child : entity.children()) Collect(*child, false, out);
}

bool TakesInput(const Graphic& g) {
    return g.raycastTarget && g.rectTransform() != nullptr &&
           CanvasGroup::BlocksRaycastsOf(g.entity());
}

// The nearest enabled button wins; a disabled one is passed over and the search goes on upwards.
Button* ButtonAbove(const Entity& entity) {
    for (const Entity* e = &entity; e != nullptr; e = e->parent()) {
        if (auto* b = e->GetBehaviour<Button>(); b != nullptr && b->enabled()) return b;
    }
    return nullptr;
}

// The graphics of the last walk, with what they were built from: a walk gives the same list
// while the canvases are the same in the same order and no tree has changed since.
struct DrawOrderCache {
    bool built = false;
    std::uint64_t treeVersion = 0;
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
};

// The returned reference is to the shared list, which a later call may rebuild.
const std::vector<Graphic*>& CachedGraphicsInDrawOrder() {
    static DrawOrderCache cache;
    std::vector<Canvas*> canvases = Canvas::InDrawOrder();
    // Fitting comes before the cache check, so it is done even when the list is reused.
    for (Canvas* canvas : canvases) canvas->Fit();
    if (cache.built && cache.treeVersion == Entity::treeVersion() && cache.canvases == canvases)
        return cache.graphics;
    cache.graphics.clear();
    for (Canvas* canvas : canvases) Collect(canvas->entity(), true, cache.graphics);
    cache.canvases = std::move(canvases);
    cache.treeVersion = Entity::treeVersion();
    cache.built = true;
    return cache.graphics;
}

}  // namespace

std::vector<Graphic*> UIEventSystem::GraphicsInDrawOrder() {
    return CachedGraphicsInDrawOrder();
}

Graphic* UIEventSystem::Raycast(Vec2 screen) {
    const auto& graphics = CachedGraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (TakesInput(**it) && (*it)->rectTransform()->ContainsScreenPoint(screen)) return *it;
    }
    return nullptr;
}

// Only the topmost graphic is asked. If it has no button, or one that is not interactable, the
// result is none and nothing beneath it is tried.
Button* UIEventSystem::ButtonAt(Vec2 screen) {
    Graphic* hit = Raycast(screen);
    if (hit == nullptr) return nullptr;
    Button* button = ButtonAbove(hit->entity());
    return button != nullptr && button->IsInteractable() ? button : nullptr;
}

Button* UIEventSystem::TapControl() {
    const auto& graphics = CachedGraphicsInDrawOrder();
    // The topmost tap control that takes input now: a dialog's own control (its Retry) wins
    // over the game's tap-anywhere area under it.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (!TakesInput(**it)) continue;
        Button* b = ButtonAbove((*it)->entity());
        if (b != nullptr && b->tapControl && b->IsInteractable()) return b;
    }
    // Next comes a tap control that no graphic led to, for example one without any graphic beneath
    // it.
    if (World::Exists()) {
        for (Button* b : World::Get().FindObjectsOfType<Button>()) {
            if (b->tapControl && b->IsInteractable()) return b;
        }
    }
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Last comes the topmost button whose graphic covers the screen.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic& g = **it;
        if (!TakesInput(g)) continue;
        RectTransform& rt = *g.rectTransform();
        // Two opposite corners are tested half a pixel inside the edge: on 800x600 these are (0.5,
        // 0.5) and (799.5, 599.5).
        if (!(rt.ContainsScreenPoint({0.5f, 0.5f}) && rt.ContainsScreenPoint({w - 0.5f, h - 0.5f})))
            continue;
        Button* b = ButtonAbove(g.entity());
        if (b != nullptr && b->IsInteractable()) return b;
    }
    return nullptr;
}

}  // namespace engine
