// Pointer input over the UI: the topmost graphic under a screen point that takes input
// (raycastTarget, active and enabled, not under a canvas group that lets rays through),
// in draw order; the click goes to the nearest Button at or above the hit entity.
// World sprites never take pointer input.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Button;
class Graphic;

class UIEventSystem {
  public:
    // Every graphic of the active canvases in draw order (bottom first).
    static std::vector<Graphic*> GraphicsInDrawOrder();
    // The topmost graphic at SCREEN that takes pointer input, or none.
    static Graphic* Raycast(Vec2 screen);
    // The button that a press at SCREEN would reach (none when the top hit has no button).
    static Button* ButtonAt(Vec2 screen);
    // The scene's tap control: the active Button marked tapControl, or else the topmost
    // button whose rectangle covers the whole screen; none when there is neither.
    static Button* TapControl();
};

}  // namespace engine
