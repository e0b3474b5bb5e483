#pragma once
// The Vazaz game's flow, one per scene: picks the level from the stored "CurrentLevel",
// builds its field of blocks by downward ray casts, counts the visited blocks on the
// block counter and the progress bar, runs the win and lose sequences, and keeps the
// sound and music switches, with the one background-music object that outlives reloads.
//
// Levels 1 to N of the N listed are played; a stored level above N shows the completed
// panel, whose button starts over from level 1.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/base/LayerMask.h"
#include "engine/base/Ref.h"
#include "engine/physics/PositiveFloat.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class ParticleEffect;
class Text;
}  // namespace engine

namespace Velk::ZURO_KIT {

class LevelSetting;

class GameSettings_Vazaz : public engine::Component {
  ZURO_COMPONENT(GameSettings_Vazaz)

 public:
  enum class MusicOnStopBehave : std::int32_t { Pause = 0, Mute = 1, Restart = 2 };

  // ---- counting (not authored) ----
  std::int32_t BlockRemains = 1;  // blocks still to visit, the end block included
  float ProgressBarSteps = 0;     // distance the progress marker moves per visited block

  // ---- authored values ----
  engine::Ref<engine::SceneObject> InGameUI;
  engine::Ref<engine::SceneObject> MenuUI;
  engine::Ref<engine::SceneObject> WinUI;
  engine::Ref<engine::SceneObject> LoseUI;
  engine::Ref<engine::SceneObject> CompletedUI;  // shown instead of a level once every level is won
  engine::Ref<engine::SceneObject> Character;    // carries CharacterControl_Vazaz
  engine::Ref<engine::SceneObject> BlockPrefab;  // template
  engine::Ref<engine::SceneObject> StartBlock;
  engine::Ref<engine::SceneObject> EndBlock;
  engine::LayerMask IgnoredPoints;      // cells with a collider on these layers get no block
  engine::PositiveFloat BlockScale{1};  // cell size and slide step; zero or less is refused at load
  float ProgressParScale = 0;           // length of the progress bar
  engine::Ref<engine::Text> BlockRemainsText;  // its object carries a legacy animation
  engine::Ref<engine::SceneObject> ProgressBarMovingObj;
  engine::Ref<engine::Text> CurrentLevelText;
  engine::Ref<engine::Text> ProgCurrentLevelText;
  engine::Ref<engine::Text> ProgNextLevelText;
  std::vector<engine::Ref<engine::SceneObject>> Levels;  // templates; entry i-1 is level i
  engine::Ref<engine::SceneObject> CustomLevel;          // template
  bool LoadCustomLevel = false;
  engine::Ref<engine::ParticleEffect> WinTriggerEffect;
  engine::Ref<engine::SceneObject> SoundOnButton;
  engine::Ref<engine::SceneObject> SoundOffButton;
  engine::Ref<engine::SceneObject> MusicOnButton;
  engine::Ref<engine::SceneObject> MusicOffButton;
  engine::Ref<engine::SceneObject> SettingsButton;
  engine::Ref<engine::SceneObject> AudioParent;      // its direct children carry the sound effects
  engine::Ref<engine::AudioSource> BackgroundMusic;  // on a template object
  MusicOnStopBehave OnStopBehave = MusicOnStopBehave::Pause;
  engine::Ref<engine::AudioSource> CharacterStopped;
  engine::Ref<engine::AudioSource> BlockPopUpSound;
  engine::Ref<engine::AudioSource> LoseSound;
  std::vector<engine::Ref<engine::AudioSource>> WinSound;

  // ---- run-time state ----
  std::int32_t _currentLevel = 0;          // from stored settings
  engine::Ref<engine::SceneObject> _level;  // the level template of this run

  // ---- operations ----
  void StartGame();
  void ReloadScene();
  void BlockCreated();
  // Started on the cube's component when the end block is reached.
  engine::Routine GameOverState(bool isWin);
  void SetupAudio();
  void SoundControl(bool isOn);
  void MusicControl(bool isOn);
  void SettingsTriggerd(bool isOn);
  // The completed panel's button: "CurrentLevel" back to 1, and the scene again.
  void PlayFromFirstLevel();

  // Every level has been won: the completed panel shows and nothing is built.
  bool allLevelsCompleted() const;
  // The level clone with its blocks, once built; nullptr otherwise.
  engine::SceneObject* builtLevel() const { return builtLevel_.get(); }

  void awake() override;
  void start() override;

 private:
  void selectLevel();
  void buildLevel();
  // The chosen level's LevelSetting, or nullptr (with one error line) when there is none.
  const LevelSetting* levelSettingOf(const engine::SceneObject* level) const;
  void logError(const std::string& problem) const;
  std::int32_t levelCount() const { return static_cast<std::int32_t>(Levels.size()); }

  bool levelReady_ = false;  // a level template with its LevelSetting was chosen
  engine::Ref<engine::SceneObject> builtLevel_;
};

}  // namespace Velk::ZURO_KIT
