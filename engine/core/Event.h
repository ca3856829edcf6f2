// Multicast event handlers: a sender and an argument record derived from a common base.
#pragma once

#include <utility>

#include "engine/core/CallbackList.h"

namespace engine {

struct EventArgs {
    virtual ~EventArgs() = default;
};

class EventHandler {
  public:
    using Handlers = CallbackList<void(void* sender, const EventArgs& args)>;
    using Callback = Handlers::Callback;

    // Returns a token for Unsubscribe.
    int Subscribe(Callback callback) { return handlers_.Add(std::move(callback)); }
    void Unsubscribe(int token) { handlers_.Remove(token); }
    bool HasSubscribers() const { return !handlers_.Empty(); }
    void Clear() { handlers_.Clear(); }

    // Raises to every subscriber, when there is one; handlers may subscribe or unsubscribe
    // while being called.
    void Raise(void* sender, const EventArgs& args) const { handlers_.Call(sender, args); }

  private:
    Handlers handlers_;
};

}  // namespace engine
