/*
 * Stores the new index before raising the event, so a handler that reads selectedIndex() already
 * sees it.
 */
#include "framework/TabLayout.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::TabLayout);

namespace Quill {

void TabLayout::SendEvent(int tabChangeIndex) {
    selectedIndex_ = tabChangeIndex;
    if (eventHandler.HasSubscribers()) eventHandler.Raise(this, TabEventArgs(tabChangeIndex));
}

}  // namespace Quill
