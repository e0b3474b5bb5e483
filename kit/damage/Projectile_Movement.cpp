/*
 * Flies its object along a curve in two stages: Activate() fixes the start, control point and
 * spin, then update() advances a progress value and places the object until the component removes
 * itself.
 */
#include "kit/damage/Projectile_Movement.h"

#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

using engine::Vector3;

ZURO_DEFINE_COMPONENT(Projectile_Movement)

void Projectile_Movement::describe(engine::TypeBuilder<Projectile_Movement>& t) {
  using M = Projectile_Movement;
  t.field("TargetPosition", &M::TargetPosition)
      .field("MaxHeight", &M::MaxHeight)
      .field("HitTime", &M::HitTime)
      .field("RandomRotationSpeed", &M::RandomRotationSpeed)
      .op("Activate", &M::Activate);
}

void Projectile_Movement::Activate() {
  _startPoint = transform().position();
  engine::Random& random = engine::Engine::current().random();
  const float r1 = random.range(0.5f, 1.0f);
  const float r2 = random.range(0.5f, 1.0f);
  const float r3 = random.range(0.5f, 1.0f);
  _randomRotVector = Vector3(r1, r2, r3) * RandomRotationSpeed;
  // The control point shapes the arc but is not reached: from (0,0,0) to (10,0,0) with MaxHeight 8
  // it is (5,8,0), and halfway the projectile is at (5,4,0), half of MaxHeight up.
  _controlPoint = (_startPoint + TargetPosition) * 0.5f + Vector3::up() * MaxHeight;
}

void Projectile_Movement::update() {
  // A flight time of 0 or below lands at once, rather than dividing by it.
  _time = HitTime > 0 ? _time + engine::Time::deltaTime() / HitTime : 1;
  const float t = engine::Mathf::clamp01(_time);
  transform().setPosition(
      Vector3::lerp(Vector3::lerp(_startPoint, _controlPoint, t), Vector3::lerp(_controlPoint, TargetPosition, t), t));
  transform().setEulerAngles(transform().eulerAngles() + _randomRotVector);
  // _time may overshoot 1, but the clamped t has already put the projectile on the target.
  if (_time >= 1) engine::Engine::current().destroy(*this);
}

}  // namespace Velk::ZURO_KIT
