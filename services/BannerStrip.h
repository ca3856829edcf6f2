// A shown banner, drawn as a strip along the bottom of the screen (the template
// "BannerStrip"), over the game and under full-screen ads. Each SDK's banner shows and hides
// it under its own key; the strip stays while any banner is shown.
#pragma once

#include <string>

namespace services {

class BannerStrip {
  public:
    static void Show(const std::string& key);
    static void Hide(const std::string& key);
    static bool IsShown();
    // Forgets every banner without touching entities (a new world).
    static void Reset();
};

}  // namespace services
