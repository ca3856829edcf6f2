// The analytics event names shared by the app.
#pragma once

#include <string>

// The strings are built during static initialization, so the initializer of a global in another
// source file must not rely on them.
class AnalyticsEvent {
  public:
    static const std::string LEVEL_START;
    static const std::string LEVEL_COMPLETE;
    static const std::string LEVEL_FAIL;
    static const std::string EARN_VIRTUAL_CURRENCY;
    static const std::string SPEND_VIRTUAL_CURRENCY;
    static const std::string TIMES_PER_FIRST_SECTION;
    static const std::string UNLOCK_TABLE;
    static const std::string ATT_SHOWED;
    static const std::string ATT_SUCCESS;
};

// Where virtual currency came from.
enum class VirtualCurrencySource {
    // The explicit numbers keep each value fixed when entries are added or reordered.
    // LogEarnVirtualCurrencyEvent takes its source as text, so a caller has to convert.
    pick_up_in_game = 0,
    watch_ad_shop = 1,
    win_game_normal = 2,
    win_game_watch_ad = 3,
    open_box_end_game = 4,
    update_strength = 5,
    update_health = 6,
    buy_item_shop_ = 7,
};
