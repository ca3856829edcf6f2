// Multicast event handlers: a sender and an argument record derived from a common base.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

struct EventArgs {
    virtual ~EventArgs() = default;
};

class EventHandler {
  public:
    using Callback = std::function<void(void* sender, const EventArgs& args)>;

    // Returns a token for Unsubscribe.
    int Subscribe(Callback callback) {
        handlers_.emplace_back(++lastId_, std::move(callback));
        return lastId_;
    }
    void Unsubscribe(int token) {
        std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    void Clear() { handlers_.clear(); }

    // Raises to every subscriber, when there is one. A copy is taken so handlers may
    // subscribe or unsubscribe while being called.
    void Raise(void* sender, const EventArgs& args) const {
        if (handlers_.empty()) return;
        auto copy = handlers_;
        for (auto& h : copy) h.second(sender, args);
    }

  private:
    std::vector<std::pair<int, Callback>> handlers_;
    int lastId_ = 0;
};

}  // namespace engine
