// Groups a UI subtree: alpha multiplies every graphic below; blocksRaycasts false lets
// pointer input through the subtree; interactable false stops its buttons.
// A group with alpha 0 and blocksRaycasts true still takes (and blocks) pointer input.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class CanvasGroup : public Behaviour {
    ENGINE_TYPE("CanvasGroup")
  public:
    // --- fields (scene JSON) ---
    float alpha = 1.0f;               // "alpha"
    bool interactable = true;         // "interactable"
    bool blocksRaycasts = true;       // "blocksRaycasts"
    bool ignoreParentGroups = false;  // "ignoreParentGroups": groups above do not apply

    void VisitFields(FieldVisitor& v) override;

    void SetAlpha(float a) { alpha = a; }
    void SetBlocksRaycasts(bool b) { blocksRaycasts = b; }
    void SetInteractable(bool i) { interactable = i; }

    // The product of the enabled groups' alphas from ENTITY up.
    static float AlphaOf(const Entity& entity);
    // False when an enabled group from ENTITY up has blocksRaycasts false.
    static bool BlocksRaycastsOf(const Entity& entity);
    // False when an enabled group from ENTITY up has interactable false.
    static bool InteractableOf(const Entity& entity);
};

}  // namespace engine
