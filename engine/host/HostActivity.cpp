#include "engine/host/HostActivity.h"

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/host/QuitConfirmation.h"

namespace engine {

void HostActivity::Call(const std::string& method) {
    Log::Info(method);
    EventLog::Record("host", method);
    // The desktop host asks before it closes; a second back action closes.
    if (method == "onBackClick") QuitConfirmation::BackAction();
}

void HostActivity::ShowToast(const std::string& message) {
    Log::Info("Toast: " + message);
    EventLog::Record("host", "toast", Json{{"message", message}});
}

}  // namespace engine
