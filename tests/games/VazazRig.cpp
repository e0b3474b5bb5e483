/*
 * Builds a complete small Vazaz scene as JSON, writes it to a temporary file and plays it through
 * the real scene loader, frame by frame and with scripted fingers. VazazField gathers the levels
 * and a test's changes, and scene() merges them over working defaults. VazazRig owns the engine,
 * gives it a settings file of its own and feeds it queued touches, one batch per tick. A test
 * loads a field first, then ticks or swipes, and then looks objects up by path, since a reload
 * replaces the objects of the scene.
 */
#include "tests/games/VazazRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/scene/BuildList.h"
#include "engine/storage/Settings.h"
#include "games/vazaz/CharacterControl_Vazaz.h"
#include "games/vazaz/GameSettings_Vazaz.h"

namespace Velk::ZURO_KIT {

using nlohmann::json;

namespace {

json vec(engine::Vector3 v) { return json::array({v.x, v.y, v.z}); }

// The fields are taken by value and the name is set last, so it wins over a "name" already among
// them.
json named(const std::string& name, json fields = json::object()) {
  fields["name"] = name;
  return fields;
}

json objectRef(const std::string& path) { return {{"ref", path}}; }

// The box is 0.9 wide on cells 1 apart, so neighbouring triggers do not touch. A cube resting
// mid-cell reaches 0.25 to each side, while the next trigger begins at 0.55.
json trigger() { return {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.9, 0.6, 0.9}}}; }

// Nothing plays on awake, so a source found playing was started by the game.
json sound(const std::string& name, const std::string& clip) {
  return named(name, {{"components", {{{"type", "AudioSource"}, {"clip", clip}, {"playOnAwake", false}}}}});
}

// With punch set the text also gets a short animation that waits to be played; here only the
// counter of remaining blocks asks for it.
json text(const std::string& name, bool punch = false) {
  json components = {{{"type", "RectTransform"}}, {{"type", "Text"}}};
  if (punch)
    components.push_back({{"type", "Animation"}, {"clip", "Punch"}, {"playAutomatically", false},
                          {"clips", {{{"name", "Punch"}, {"length", 0.2}}}}});
  return named(name, {{"components", components}});
}

// Both clips wait to be asked for, so a test that finds one playing knows that the game started
// it.
json button(const std::string& name, const char* show, const char* hide) {
  return named(name, {{"components",
                       {{{"type", "Animation"}, {"playAutomatically", false},
                         {"clips", {{{"name", show}, {"length", 0.25}}, {{"name", hide}, {"length", 0.25}}}}}}}});
}

