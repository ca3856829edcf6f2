/*
 * One pass over the engine's camera list keeps the best so far; an empty list gives null.
 */
#include "screen/CameraUtils.h"

namespace Quill {

engine::Camera* CameraUtils::GetCamera() {
    engine::Camera* kept = nullptr;
    for (engine::Camera* camera : engine::Camera::allCameras()) {
        if (kept == nullptr || camera->depth >= kept->depth) kept = camera;
    }
    return kept;
}

}  // namespace Quill
