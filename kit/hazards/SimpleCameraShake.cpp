/*
 * Shake() arms a countdown and lateUpdate() spends it. Each tick first undoes the last jitter and
 * then adds a fresh one, so the offsets do not add up into a drift.
 */
#include "kit/hazards/SimpleCameraShake.h"

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"

namespace Velk::ZURO_KIT {

ZURO_DEFINE_COMPONENT(SimpleCameraShake)

void SimpleCameraShake::describe(engine::TypeBuilder<SimpleCameraShake>& t) {
  using S = SimpleCameraShake;
  t.field("ShakedCamera", &S::ShakedCamera)
      .field("ShakeDuration", &S::ShakeDuration)
      .field("ShakeStrength", &S::ShakeStrength)
      .runtimeField("_isActive", &S::shaking)
      .runtimeField("_duration", &S::timeLeft)
      .op("Shake", &S::Shake);
}

void SimpleCameraShake::start() {
  if (!ShakedCamera) warn("no ShakedCamera: Shake() moves nothing");
}

void SimpleCameraShake::Shake() {
  if (!ShakedCamera) return;
  // The position is captured only when no shake is running. A repeat call in mid-shake would
  // otherwise store a jittered position, and the camera would come to rest there.
  if (!_isActive) {
    _startPos = ShakedCamera->position();
    _idlePos = engine::Vector3::zero();
  }
  _isActive = true;
  _duration = ShakeDuration;
}

void SimpleCameraShake::lateUpdate() {
  engine::Transform* camera = ShakedCamera.get();
  if (_duration <= 0 || !camera) return;
  camera->setPosition(_startPos);
  _idlePos = engine::Engine::current().random().insideUnitSphere() * ShakeStrength;
  _duration -= engine::Time::deltaTime();
  if (_duration > 0) {
    camera->translate(_idlePos);
  } else {
    camera->setPosition(_startPos);
    _isActive = false;
  }
}

}  // namespace Velk::ZURO_KIT
