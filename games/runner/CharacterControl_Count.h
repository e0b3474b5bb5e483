#pragma once
// The crowd runner's leader: it runs along the road (Zuro_RoadMovement) carrying
// a holder whose children are the crowd's figures (CharChildControl), standing in
// a spiral formation. Gates grow the crowd by their arithmetic (a result at or
// below the present size only re-forms it), enemy groups (EnemySpotControl) stop
// the run for a fight figure for figure, coins go to the game flow. A crowd used
// up before the end line loses the run. After the end line the crowd builds a
// tower of rows, a row every 0.08 s, narrow at the top, and walks on by itself
// over the multiplier steps, where figures stay; an empty holder wins the run,
// with the number of rows times the steps' multiplier jump.
//
// The crowd never grows beyond kMaxCrowd figures: a larger target is held there
// with a warning, so no gate can ask for more figures than memory holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
class TextMesh;
}  // namespace engine

namespace Velk::ZURO_KIT {

class CharChildControl;
class GameSettings_Runner;
class Zuro_RoadMovement;

class CharacterControl_Count : public engine::Component {
  ZURO_COMPONENT(CharacterControl_Count)

 public:
  // The largest crowd, in figures.
  static constexpr std::int32_t kMaxCrowd = 2000;

  // ---- authored values ----
  engine::Ref<engine::SceneObject> MainControl;  // with GameSettings_Runner and Zuro_Repeat
  engine::Ref<engine::SceneObject> ChildPrefab;  // template of one figure
  engine::Ref<engine::Transform> ChildHolder;    // its children are the figures; plays a sound when one dies
  std::int32_t StartAmount = 1;
  float DistanceFactor = 0;  // d of the formation
  float Radius = 0;          // r of the formation: the angle step between figures, radians
  engine::Ref<engine::TextMesh> CurrentChildCount;  // the crowd size; its parent is hidden at the end line
  float MoveSpeedAtEnd = 0;
  engine::Vector3 CameraOffset;    // extra camera offset approached after the end line
  engine::Vector3 CameraRotation;  // camera rotation (Euler degrees) approached after the end line
  float CameraOffsetSpeed = 0;
  std::int32_t MaxChildsAtEndGame = 1;  // figures beyond it are removed at the end line
  std::int32_t MaxChildsOnLevel = 2;    // widest tower row
  std::int32_t RepeatNumTimes = 1;      // rows of each width
  float TowerChildOffsetX = 0.1f;       // spacing in a row
  float TowerChildOffsetY = 0.1f;       // spacing of the rows
  engine::Ref<engine::AudioSource> TowerBuildSFX;

  // ---- operations ----
  void StartMove();
  // "Add": grow the crowd to NextNumOfChilds figures; "FixPos": send every figure but
  // the first back to its place (NextNumOfChilds ignored, -1 by convention).
  void SpawnChilds(const std::string& Opreation, std::int32_t NextNumOfChilds);
  void InstantAddStickMan(std::int32_t amount);
  void UpdateChildNumber();
  void UpdateConsitrains();
  // Called by the beaten enemy group.
  void StopAttack();
  void MoveAtEndGame();
  engine::Routine EndLineTriggered();

  // Place i of a spiral formation of distance factor d and angle step r (radians), at height 0.1.
  static engine::Vector3 formationPlace(std::int32_t i, float d, float r);

  std::int32_t numberOfChilds() const { return numberOfChilds_; }
  bool attacking() const { return attack_; }
  bool endTrigger() const { return endTrigger_; }
  float counterLevels() const { return counterLevels_; }
  // The tower rows, first built first (destroyed figures read as absent).
  const std::vector<std::vector<engine::Ref<engine::SceneObject>>>& towerLevels() const { return towerLevelList_; }

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  GameSettings_Runner* game() const;
  std::vector<CharChildControl*> figures() const;
  void givePlace(engine::Transform& figure, std::int32_t i) const;
  void startFight(engine::SceneObject& group);
  void fight();
  engine::Vector3 nearestMember(engine::Vector3 from) const;
  void crossEndLine(engine::SceneObject& line);
  void liftRows();
  // A new figure in the holder; nullptr when the clone limits refuse it.
  engine::Transform* cloneFigure();

  Zuro_RoadMovement* road_ = nullptr;
  std::int32_t numberOfChilds_ = 0;  // present crowd size
  bool attack_ = false;              // a fight is under way
  bool chasingMembers_ = false;      // the figures have reached the group's place and go for its members
  bool endTrigger_ = false;          // the end run is under way
  bool endLineCrossed_ = false;
  bool gameStarted_ = false;         // new figures start running at once
  bool runOver_ = false;
  engine::Ref<engine::Transform> attackPos_;  // the group being fought
  engine::Vector3 tmpPos_;                    // present extra camera offset
  engine::Vector3 startCamPos_;               // main camera position minus the leader's, at start
  float camOffsetY_ = 0;                      // extra camera height during the end run
  engine::Vector2 idleConsetrains_;           // the road movement's limits as authored
  std::vector<std::vector<engine::Ref<engine::SceneObject>>> towerLevelList_;
  float counterLevels_ = 0;  // tower rows built
};

}  // namespace Velk::ZURO_KIT
