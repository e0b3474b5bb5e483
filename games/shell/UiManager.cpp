/*
 * Shows the game-over panel and then asks for the ads, and on restart reloads the scene and hides
 * the panel. The instance registered in awake is how other code finds it.
 */
#include "games/shell/UiManager.h"

#include "ads/SdkManager.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace Velk::ZURO_KIT {

engine::Ref<UiManager> UiManager::instance;

ZURO_DEFINE_COMPONENT(UiManager)

void UiManager::describe(engine::TypeBuilder<UiManager>& t) {
  t.field("gameOverUI", &UiManager::gameOverUI).op("GameOver", &UiManager::GameOver).op("ReStart", &UiManager::ReStart);
}

void UiManager::awake() {
  instance = this;
  registerAsInstance(*this);
}

void UiManager::GameOver() {
  showGameOverUI(true);
  ads::SdkManager* ads = ads::SdkManager::Instance.get();
  // The panel is already up here, so a missing ad manager costs only the ads.
  if (!ads) {
    // A scene opened on its own, without the start-up scene that brings the ad manager.
    warn("no ad manager (SdkManager), the game-over ads are skipped");
    return;
  }
  ads->ShowGlobalFullscreenVideo();
  ads->ShowReward();
}

void UiManager::ReStart() {
  // The reload waits for the end of the tick, so this object still exists when the next line hides
  // the panel.
  engine::Engine::current().reloadActiveScene();
  showGameOverUI(false);
}

void UiManager::showGameOverUI(bool show) const {
  if (engine::SceneObject* panel = gameOverUI.get())
    panel->setActive(show);
  else
    warn(std::string("no gameOverUI to ") + (show ? "show" : "hide"));
}

}  // namespace Velk::ZURO_KIT
