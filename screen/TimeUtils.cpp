/*
 * Minutes come from dividing by 60 and seconds from the remainder, each then padded: 125 gives 2
 * and 5, so "02:05".
 */
#include "screen/TimeUtils.h"

namespace Quill {
namespace {
std::string TwoDigits(int value) {
    return value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}
}  // namespace

std::string TimeUtils::FormatTime(int seconds) {
    if (seconds < 0) seconds = 0;
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

}  // namespace Quill
