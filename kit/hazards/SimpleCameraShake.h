#pragma once
// Shakes a camera for ShakeDuration seconds when Shake() is called (scenes bind it
// to event lists: hits, explosions): each frame tick the camera is put back where
// the shake began and jittered by a random point inside a sphere of radius
// ShakeStrength; at the end it stands where the shake began. A call during a
// shake starts its time again around the first start position. It runs after the
// frame tick's updates, so a camera that follows the player holds still while it
// shakes.
#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Velk::ZURO_KIT {

class SimpleCameraShake : public engine::Component {
  ZURO_COMPONENT(SimpleCameraShake)

 public:
  engine::Ref<engine::Transform> ShakedCamera;
  float ShakeDuration = 0.5f;  // seconds
  float ShakeStrength = 0.4f;  // radius of the jitter

  void Shake();

  bool shaking() const { return _isActive; }
  float timeLeft() const { return _duration; }

  void start() override;
  void lateUpdate() override;

 private:
  float _duration = 0;
  bool _isActive = false;
  engine::Vector3 _idlePos;   // the present jitter offset
  engine::Vector3 _startPos;  // the camera's position when the shake began
};

}  // namespace Velk::ZURO_KIT
