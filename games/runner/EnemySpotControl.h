#pragma once
// An enemy group waiting on the crowd runner's road: its own trigger volume (tagged
// "Enemy", layer 7) starts a fight when the crowd's leader touches it. It makes
// its members at start in the same spiral formation as the crowd (its children
// are its members only), and during a fight they run at the leader while two or
// more are left. A group without members ends the fight, shrinks away and is
// removed a second later. Its label shows the member count.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace Velk::ZURO_KIT {

class EnemySpotControl : public engine::Component {
  ZURO_COMPONENT(EnemySpotControl)

 public:
  // ---- authored values ----
  std::int32_t NumberOfChilds = 0;  // members to make; afterwards the member count
  engine::Ref<engine::TextMesh> CurrentChildCount;
  // One member: a collider tagged "Enemy" on layer 8 and a child "Model" with the animator flag "Run".
  engine::Ref<engine::SceneObject> EnemyPref;
  engine::Ref<engine::SceneObject> CircleRange;  // a ring showing the group's extent
  float CircleScaleFactor = 1;                   // divides the ring's scale
  float DistanceFactor = 0;                      // d of the formation
  float Radius = 0;                              // r of the formation

  // ---- operations ----
  void SpawnChilds();
  void StartAttacking(engine::SceneObject* target);
  void StopAttacking();
  void UpdateChildNumber();

  bool attacking() const { return attack_; }

  void start() override;
  void update() override;

 private:
  void setMembersRunning(bool run) const;
  void chase(float reach) const;

  engine::Ref<engine::SceneObject> target_;  // the crowd's leader being fought
  bool attack_ = false;
};

}  // namespace Velk::ZURO_KIT
