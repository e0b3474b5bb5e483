#pragma once
// The application's one seedable random generator. Game rules replay exactly from a seed, so the
// generator and every mapping below are our own and give the same results on every platform.
//
// Generator: PCG32 (permuted congruential generator, XSH-RR output): 64-bit state, 32-bit output,
//   state = state * 6364136223846793005 + increment, on the fixed stream 54 (increment 109).
//   Seeding follows the reference procedure: state = 0, one step, state += seed, one step.
//
// Draws: one draw is one nextUInt(). Every call below takes a fixed number of draws, whatever its
// arguments, so the sequence that later calls see depends only on which calls were made:
//   nextUInt()          1 draw
//   value()             1 draw
//   range(float, float) 1 draw
//   range(int, int)     1 draw, also when b <= a
//   insideUnitSphere()  3 draws per attempt (x, then y, then z, each a range(-1, 1)); attempts repeat
//                       until the point lies inside, about 1.9 attempts on average.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed = 1);

  // Restarts the sequence: after seed(s) the draws equal those of a fresh Random(s).
  void seed(uint32_t seed);

  uint32_t nextUInt();

  // Uniform in [0, 1]; both 0 and 1 can come out.
  float value();

  // a + (b - a) * value(), within [a, b] (or [b, a] when a > b); either end can come out.
  float range(float a, float b);

  // Uniform integer in [a, b): never b. Returns a when b <= a (still taking its draw).
  // Maps the draw by multiply-and-shift; the bias is below (b - a) / 2^32, far below anything a
  // game can observe, and it keeps the call at exactly one draw.
  int range(int a, int b);

  // A point with length <= 1, by rejection sampling of range(-1, 1) draws for x, y and z.
  Vector3 insideUnitSphere();

  // The mappings that value() and range(float, float) apply to a draw, exposed so their bounds can be
  // checked at the extreme raw values.
  // The top 24 bits of raw divided by 2^24 - 1: raw 0 gives 0, raw 0xFFFFFFFF gives exactly 1.
  static float valueFromBits(uint32_t raw);
  // a + (b - a) * t for t in [0, 1], rounded once (fused) so no compiler choice changes it, kept within
  // the bounds against that rounding; t = 0 gives a and t = 1 gives b exactly.
  static float rangeFromValue(float a, float b, float t);

 private:
  void step();

  uint64_t state_ = 0;
};

}  // namespace engine
