/*
 * Turns a seed into a repeatable stream of numbers. Each draw advances the one 64-bit state and
 * scrambles its previous value. The float, integer and sphere calls all map such draws, so call
 * order decides later results.
 */
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = (54ULL << 1) | 1;  // stream 54
constexpr float kMaxValueBits = 16777215.0f;       // 2^24 - 1

}  // namespace

Random::Random(uint32_t seed) { this->seed(seed); }

void Random::seed(uint32_t seed) {
  state_ = 0;
  step();
  state_ += seed;
  step();
}

void Random::step() { state_ = state_ * kMultiplier + kIncrement; }

uint32_t Random::nextUInt() {
  const uint64_t old = state_;
  step();
  const auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<uint32_t>(old >> 59);
  // The & 31 makes the left shift 0 when rotation is 0; shifting by 32 would be undefined.
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

float Random::valueFromBits(uint32_t raw) { return static_cast<float>(raw >> 8) / kMaxValueBits; }

float Random::rangeFromValue(float a, float b, float t) {
  // b - a is itself rounded, so the fma at t = 1 could miss b.
  if (t >= 1.0f) return b;
  const float result = std::fma(b - a, t, a);
  return std::clamp(result, std::min(a, b), std::max(a, b));
}

float Random::value() { return valueFromBits(nextUInt()); }

float Random::range(float a, float b) { return rangeFromValue(a, b, value()); }

int Random::range(int a, int b) {
  const uint32_t raw = nextUInt();
  if (b <= a) return a;
  // Widened first because b - a can overflow int, as from INT_MIN to INT_MAX.
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // With span 10, raw 0x80000000 gives offset 5.
  const auto offset = static_cast<int64_t>((raw * span) >> 32);
  return static_cast<int>(a + offset);
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    const float x = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float z = range(-1.0f, 1.0f);
    // Squares of floats are exact in double, so the test does not depend on how the sum is fused.
    const double lengthSquared = double(x) * x + double(y) * y + double(z) * z;
    if (lengthSquared <= 1.0) return {x, y, z};
  }
}

}  // namespace engine
