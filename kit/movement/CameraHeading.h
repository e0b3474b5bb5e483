#pragma once
// Input directions turned by a camera's heading, so that screen-up points where the
// camera looks: the input angle atan2(x, y) plus the camera's Euler y, clockwise.
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"

namespace Velk::ZURO_KIT {

// The unit direction of `direction` turned clockwise by `headingDegrees`.
engine::Vector2 turnedByHeading(engine::Vector2 direction, float headingDegrees);
// The object whose heading counts: the followed camera if set, else the main camera's
// object; nullptr without either.
const engine::SceneObject* headingObject(const engine::Ref<engine::SceneObject>& followedCamera);

}  // namespace Velk::ZURO_KIT
