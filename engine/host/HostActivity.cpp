#include "engine/host/HostActivity.h"

#include "engine/core/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void HostActivity::Call(const std::string& method) {
    Log::Info(method);
    EventLog::Record("host", method);
    // The desktop host does what the phone's activity does on its back action: close.
    if (method == "onBackClick" && World::Exists()) World::Get().Quit();
}

void HostActivity::ShowToast(const std::string& message) {
    Log::Info("Toast: " + message);
    EventLog::Record("host", "toast", Json{{"message", message}});
}

}  // namespace engine
