#pragma once
// A row of repeated steps built before the first frame tick: the finish stairs of
// the runner games. Each step is labelled with a growing multiplier ("x1.0",
// "x1.2", ... for a jump of 0.2) and takes its material from MaterialsLerp in
// turn. Each time a new object reaches a step (Collected), the next step in build
// order is coloured, whichever step was reached; once every step is coloured,
// further reaches are ignored.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
struct Material;
}

namespace Velk::ZURO_KIT {

class Zuro_Repeat : public engine::Component {
  ZURO_COMPONENT(Zuro_Repeat)

 public:
  // ---- authored values ----
  engine::Ref<engine::SceneObject> MultiplayerPrefab;  // template of one step
  engine::Ref<engine::SceneObject> AsChildTo;          // parent of the steps; none: no parent
  std::int32_t Amount = 1;                             // number of steps
  float ScoreMultiplayerJump = 0.01f;                  // multiplier increase per step, from 1.0
  engine::Vector3 Offset;                              // from one step to the next
  engine::Vector3 StartWorldPosition;                  // of the first step
  std::string TargetColorChangeName;                   // path below a step of the child coloured when reached
  engine::Color CollectColor;
  std::vector<std::string> TextNameInStepChilds;       // paths below a step of the texts showing its multiplier
  std::string TargetColorMaterialLerpName;             // path below a step of the child given MaterialsLerp[i]
  std::vector<std::shared_ptr<engine::Material>> MaterialsLerp;

  // ---- operations ----
  // Builds the steps; runs before the first frame tick.
  void SpawnMultiplyObject();
  // A step's trigger volume was reached by `Triggerd`.
  void Collected(engine::SceneObject* Triggerd);

  // "x" and the multiplier with one decimal, as the step labels show it: 1.2f gives "x1.2".
  static std::string multiplierLabel(float multiplier);

  // The steps in build order (destroyed ones read as absent).
  const std::vector<engine::Ref<engine::SceneObject>>& steps() const { return prefList_; }
  std::int32_t coloured() const { return counter_; }

  void start() override;

 private:
  std::vector<engine::Ref<engine::SceneObject>> prefList_;
  engine::Ref<engine::SceneObject> trigger_;  // the object that last reached a step
  std::int32_t counter_ = 0;                  // steps coloured so far
};

}  // namespace Velk::ZURO_KIT
