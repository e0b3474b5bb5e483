#pragma once
// The game-over screen of a scene: shows the game-over panel and asks the ad manager
// for its game-over ads (the paced global full-screen ad, then a rewarded video), and
// restarts the scene from the panel's button. Game code reaches it through `instance`,
// kit components through GameOverScreen::instance().
#include "engine/core/Component.h"
#include "engine/base/Ref.h"
#include "kit/core/GameOverScreen.h"

namespace Velk::ZURO_KIT {

class UiManager : public engine::Component, public GameOverScreen {
  ZURO_COMPONENT(UiManager)

 public:
  // The manager created last.
  static engine::Ref<UiManager> instance;

  engine::Ref<engine::SceneObject> gameOverUI;

  void GameOver() override;
  // Reloads the active scene by its name at the end of the frame tick.
  void ReStart();

  void awake() override;

 private:
  void showGameOverUI(bool show) const;
};

}  // namespace Velk::ZURO_KIT
