/*
 * Runs one scene's game from stored settings: awake applies the audio switches and picks a level,
 * and start lays its blocks. The order matters, because awake moves the start and end blocks that
 * buildLevel then compares cells with. During play BlockCreated lowers the count that buildLevel
 * raised and moves the progress marker. GameOverState stores the next level number on a win and
 * reloads the scene, so progress passes from one load to the next only through the settings.
 */
#include "games/vazaz/GameSettings_Vazaz.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Physics.h"
#include "engine/describe/Describe.h"
#include "engine/render/ParticleEffect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/LevelSetting.h"

// The names stand in the order of the enumerator values: Pause 0, Mute 1, Restart 2. Reordering
// one side alone would pair names with the wrong behaviour.
ZURO_ENUM(::Velk::ZURO_KIT::GameSettings_Vazaz::MusicOnStopBehave, "Pause", "Mute", "Restart")

namespace Velk::ZURO_KIT {

using engine::Vector3;

namespace {

// LevelSolver::buildLevel writes this key by its literal text, so a rename must be made there too,
// and would also lose players' stored progress.
constexpr const char* kCurrentLevel = "CurrentLevel";
constexpr const char* kMusicControl = "MusicControl";
constexpr const char* kSoundControl = "SoundControl";

// Building probes: from this height, this far down.
constexpr float kProbeHeight = 3;
// Starting at height 3, a straight downward ray ends at y = -2, so it finds colliders a little
// below the field's plane as well.
constexpr float kProbeLength = 5;
// Cells at the start or end position get no block.
constexpr float kSamePosition = 1e-10f;
// The last cell of a row counts when rounding alone put it past the field's edge.
constexpr float kEdgeTolerance = 1e-4f;

engine::Settings& settings() { return engine::Engine::current().settings(); }

void playClip(engine::SceneObject* object, const char* clip) {
  if (!object) return;
  auto* animation = object->getComponent<engine::Animation>();
  // A hidden button has nothing to show: its clip is not asked for.
  if (animation && animation->isActiveAndEnabled()) animation->play(clip);
}

// Used for the on/off button pairs. Either object may be missing; the other is still switched.
void showOne(engine::SceneObject* shown, engine::SceneObject* hidden) {
  if (shown) shown->setActive(true);
  if (hidden) hidden->setActive(false);
}

}  // namespace

ZURO_DEFINE_COMPONENT(GameSettings_Vazaz)

void GameSettings_Vazaz::describe(engine::TypeBuilder<GameSettings_Vazaz>& t) {
  using G = GameSettings_Vazaz;
  // Each readOnly() marks the field named just before it, so a field inserted between the two
  // would take over the mark.
  t.field("BlockRemains", &G::BlockRemains)
      .readOnly()
      .field("ProgressBarSteps", &G::ProgressBarSteps)
      .readOnly()
      .field("InGameUI", &G::InGameUI)
      .field("MenuUI", &G::MenuUI)
      .field("WinUI", &G::WinUI)
      .field("LoseUI", &G::LoseUI)
      .field("CompletedUI", &G::CompletedUI)
      .field("Character", &G::Character)
      .field("BlockPrefab", &G::BlockPrefab)
      .field("StartBlock", &G::StartBlock)
      .field("EndBlock", &G::EndBlock)
      .field("IgnoredPoints", &G::IgnoredPoints)
      .field("BlockScale", &G::BlockScale)
      .field("ProgressParScale", &G::ProgressParScale)
      .field("BlockRemainsText", &G::BlockRemainsText)
      .field("ProgressBarMovingObj", &G::ProgressBarMovingObj)
      .field("CurrentLevelText", &G::CurrentLevelText)
      .field("ProgCurrentLevelText", &G::ProgCurrentLevelText)
      .field("ProgNextLevelText", &G::ProgNextLevelText)
      .field("Levels", &G::Levels)
      .field("CustomLevel", &G::CustomLevel)
      .field("LoadCustomLevel", &G::LoadCustomLevel)
      .field("WinTriggerEffect", &G::WinTriggerEffect)
      .field("SoundOnButton", &G::SoundOnButton)
      .field("SoundOffButton", &G::SoundOffButton)
      .field("MusicOnButton", &G::MusicOnButton)
      .field("MusicOffButton", &G::MusicOffButton)
      .field("SettingsButton", &G::SettingsButton)
      .field("AudioParent", &G::AudioParent)
      .field("BackgroundMusic", &G::BackgroundMusic)
      .field("OnStopBehave", &G::OnStopBehave)
      .field("CharacterStopped", &G::CharacterStopped)
      .field("BlockPopUpSound", &G::BlockPopUpSound)
      .field("LoseSound", &G::LoseSound)
      .field("WinSound", &G::WinSound)
      .field("_currentLevel", &G::_currentLevel)
      .readOnly()
      .field("_level", &G::_level)
      .readOnly()
      .op("StartGame", &G::StartGame)
      .op("ReloadScene", &G::ReloadScene)
      .op("BlockCreated", &G::BlockCreated)
      .op("GameOverState", &G::GameOverState)
      .op("SetupAudio", &G::SetupAudio)
      .op("SoundControl", &G::SoundControl)
      .op("MusicControl", &G::MusicControl)
      .op("SettingsTriggerd", &G::SettingsTriggerd)
      .op("PlayFromFirstLevel", &G::PlayFromFirstLevel);
}

void GameSettings_Vazaz::logError(const std::string& problem) const {
  engine::Log::error("GameSettings_Vazaz on \"" + sceneObject().path() + "\": " + problem);
}

// ---------------------------------------------------------------- level selection

void GameSettings_Vazaz::awake() {
  SetupAudio();
  selectLevel();
}

// Leaves levelReady_ false on each early return, which is how buildLevel learns that there is no
// usable template.
void GameSettings_Vazaz::selectLevel() {
  engine::Settings& stored = settings();
  if (!stored.hasKey(kCurrentLevel)) stored.setInt(kCurrentLevel, 1);
  _currentLevel = stored.getInt(kCurrentLevel);
  if (_currentLevel < 1) {
    engine::Log::warning("GameSettings_Vazaz on \"" + sceneObject().path() + "\": the stored level " +
                         std::to_string(_currentLevel) + " is below 1; playing level 1");
    _currentLevel = 1;
    // The repaired value is stored as well, because GameOverState counts up from the stored number
    // and not from _currentLevel.
    stored.setInt(kCurrentLevel, 1);
  }
  // Must come before the lookup below: with 3 levels and a stored 4, the index would be 3, one
  // past the last entry.
  if (allLevelsCompleted()) return;
  _level = LoadCustomLevel ? CustomLevel : Levels[static_cast<std::size_t>(_currentLevel - 1)];
  const LevelSetting* setting = levelSettingOf(_level.get());
  if (!setting) return;
  levelReady_ = true;
  // The cube and the start block share StartPos, so the cube begins on the start block.
  if (Character) Character->transform().setPosition(setting->StartPos);
  if (StartBlock) StartBlock->transform().setPosition(setting->StartPos);
  if (EndBlock) EndBlock->transform().setPosition(setting->EndPos);
}

bool GameSettings_Vazaz::allLevelsCompleted() const { return _currentLevel > levelCount(); }

// Takes the template by pointer so that an empty reference is reported here, with the message
// chosen by where the template should have come from. The entry number in the message counts from
// 0, so level 3 is entry 2.
const LevelSetting* GameSettings_Vazaz::levelSettingOf(const engine::SceneObject* level) const {
  if (!level) {
    if (LoadCustomLevel)
      logError("LoadCustomLevel is set but CustomLevel is empty; nothing is built");
    else
      logError("Levels has no template at entry " + std::to_string(_currentLevel - 1) + " (level " +
               std::to_string(_currentLevel) + "); nothing is built");
    return nullptr;
  }
  const auto* setting = level->getComponent<LevelSetting>();
  if (!setting) logError("the level template \"" + level->name() + "\" has no LevelSetting; nothing is built");
  return setting;
}

// ---------------------------------------------------------------- level building

void GameSettings_Vazaz::start() {
  // Only reported: the level is still built and shown, and StartGame later finds no cube to
  // enable.
  if (!Character || !Character->getComponent<CharacterControl_Vazaz>())
    logError("Character is missing or has no CharacterControl_Vazaz; the game cannot be played");
  buildLevel();
}

// Clones the template at the origin, then walks the field cell by cell and puts a block wherever
// the probe meets nothing on the IgnoredPoints layers. Runs once per load, since BlockRemains is
// counted up from its initial 1 and is not reset here.
void GameSettings_Vazaz::buildLevel() {
  if (allLevelsCompleted()) {
    engine::Log::info("All Levels Completed!");
    if (CompletedUI) {
      CompletedUI->setActive(true);
      // The menu is hidden only when there is a completed panel to take its place; otherwise the
      // screen would be left without either.
      if (MenuUI) MenuUI->setActive(false);
    }
    return;
  }
  if (!levelReady_) return;
  if (!BlockPrefab) {
    logError("BlockPrefab is empty; nothing is built");
    return;
  }
  engine::Engine& engine = engine::Engine::current();
  engine::SceneObject* made = engine.instantiate(*_level, Vector3::zero(), engine::Quaternion::identity());
  if (!made) return;  // refused by the clone limits, which said so
  engine::SceneObject& level = *made;
  builtLevel_ = &level;
  // Can be dereferenced because levelReady_ is set only after selectLevel found a LevelSetting on
  // the template being cloned.
  const LevelSetting& setting = *level.getComponent<LevelSetting>();

  if (CurrentLevelText) CurrentLevelText->text = "Level " + std::to_string(_currentLevel);
  if (ProgCurrentLevelText) ProgCurrentLevelText->text = std::to_string(_currentLevel);
  if (ProgNextLevelText) ProgNextLevelText->text = std::to_string(_currentLevel + 1);

  // Has to be above zero, or the two loops below would never pass the far edge; PositiveFloat
  // refuses other values at load.
  const float step = BlockScale.value;
  const float halfX = setting.LevelScale.x / 2;
  const float halfZ = setting.LevelScale.y / 2;
  // The probes follow this object's own rotation, so turning it in the scene tilts them away from
  // the cells they are meant to test.
  const Vector3 down = (transform().rotation() * Vector3::down()).normalized();
  const auto isAt = [](const engine::SceneObject* block, Vector3 cell) {
    // The limit is on the squared distance, so 1e-10 means within 0.00001 units. Height counts
    // too: a start block at y = 0.5 gives 0.25 and does not match a cell, which lies at y = 0.
    return block && (block->transform().position() - cell).sqrMagnitude() < kSamePosition;
  };
  // Cells are counted from the near edge rather than summed, so that both edges are met.
  for (int column = 0;; ++column) {
    const float x = -halfX + static_cast<float>(column) * step;
    // With a width of 16 and a step of 1, columns 0 to 16 give x from -8 to 8, which is 17 cells;
    // column 17 gives 9 and ends the loop.
    if (x > halfX + kEdgeTolerance * step) break;
    for (int row = 0;; ++row) {
      const float z = -halfZ + static_cast<float>(row) * step;
      if (z > halfZ + kEdgeTolerance * step) break;
      engine::RaycastHit hit;
      if (engine::Physics::raycast(Vector3(x, kProbeHeight, z), down, hit, kProbeLength, IgnoredPoints)) continue;
      const Vector3 cell(x, 0, z);
      // Compares transforms instead of relying on the probe, because the colliders of the blocks
      // moved in awake may not have followed until a physics step has run.
      if (isAt(StartBlock.get(), cell) || isAt(EndBlock.get(), cell)) continue;
      engine.instantiate(*BlockPrefab, cell, engine::Quaternion::identity(), &level.transform());
      ++BlockRemains;
    }
  }
  // BlockRemains is at least 1 here, for the end block, so the division is defined even when no
  // block was laid. With a bar of 10 and 24 laid blocks, the marker moves 10 / 25 = 0.4 per block
  // and covers the bar in 25 moves.
  ProgressBarSteps = ProgressParScale / static_cast<float>(BlockRemains);
  if (BlockRemainsText) BlockRemainsText->text = std::to_string(BlockRemains);
}

// ---------------------------------------------------------------- play

void GameSettings_Vazaz::StartGame() {
  // The interface switches over even when there is no cube or level, so the player still leaves
  // the menu.
  auto* cube = Character ? Character->getComponent<CharacterControl_Vazaz>() : nullptr;
  // Without a level there is nothing to slide over: the cube stays off.
  if (cube && builtLevel_) cube->Enable = true;
  if (InGameUI) InGameUI->setActive(true);
  if (MenuUI) MenuUI->setActive(false);
}

void GameSettings_Vazaz::ReloadScene() {
  engine::Engine& engine = engine::Engine::current();
  // Component state such as BlockRemains starts afresh with the scene; the settings and the kept
  // music clone carry over.
  engine.loadScene(engine.activeScene().name(), engine::LoadSceneMode::Single);
}

void GameSettings_Vazaz::PlayFromFirstLevel() {
  // Stored before the reload, because the next awake reads it to choose the level.
  settings().setInt(kCurrentLevel, 1);
  ReloadScene();
}

// Counts one visited block: the counter goes down, the marker moves on by one step and the sound
// plays. Each display is optional, but the count itself always changes.
void GameSettings_Vazaz::BlockCreated() {
  --BlockRemains;
  if (BlockRemainsText) {
    BlockRemainsText->text = std::to_string(BlockRemains);
    if (auto* punch = BlockRemainsText->getComponent<engine::Animation>()) punch->play();
  }
  if (ProgressBarMovingObj) {
    engine::Transform& marker = ProgressBarMovingObj->transform();
    // Moves relative to where the marker stands, so its authored position is the bar's zero point,
    // and an extra call would push it past the end.
    marker.setLocalPosition(marker.localPosition() + Vector3(ProgressBarSteps, 0, 0));
  }
  if (BlockPopUpSound) BlockPopUpSound->play();
}

engine::Routine GameSettings_Vazaz::GameOverState(bool isWin) {
  // Runs on the cube's component: this one may be gone by the time a wait ends.
  const engine::Ref<GameSettings_Vazaz> self(this);
  if (InGameUI) InGameUI->setActive(false);
  if (isWin) {
    for (const auto& sound : WinSound)
      if (sound) sound->play();
    engine::Settings& stored = settings();
    // Raised before the wait so that the reload finds it. Winning level 3 of 3 stores 4, which
    // brings up the completed panel.
    stored.setInt(kCurrentLevel, stored.getInt(kCurrentLevel) + 1);
    if (WinUI) WinUI->setActive(true);
    if (WinTriggerEffect) WinTriggerEffect->play();
    co_await engine::waitSeconds(4.5);
    // A win reloads by itself after 4.5 seconds, while a loss only opens its panel after 2 seconds
    // and leaves the stored level as it was.
    if (self) ReloadScene();
  } else {
    if (LoseSound) LoseSound->play();
    co_await engine::waitSeconds(2);
    if (self && LoseUI) LoseUI->setActive(true);
  }
}

// ---------------------------------------------------------------- audio

void GameSettings_Vazaz::SetupAudio() {
  engine::Settings& stored = settings();
  // The music key stands for both: when it is missing, both switches are set to on.
  if (!stored.hasKey(kMusicControl)) {
    stored.setInt(kMusicControl, 1);
    stored.setInt(kSoundControl, 1);
  }
  if (BackgroundMusic) {
    engine::SceneObject& music = BackgroundMusic->sceneObject();
    engine::Engine& engine = engine::Engine::current();
    // The clone keeps its name across loads: a later load finds it and the music plays on.
    if (!engine.find(music.name() + "(Clone)"))
      if (engine::SceneObject* kept = engine.instantiate(music, Vector3::zero(), engine::Quaternion::identity()))
        engine.dontDestroyOnLoad(*kept);
  }
  // Both calls come after the clone is made, since MusicControl looks it up by name. They also
  // write the value back, so a stored number other than 1 becomes 0.
  SoundControl(stored.getInt(kSoundControl) == 1);
  MusicControl(stored.getInt(kMusicControl) == 1);
}

// Mutes the sources instead of stopping them, so sounds triggered while the switch is off run
// silently. Only direct children of AudioParent are reached.
void GameSettings_Vazaz::SoundControl(bool isOn) {
  settings().setInt(kSoundControl, isOn ? 1 : 0);
  if (AudioParent)
    for (const auto& child : AudioParent->children())
      if (auto* source = child->getComponent<engine::AudioSource>()) source->mute = !isOn;
  if (isOn)
    showOne(SoundOnButton.get(), SoundOffButton.get());
  else
    showOne(SoundOffButton.get(), SoundOnButton.get());
}

void GameSettings_Vazaz::MusicControl(bool isOn) {
  settings().setInt(kMusicControl, isOn ? 1 : 0);
  // Acts on the clone and not on BackgroundMusic, which is just the template. Without a clone the
  // setting and buttons still change.
  engine::SceneObject* music =
      BackgroundMusic ? engine::Engine::current().find(BackgroundMusic->sceneObject().name() + "(Clone)") : nullptr;
  if (auto* source = music ? music->getComponent<engine::AudioSource>() : nullptr) {
    // Pause resumes where the track stopped, Mute lets it run on silently, and Restart begins it
    // again from the start.
    switch (OnStopBehave) {
      case MusicOnStopBehave::Pause:
        if (isOn)
          source->unPause();
        else
          source->pause();
        break;
      case MusicOnStopBehave::Mute:
        source->mute = !isOn;
        break;
      case MusicOnStopBehave::Restart:
        if (isOn)
          source->play();
        else
          source->stop();
        break;
    }
  }
  if (isOn)
    showOne(MusicOnButton.get(), MusicOffButton.get());
  else
    showOne(MusicOffButton.get(), MusicOnButton.get());
}

void GameSettings_Vazaz::SettingsTriggerd(bool isOn) {
  const char* buttonClip = isOn ? "ButtonShowAnim" : "ButtonHideAnim";
  // All four buttons are asked, but playClip passes over inactive ones, so only the shown button
  // of each pair moves.
  for (const auto& button : {SoundOnButton, SoundOffButton, MusicOnButton, MusicOffButton})
    playClip(button.get(), buttonClip);
  playClip(SettingsButton.get(), isOn ? "Button Rotate Left" : "Button Rotate Right");
}

}  // namespace Velk::ZURO_KIT
