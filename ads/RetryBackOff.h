// How long an ad load waits after failing ATTEMPT times in a row.
#pragma once

#include <algorithm>
#include <cmath>

namespace ads {

// 2, 4, 8, 16, 32, then 64 seconds for every later attempt.
inline float RetryBackOff(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

}  // namespace ads
