// Holds the selected tab index and tells subscribers of every change.
#pragma once

#include "engine/core/Event.h"
#include "framework/BaseActor.h"

namespace Quill {

class TabLayout : public BaseActor {
    ENGINE_TYPE("TabLayout")
  public:
    struct TabEventArgs : engine::EventArgs {
        explicit TabEventArgs(int i) : index(i) {}
        int index;
    };

    void SendEvent(int tabChangeIndex);
    int selectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index) { selectedIndex_ = index; }

    engine::EventHandler eventHandler;

  private:
    int selectedIndex_ = -1;
};

}  // namespace Quill
