#pragma once
// A whole-scene test: the log captured, stored settings of its own, an engine, and the
// steps such tests share (objects by path, their components, frame ticks at 60 a second).
#include <stdexcept>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchSettings.h"

namespace testing_support {

struct SceneRig {
  static constexpr float kStep = 1.0f / 60;

  SceneRig() { engine.setSettings(settings.make()); }

  // An object of the active scene by path; a missing one fails the test by throwing.
  engine::SceneObject& find(const char* path) const {
    engine::SceneObject* found = engine.activeScene().findByPath(path);
    if (!found) throw std::runtime_error(std::string("no ") + path);
    return *found;
  }
  template <class T>
  T& component(const char* path) const {
    return *find(path).getComponent<T>();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }

  LogCapture log;
  ScratchSettings settings;  // before the engine, which writes to them to the end
  engine::Engine engine;
};

}  // namespace testing_support
