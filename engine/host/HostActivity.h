// The bridge to the host Android activity. On a phone it calls the activity's Java method
// of that name (the static "currentActivity" of the engine's player class); on the desktop
// and headless it stands in for the host: the call is logged and written to the events
// record with sdk "host", and "onBackClick" opens a quit confirmation over the frozen game
// (a second one quits).
#pragma once

#include <string>

namespace engine {

class HostActivity {
  public:
    // Calls the activity's parameterless method METHOD.
    static void Call(const std::string& method);
    // A short toast message from the host.
    static void ShowToast(const std::string& message);
};

}  // namespace engine