// Each call makes a new folder from the process id and a counter: process 4711 gets
// "vazaz-4711-1", then "vazaz-4711-2". Parallel test processes and several rigs in one process
// thus never share a file.
std::string uniqueFile(const std::string& name) {
  static int serial = 0;
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       ("vazaz-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  // A folder left by an earlier process of the same id would hand this test its stored level.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace

// ---------------------------------------------------------------- the field

void VazazField::addLevel(const std::string& name, engine::Vector2 scale, engine::Vector3 start, engine::Vector3 end,
                          const std::vector<engine::Vector3>& walls) {
  // Walls are children of the level template, so they appear together with the level when the game
  // clones it.
  json children = json::array();
  for (engine::Vector3 w : walls) children.push_back({{"instance", "Wall"}, {"position", vec(w)}});
  // The order of the calls is the order of the levels: the first one added becomes level 1.
  levels.emplace_back(name, named(name, {{"components",
                                          {{{"type", "LevelSetting"},
                                            {"LevelScale", {scale.x, scale.y}},
                                            {"StartPos", vec(start)},
                                            {"EndPos", vec(end)}}}},
                                         {"children", children}}));
}

// Defaults are set first and the test's own values merged over them. The merge replaces whole
// top-level entries: a test that sets "Levels" gives the complete list and adds nothing to the
// default one.
json VazazField::scene(const std::string& name) const {
  // The wall's layer 6 is the number listed in IgnoredPoints below; the two must change together.
  // The wall's box covers a full cell and reaches up to 0.7, higher than the block triggers.
  json templates = {
      {"Block", named("Block", {{"tag", "Score Object"}, {"components", {trigger(), {{"type", "BlockControl"}}}}})},
      {"Wall", named("Wall", {{"layer", 6},
                              {"components", {{{"type", "BoxCollider"}, {"center", {0, 0.3, 0}}, {"size", {1, 0.8, 1}}}}}})},
      {"Music", named("Music", {{"components", {{{"type", "AudioSource"}, {"clip", "Music"}, {"loop", true}}}}})}};
  json levelRefs = json::array();
  for (const auto& [levelName, level] : levels) {
    templates[levelName] = level;
    levelRefs.push_back({{"template", levelName}});
  }
  // Merged after the levels, so an extra template of the same name replaces a level's template
  // while its place in Levels stays.
  templates.update(extraTemplates);

  json faces = json::array();
  json faceRefs = json::array();
  // The local array hides the member of the same name, hence "this->" for the count. Only face 0
  // starts active, so another shown face is the game's doing.
  for (int i = 0; i < this->faces; ++i) {
    faces.push_back(named("Face " + std::to_string(i), {{"active", i == 0}}));
    faceRefs.push_back(objectRef("Character/Face " + std::to_string(i)));
  }
  json cubeControl = {{"type", "CharacterControl_Vazaz"},
                      {"GameSettingsCS", objectRef("Game")},
                      {"Speed", 12},
                      {"SwipeSinstivity", 5},
                      {"EmojiList", faceRefs}};
  cubeControl.update(cube);
  json gameSettings = {{"type", "GameSettings_Vazaz"},
                       {"InGameUI", objectRef("Canvas/InGameUI")},
                       {"MenuUI", objectRef("Canvas/MenuUI")},
                       {"WinUI", objectRef("Canvas/WinUI")},
                       {"LoseUI", objectRef("Canvas/LoseUI")},
                       {"CompletedUI", objectRef("Canvas/CompletedUI")},
                       {"Character", objectRef("Character")},
                       {"BlockPrefab", {{"template", "Block"}}},
                       {"StartBlock", objectRef("StartBlock")},
                       {"EndBlock", objectRef("EndBlock")},
                       {"IgnoredPoints", {6}},
                       {"BlockScale", 1},
                       {"ProgressParScale", 12},
                       {"BlockRemainsText", objectRef("Canvas/Remains")},
                       {"ProgressBarMovingObj", objectRef("Canvas/Marker")},
                       {"CurrentLevelText", objectRef("Canvas/Level")},
                       {"ProgCurrentLevelText", objectRef("Canvas/Current")},
                       {"ProgNextLevelText", objectRef("Canvas/Next")},
                       {"Levels", levelRefs},
                       {"SoundOnButton", objectRef("Canvas/SoundOn")},
                       {"SoundOffButton", objectRef("Canvas/SoundOff")},
                       {"MusicOnButton", objectRef("Canvas/MusicOn")},
                       {"MusicOffButton", objectRef("Canvas/MusicOff")},
                       {"SettingsButton", objectRef("Canvas/Gear")},
                       {"AudioParent", objectRef("Sounds")},
                       {"BackgroundMusic", {{"template", "Music"}, {"component", "AudioSource"}}},
                       {"CharacterStopped", {{"ref", "Sounds/Stopped"}, {"component", "AudioSource"}}},
                       {"BlockPopUpSound", {{"ref", "Sounds/Pop"}, {"component", "AudioSource"}}},
                       {"LoseSound", {{"ref", "Sounds/Lose"}, {"component", "AudioSource"}}},
                       {"WinSound", {{{"ref", "Sounds/Win"}, {"component", "AudioSource"}}}}};
  gameSettings.update(game);

  json objects = json::array();
  // The top of the ground lies at -1 + 0.5 = -0.5, below the blocks and the cube. Tests can leave
  // it out through the flag.
  if (ground)
    objects.push_back(named("Ground", {{"components",
                                        {{{"type", "BoxCollider"}, {"center", {0, -1, 0}}, {"size", {60, 1, 60}}}}}}));
  // Neither end piece has a position here, so both start at the origin, under the cube, until the
  // game places them for a level.
  objects.push_back(named("StartBlock", {{"tag", "Score Object"},
                                         {"components", {trigger(), {{"type", "BlockControl"}, {"isStartBlock", true}}}}}));
  objects.push_back(named("EndBlock", {{"tag", "Score Object"},
                                       {"components", {trigger(), {{"type", "BlockControl"}, {"isEndBlock", true}}}}}));
  // The body is kinematic and without gravity, so the cube moves only as its control moves it and
  // does not fall.
  objects.push_back(named("Character", {{"components",
                                         {{{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                                          {{"type", "BoxCollider"}, {"center", {0, 0.4, 0}}, {"size", {0.5, 0.5, 0.5}}},
                                          cubeControl}},
                                        {"children", faces}}));
  objects.push_back(named("Sounds", {{"children",
                                      {sound("Stopped", "Step"), sound("Pop", "Coin"), sound("Lose", "Lose"),
                                       sound("Win", "Win")}}}));
  objects.push_back(named("Game", {{"components", {gameSettings}}}));
  // Of the panels only the menu starts active, so any other one seen active was opened by the
  // game. The settings name these objects by path, although they come later in the list.
  objects.push_back(named(
      "Canvas", {{"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {named("MenuUI"), named("InGameUI", {{"active", false}}), named("WinUI", {{"active", false}}),
                   named("LoseUI", {{"active", false}}), named("CompletedUI", {{"active", false}}),
                   text("Remains", true), text("Level"), text("Current"), text("Next"), named("Marker"),
                   button("SoundOn", "ButtonShowAnim", "ButtonHideAnim"),
                   button("SoundOff", "ButtonShowAnim", "ButtonHideAnim"),
                   button("MusicOn", "ButtonShowAnim", "ButtonHideAnim"),
                   button("MusicOff", "ButtonShowAnim", "ButtonHideAnim"),
                   button("Gear", "Button Rotate Left", "Button Rotate Right")}}}));
  for (const json& extra : extraObjects) objects.push_back(extra);
  return {{"name", name}, {"templates", templates}, {"objects", objects}};
}

// ---------------------------------------------------------------- the rig

class VazazRig::FingerInput : public engine::InputSource {
 public:
  // Only the reference is stored here, as the rig is still being constructed at this point.
  explicit FingerInput(VazazRig& rig) : rig_(rig) {}
  // One list of finger news per frame tick; the engine has begun the frame.
  void poll(int, engine::InputState& state) override {
    // An empty queue means a frame without finger news, so a test can tick freely between its
    // gestures.
    if (rig_.touches.empty()) return;
    for (const engine::Touch& t : rig_.touches.front()) state.touch(t.fingerId, t.phase, t.position);
    rig_.touches.pop_front();
  }

 private:
  VazazRig& rig_;
};

// The order matters: the clips and the settings must be in place before a scene is loaded, because
// loading already reads the stored level and the audio switches.
VazazRig::VazazRig(const std::string& stored) : input_(std::make_unique<FingerInput>(*this)) {
  // The application's synthesised sounds that the scenes name (the window defines them at start).
  for (const char* clip : {"Step", "Coin", "Win", "Lose", "Music"}) engine::AudioClip::define(clip, 0.5f);
  // Gives the music a longer clip than the effects. Tests read positions up to about 3 seconds,
  // which a looping clip of half a second could not show.
  engine::AudioClip::define("Music", 8);
  settingsPath_ = uniqueFile("settings.json");
  // Without text no file is written, which stands for a first start. The stream is a temporary and
  // closes at the end of the statement, so the text is on disk before Settings opens the file.
  if (!stored.empty()) std::ofstream(settingsPath_) << stored;
  engine.setSettings(std::make_unique<engine::Settings>(settingsPath_));
  // The engine gets a plain pointer; the rig stays the owner and must keep the input alive for as
  // long as the engine ticks.
  engine.setInputSource(input_.get());
}

VazazRig::~VazazRig() = default;  // here, where FingerInput is complete

// The scene is entered in the build list before it is loaded. A LoadError passes through to the
// caller, which the tests of refused values rely on.
void VazazRig::load(const std::string& scenePath) {
  engine.buildList().add(engine::BuildList::sceneNameOf(scenePath), scenePath);
  engine.loadSceneFileNow(scenePath, 0);
}

void VazazRig::load(const VazazField& field) {
  // Tests look for this file name in the loader's messages, so it must not change by itself.
  const std::string path = uniqueFile("VazazField.json");
  std::ofstream(path) << field.scene("VazazField").dump(1);
  load(path);
}

void VazazRig::run(int frames) {
  // Game time advances by the fixed step and not by the clock, so results do not depend on the
  // machine's speed. 60 frames make one second.
  for (int i = 0; i < frames; ++i) engine.tick(kStep);
}

// Press, move and release are three batches and so need three frames, which are run here. The
// whole distance is covered in the single move frame. Batches already waiting in the queue would
// be played first.
void VazazRig::drag(engine::Vector2 from, engine::Vector2 to) {
  touches.push_back({{0, from, {}, engine::TouchPhase::Began}});
  touches.push_back({{0, to, to - from, engine::TouchPhase::Moved}});
  touches.push_back({{0, to, {}, engine::TouchPhase::Ended}});
  run(3);
}

// The press and the release need a frame each; there is no move between them.
void VazazRig::tap(engine::Vector2 at) {
  touches.push_back({{0, at, {}, engine::TouchPhase::Began}});
  touches.push_back({{0, at, {}, engine::TouchPhase::Ended}});
  run(2);
}

void VazazRig::swipe(char direction) {
  const engine::Vector2 middle(540, 960);
  // Any letter other than R, L and U counts as down.
  const engine::Vector2 by = direction == 'R'   ? engine::Vector2(300, 0)
                             : direction == 'L' ? engine::Vector2(-300, 0)
                             : direction == 'U' ? engine::Vector2(0, 300)
                                                : engine::Vector2(0, -300);
  drag(middle, middle + by);
  // Waits for the end of the slide, or for a win or loss that switches the cube off. The limit is
  // 600 frames, ten seconds. A swipe against a wall leaves the cube still and ends the wait early.
  runUntil([this] { return !cube()._move || !cube().Enable; }, 600);
  // The physics notices the cube leaving its last cell.
  run(3);
}

// Each swipe waits for its slide to end before the next begins, so "RU" goes right to the stop and
// then up from there.
void VazazRig::swipes(std::string_view directions) {
  for (char d : directions) swipe(d);
}

// Searches the loaded scenes first and then the kept one, where the music clone lives. It throws
// rather than returning null, so callers can use the result directly.
engine::SceneObject& VazazRig::find(std::string_view path) const {
  for (const auto& scene : engine.scenes())
    if (engine::SceneObject* o = scene->findByPath(path)) return *o;
  if (engine::SceneObject* o = engine.keptScene().findByPath(path)) return *o;
  throw std::runtime_error("no object at " + std::string(path));
}

// Looks in the same places as find but reports a missing object as false, for tests that expect it
// to be gone.
bool VazazRig::exists(std::string_view path) const {
  for (const auto& scene : engine.scenes())
    if (scene->findByPath(path)) return true;
  return engine.keptScene().findByPath(path) != nullptr;
}

// Looked up anew on each call, so after a reload it gives the new scene's component. A reference
// kept from before the reload would point to a destroyed one.
GameSettings_Vazaz& VazazRig::game() const { return *find("Game").getComponent<GameSettings_Vazaz>(); }
CharacterControl_Vazaz& VazazRig::cube() const { return *find("Character").getComponent<CharacterControl_Vazaz>(); }

// Gives the index of the one active face, -1 for none and -2 for more than one. With faces 0 and 5
// active, shown goes from -1 to 0 and then to -2, where it stays whatever follows. Empty entries
// are skipped.
int VazazRig::shownFace() const {
  int shown = -1;
  const auto& faces = cube().EmojiList;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i] && faces[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
  return shown;
}

// Counts the blocks directly under the built level, or 0 when none is built. The start and end
// blocks belong to the scene and not to the level, so they are not included, unlike in
// BlockRemains, which counts the end block.
int VazazRig::builtBlocks() const {
  const engine::SceneObject* level = game().builtLevel();
  if (!level) return 0;
  int blocks = 0;
  for (const auto& child : level->children()) blocks += child->name() == "Block(Clone)" || child->name() == "Block";
  return blocks;
}

}  // namespace Velk::ZURO_KIT
