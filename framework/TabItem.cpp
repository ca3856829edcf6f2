/*
 * Keeps a tab button's look in step with its layout by comparing the two indices every frame, so
 * an index set through SetSelectedIndex, which raises no event, shows as well. A click goes the
 * other way, through the layout's SendEvent.
 */
#include "framework/TabItem.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(Quill::TabItem);

namespace Quill {

void TabItem::VisitFields(engine::FieldVisitor& v) {
    v.Field("tabIndex", tabIndex);
    v.Field("icon", icon);
    v.Field("txtTitle", txtTitle);
    v.Field("tabLayout", tabLayout);
}

void TabItem::VisitOperations(engine::OperationVisitor& v) {
    v.Op("OnClick", [this] { OnClick(); });
}

void TabItem::Start() {
    subscription_ = tabLayout->eventHandler.Subscribe(
        [this](void* sender, const engine::EventArgs& e) { OnTabChanged(sender, e); });
}

void TabItem::Update() {
    const int state = tabIndex == tabLayout->selectedIndex() ? GameStateImage::SELECTED
                                                             : GameStateImage::UNSELECTED;
    icon->SetIndexState(state);
    txtTitle->SetIndexState(state);
}

void TabItem::OnDestroy() {
    // The layout may be destroyed before its items, hence the check.
    if (tabLayout) tabLayout->eventHandler.Unsubscribe(subscription_);
}

void TabItem::OnClick() {
    // A click on the selected tab raises no event.
    if (tabLayout->selectedIndex() != tabIndex) tabLayout->SendEvent(tabIndex);
}

void TabItem::OnTabChanged(void* sender, const engine::EventArgs& e) {
    (void)sender;
    (void)e;
}

}  // namespace Quill
