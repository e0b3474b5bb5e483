/*
 * Acts only on the frame in which Escape goes down; one loaded scene with the menu's index is
 * enough to quit.
 */
#include "app/BackButton.h"

#include "engine/base/Log.h"

void BackButton::follow(engine::Engine& engine) {
  if (!engine.input().getKeyDown(engine::KeyCode::Escape)) return;
  constexpr int kMenu = 1;
  for (const auto& scene : engine.scenes())
    if (scene->buildIndex() == kMenu) {
      engine::Log::info("back: leaving from the menu");
      engine.quit();
      return;
    }
  engine::Log::info("back: loading build index 0");
  engine.loadScene(0);
}
