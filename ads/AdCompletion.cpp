/*
 * Stores owed callbacks by moving them, and wraps two into one when the slot is full; a moved-from
 * std::function is unspecified, hence the explicit clearing.
 */
#include "ads/AdCompletion.h"

#include <utility>

namespace ads {

void HoldCompletion(Completion& slot, Completion next) {
    if (slot) {
        slot = [earlier = std::move(slot), later = std::move(next)] {
            earlier();
            if (later) later();
        };
    } else {
        slot = std::move(next);
    }
}

bool RunCompletion(Completion& slot) {
    if (!slot) return false;
    Completion done = std::move(slot);
    slot = nullptr;
    done();
    return true;
}

}  // namespace ads
