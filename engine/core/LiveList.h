// The live objects of one kind in the current run, in the order they were made, with a count
// of all made in the run (it orders and seeds them). A new world starts with none.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class S>
S& RunState();  // engine/core/World.h

template <class T>
struct LiveList {
    std::vector<T*> all;
    std::uint64_t made = 0;

    // The current run's objects of kind T.
    static std::vector<T*>& Current() { return RunState<LiveList>().all; }

    // An object's place in the list of the run it was made in: it leaves that list, whichever
    // world is current then (its world frees it before its run state).
    class Entry {
      public:
        explicit Entry(T* object)
            : list_(&RunState<LiveList>()), sequence_(++list_->made), object_(object) {
            list_->all.push_back(object_);
        }
        // Found from the front, where the oldest are: the list is not walked to its end.
        ~Entry() {
            auto& all = list_->all;
            if (auto it = std::find(all.begin(), all.end(), object_); it != all.end())
                all.erase(it);
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        // 1 for the run's first object of kind T, 2 for the next, ...
        std::uint64_t sequence() const { return sequence_; }

      private:
        LiveList* list_;
        std::uint64_t sequence_;
        T* object_;
    };
};

}  // namespace engine
