/*
 * Start() launches one tween on the entity's scale; a loop count of -1 makes it endless, and
 * loopType decides how each round follows the last.
 */
#include "screen/InfinityScaleAnimation.h"

#include "engine/core/TypeRegistry.h"

ENGINE_REGISTER(InfinityScaleAnimation);

void InfinityScaleAnimation::VisitFields(engine::FieldVisitor& v) {
    v.Field("scaleValue", scaleValue);
    v.Field("duration", duration);
    v.Field("loopType", loopType);
}

void InfinityScaleAnimation::Start() {
    tween = engine::Tween::Scale(entity(), {scaleValue, scaleValue, scaleValue}, duration)
                .SetLoops(-1, loopType);
}
