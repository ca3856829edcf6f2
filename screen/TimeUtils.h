// Minutes and seconds as "MM:SS".
#pragma once

#include <string>

namespace Quill {

class TimeUtils {
  public:
    TimeUtils() = delete;
    // Each part has at least two digits: 65 gives "01:05", 6000 "100:00". A negative count
    // (an elapsed time gone wrong) shows "00:00" rather than "-1:-5".
    static std::string FormatTime(int seconds);
};

}  // namespace Quill
