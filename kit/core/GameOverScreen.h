#pragma once
// The scene's game-over screen as the kit sees it. The application shell's screen
// (UiManager) registers itself here when it is created, so that kit components can
// end the game without depending on the shell.
#include "engine/base/Ref.h"

namespace engine {
class Component;
}

namespace Velk::ZURO_KIT {

class GameOverScreen {
 public:
  virtual void GameOver() = 0;

  // The screen registered last, while its component lives; nullptr otherwise.
  static GameOverScreen* instance();

 protected:
  ~GameOverScreen() = default;
  // Makes `screen`, the component that is this screen, the one instance() returns.
  void registerAsInstance(engine::Component& screen);
};

}  // namespace Velk::ZURO_KIT
