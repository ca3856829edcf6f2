/*
 * Keeps the process-wide list of drawable kinds, built on first use so that static initialisers
 * can register in any order.
 */
#include "engine/render/Drawable.h"

namespace engine {
namespace {
std::vector<const DrawableKind*>& Kinds() {
    static std::vector<const DrawableKind*> kinds;
    return kinds;
}
}  // namespace

void RegisterDrawableKind(const DrawableKind& kind) {
    Kinds().push_back(&kind);
}

const std::vector<const DrawableKind*>& DrawableKinds() {
    return Kinds();
}

}  // namespace engine
