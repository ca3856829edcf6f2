// In-place shuffles of lists and arrays (a forward Fisher-Yates shuffle over the app's one
// random generator).
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace Quill {

class ListUtils {
  public:
    ListUtils() = delete;

    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        ShuffleRange(list.data(), list.size());
        return list;
    }

    template <class T, std::size_t N>
    static std::array<T, N>& Shuffle(std::array<T, N>& array) {
        ShuffleRange(array.data(), N);
        return array;
    }

  private:
    template <class T>
    static void ShuffleRange(T* items, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto j = static_cast<std::size_t>(
                engine::Random::Range(static_cast<int>(i), static_cast<int>(count)));
            std::swap(items[i], items[j]);
        }
    }
};

}  // namespace Quill
