// The polled view of input for behaviours, as of the current frame's input phase.
// Screen positions are pixels from the bottom-left corner (see Screen).
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Keys the engine reports (SDL keys are mapped onto these).
enum class Key { Space, Return, Escape, Back, Left, Right, Up, Down, Count };

class Input {
  public:
    // Button 0 is the primary pointer (left mouse button or the first finger).
    static bool GetMouseButtonDown(int button);  // pressed during this frame
    static bool GetMouseButton(int button);      // held (or pressed) during this frame
    static bool GetMouseButtonUp(int button);    // released during this frame
    static Vec3 mousePosition();
    static int touchCount();
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    // The back action was raised during this frame (Escape, the Android back key, `back`).
    static bool backPressed();
    // The accelerometer in g: (0, -1, 0) for a phone held upright and still.
    static Vec3 acceleration();
};

}  // namespace engine
