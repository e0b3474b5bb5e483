#pragma once
// Escape, which is also a handheld's back button, returns to build index 0 (the start-up
// scene, which brings up the menu). Headless runs follow the same rule, so a
// recording from the window replays the same way.
#include "engine/runtime/Engine.h"

class BackButton {
 public:
  // Called in the input step of each frame tick.
  static void follow(engine::Engine& engine);
};
