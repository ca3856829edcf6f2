// Finds the scene's main camera: the enabled camera of greatest depth, ties to the later one.
#pragma once

#include "engine/render/Camera.h"

namespace Quill {

class CameraUtils {
  public:
    static engine::Camera* GetCamera();
};

}  // namespace Quill
