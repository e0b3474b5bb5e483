#pragma once
// Escape, which is also a handheld's back button, returns from a game to build index 0 (the
// start-up scene, which brings up the menu), and in the menu (build index 1) ends the
// application. Headless runs follow the same rule, so a recording from the window replays
// the same way.
#include "engine/runtime/Engine.h"

class BackButton {
 public:
  // Called in the input step of each frame tick.
  static void follow(engine::Engine& engine);
};
