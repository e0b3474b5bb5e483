#pragma once
// Time of the current frame tick, read by game code as Time::deltaTime() and so on.
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;             // scaled game time since start, seconds
  double unscaledTime = 0;
  float deltaTime = 0;         // scaled frame step (the fixed step inside fixed updates)
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;        // game time of the last fixed step
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float timeScale();
  static void setTimeScale(float scale);  // negative or non-finite scales are refused
  static float fixedDeltaTime();
  static std::uint64_t frameCount();
};

}  // namespace engine
