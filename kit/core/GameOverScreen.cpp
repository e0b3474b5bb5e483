#include "kit/core/GameOverScreen.h"

#include "engine/core/Component.h"

namespace Velk::ZURO_KIT {

namespace {

struct Registered {
  engine::Ref<engine::Component> component;  // reads as absent once the screen is destroyed
  GameOverScreen* screen = nullptr;
};

Registered& registered() {
  static Registered current;
  return current;
}

}  // namespace

GameOverScreen* GameOverScreen::instance() { return registered().component ? registered().screen : nullptr; }

void GameOverScreen::registerAsInstance(engine::Component& screen) { registered() = {&screen, this}; }

}  // namespace Velk::ZURO_KIT
