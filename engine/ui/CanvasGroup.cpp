#include "engine/ui/CanvasGroup.h"

namespace engine {

ENGINE_REGISTER(engine::CanvasGroup);

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
    v.Field("ignoreParentGroups", ignoreParentGroups);
}

namespace {
// Walks the enabled groups from ENTITY up, stopping after one that ignores its parents.
template <class Fn>
void ForEachGroup(const Entity& entity, Fn&& fn) {
    for (const Entity* e = &entity; e != nullptr; e = e->parent()) {
        bool stop = false;
        // Over the behaviours in place: a list of the groups would be built for every entity
        // on the way up at every tap.
        for (const auto& b : e->behaviours()) {
            const auto* g = As<CanvasGroup>(b.get());
            if (g == nullptr || g->IsDestroying() || !g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const Entity& entity) {
    float a = 1.0f;
    ForEachGroup(entity, [&a](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::BlocksRaycastsOf(const Entity& entity) {
    bool blocks = true;
    ForEachGroup(entity, [&blocks](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::InteractableOf(const Entity& entity) {
    bool on = true;
    ForEachGroup(entity, [&on](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

}  // namespace engine
