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
  // The fixed-step clock counts whole steps from a start, so that it stays exact over any run length:
  // game time of the last fixed step = fixedStart + fixedSteps x fixedDeltaTime.
  double fixedTime = 0;
  double fixedStart = 0;       // moves on only when excess game time is dropped
  std::uint64_t fixedSteps = 0;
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
