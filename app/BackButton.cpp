#include "app/BackButton.h"

#include "engine/base/Log.h"

void BackButton::follow(engine::Engine& engine) {
  if (!engine.input().getKeyDown(engine::KeyCode::Escape)) return;
  engine::Log::info("back: loading build index 0");
  engine.loadScene(0);
}
