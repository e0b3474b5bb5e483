#include "games/runner/GameSettings_Runner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/describe/Describe.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Engine.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"

namespace Velk::ZURO_KIT {

namespace {

constexpr const char* kCoinsKey = "CurrentCoins";
constexpr const char* kLevelKey = "CurrentLevel";
constexpr float kEndPanelDelay = 2;       // seconds from the run's end to the end panel
constexpr float kCountUpDelay = 0.25f;    // seconds before the win count-up starts
constexpr float kCountUpTick = 1.0f / 30;
constexpr std::int64_t kCountUpStep = 3;  // coins per count-up tick
constexpr float kCoinRemoveDelay = 3;     // seconds a collected coin stays for its effect and sound

std::int32_t clampedToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (object) object->setActive(active);
}

void show(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

ZURO_DEFINE_COMPONENT(GameSettings_Runner)

void GameSettings_Runner::describe(engine::TypeBuilder<GameSettings_Runner>& t) {
  using G = GameSettings_Runner;
  t.field("Character", &G::Character)
      .field("MainMenu", &G::MainMenu)
      .field("InGameMenu", &G::InGameMenu)
      .field("EndGameMenu", &G::EndGameMenu)
      .field("CurrentLevel", &G::CurrentLevel)
      .field("CurrentCoins", &G::CurrentCoins)
      .field("ScoreText", &G::ScoreText)
      .field("WinUI", &G::WinUI)
      .field("LoseUI", &G::LoseUI)
      .field("WinContinueButton", &G::WinContinueButton)
      .field("EndGamePt", &G::EndGamePt)
      .runtimeField("_collectedCoins", &G::collectedCoins)
      .runtimeField("gameOver", &G::gameOver)
      .op("OnGameStart", &G::OnGameStart)
      .op("ScoreUpdate", &G::ScoreUpdate)
      .op("OnGameOver", &G::OnGameOver)
      .op("RestartScene", &G::RestartScene);
}

void GameSettings_Runner::awake() {
  engine::Settings& stored = engine::Engine::current().settings();
  // Each key only when it is missing: the level may be the Vazaz game's.
  if (!stored.hasKey(kCoinsKey)) stored.setInt(kCoinsKey, 0);
  if (!stored.hasKey(kLevelKey)) stored.setInt(kLevelKey, 1);
  show(CurrentLevel, "Level " + std::to_string(stored.getInt(kLevelKey)));
  show(CurrentCoins, std::to_string(stored.getInt(kCoinsKey)));
}

void GameSettings_Runner::OnGameStart() {
  setActive(MainMenu, false);
  setActive(InGameMenu, true);
}

void GameSettings_Runner::ScoreUpdate(std::int32_t amount) {
  engine::Settings& stored = engine::Engine::current().settings();
  const std::int32_t total = clampedToInt32(std::int64_t{stored.getInt(kCoinsKey)} + amount);
  stored.setInt(kCoinsKey, total);
  show(CurrentCoins, std::to_string(total));
  collectedCoins_ = clampedToInt32(std::int64_t{collectedCoins_} + amount);
}

engine::Routine GameSettings_Runner::OnGameOver(bool isWin, float ScoreMultiply) {
  if (gameOver_) co_return;  // a run ends once
  gameOver_ = true;
  // Runs on the character's component: this one may be gone by the time a wait ends.
  const engine::Ref<GameSettings_Runner> self(this);
  co_await engine::waitSeconds(kEndPanelDelay);
  if (!self) co_return;
  setActive(InGameMenu, false);
  setActive(EndGameMenu, true);
  if (!isWin) {
    setActive(LoseUI, true);
    co_return;
  }
  setActive(WinUI, true);
  engine::Settings& stored = engine::Engine::current().settings();
  stored.setInt(kLevelKey, clampedToInt32(std::int64_t{stored.getInt(kLevelKey, 1)} + 1));
  show(ScoreText, "x" + std::to_string(collectedCoins_));
  co_await engine::waitSeconds(kCountUpDelay);
  if (!self) co_return;
  const float multiplied = ScoreMultiply * static_cast<float>(collectedCoins_);
  const std::int64_t target =
      std::isfinite(multiplied) ? clampedToInt32(static_cast<std::int64_t>(std::clamp(multiplied, -3e9f, 3e9f)))
                                : collectedCoins_;
  std::int64_t shown = collectedCoins_;
  while (shown < target) {
    co_await engine::waitSeconds(kCountUpTick);
    if (!self) co_return;
    const std::int64_t next = std::min(shown + kCountUpStep, target);
    show(ScoreText, "x" + std::to_string(next));
    // The stored total grows by what the count shows, also on a last, shorter step.
    ScoreUpdate(static_cast<std::int32_t>(next - shown));
    shown = next;
  }
  setActive(WinContinueButton, true);
}

void GameSettings_Runner::collectCoin(engine::SceneObject& volume) {
  engine::SceneObject* coin = volume.parent();
  if (coin) {
    if (auto* effect = coin->getComponent<engine::ParticleEffect>()) effect->play();
    if (auto* sound = coin->getComponent<engine::AudioSource>()) sound->play();
  }
  ScoreUpdate(1);
  // Off at once, so that a second collider of the runner in the same physics step collects nothing.
  for (engine::Collider* collider : volume.getComponents<engine::Collider>()) collider->setEnabled(false);
  engine::Engine& engine = engine::Engine::current();
  engine.destroy(volume);
  if (coin) engine.destroy(*coin, kCoinRemoveDelay);
}

void GameSettings_Runner::RestartScene() { engine::Engine::current().reloadActiveScene(); }

}  // namespace Velk::ZURO_KIT
