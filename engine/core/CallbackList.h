// Callbacks kept under the id they were added with, called in the order they came. Calls run
// on a copy, so a callback may add or remove callbacks (itself too) while the list runs.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class Signature>
class CallbackList {
  public:
    using Callback = std::function<Signature>;

    // Returns the id that removes CALLBACK again.
    int Add(Callback callback) {
        entries_.emplace_back(++lastId_, std::move(callback));
        return lastId_;
    }
    void Remove(int id) {
        std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
    }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    template <class... Args>
    void Call(const Args&... args) const {
        if (entries_.empty()) return;
        const auto copy = entries_;
        for (const auto& [id, callback] : copy) callback(args...);
    }

  private:
    std::vector<std::pair<int, Callback>> entries_;
    int lastId_ = 0;
};

}  // namespace engine
