// The size of the game's screen in pixels: the letterboxed 9:16 area of the window, or the
// offscreen target when headless. Screen points have their origin at the bottom-left corner.
#pragma once

namespace engine {

class Screen {
  public:
    static int width();
    static int height();
    // The current world's (run state): set by its render module; tests without one may set a
    // size of their own. A new world starts at the default size.
    static void SetSize(int width, int height);
    // The size used when no render module has set one.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace engine
