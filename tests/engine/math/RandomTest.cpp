/*
 * Checks the random generator on three levels: the raw 32-bit sequence, the mapping from bits to
 * floats and ranges, and the spread of the results. Most tests use fixed seeds, so the statistical
 * ones give the same answer on each run. Several run two generators side by side and compare their
 * next raw output, which reveals whether a call consumed a different number of draws.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using engine::Random;

namespace {

// Takes the generator by reference and advances it, so a second call continues the sequence
// instead of repeating it.
std::vector<uint32_t> draws(Random& random, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(random.nextUInt());
  return out;
}

}  // namespace

TEST(RandomSequence, MatchesThePcg32ReferenceOutput) {
  // PCG32 seeded with 42 on stream 54: the published first outputs of the reference generator.
  Random random(42);
  // Fixed literals catch a change in seeding, state step or output mixing, which the same-seed
  // tests would miss because both generators would change together.
  EXPECT_EQ(draws(random, 6),
            (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(RandomSequence, SameSeedSameSequenceAndReseedRestarts) {
  Random first(7);
  Random second(7);
  const std::vector<uint32_t> expected = draws(first, 100);
  EXPECT_EQ(draws(second, 100), expected);
  // The generator has already made 100 draws, so seed must discard that progress completely.
  second.seed(7);
  EXPECT_EQ(draws(second, 100), expected);
}

TEST(RandomSequence, DifferentSeedsDiffer) {
  Random zero(0);
  Random one(1);
  Random two(2);
  const std::vector<uint32_t> a = draws(zero, 8);
  EXPECT_NE(draws(one, 8), a);
  EXPECT_NE(draws(two, 8), a);
}

TEST(RandomSequence, DefaultSeedIsOne) {
  Random implicit;
  Random explicitOne(1);
  EXPECT_EQ(draws(implicit, 10), draws(explicitOne, 10));
}

TEST(RandomSequence, EveryCallTakesItsDocumentedDraws) {
  // After each call, a twin that took the same number of raw draws must be in step again.
  Random random(99);
  Random twin(99);
  random.value();
  twin.nextUInt();
  random.range(-3.0f, 8.0f);
  twin.nextUInt();
  random.range(0, 10);
  twin.nextUInt();
  // Empty and reversed integer ranges still use up one draw although the answer is known
  // beforehand. Later values therefore do not depend on whether the bounds happened to be empty.
  random.range(5, 5);
  twin.nextUInt();
  random.range(9, 2);
  twin.nextUInt();
  EXPECT_EQ(random.nextUInt(), twin.nextUInt());
}

TEST(RandomSequence, InsideUnitSphereDrawsXThenYThenZUntilInside) {
  Random random(3);
  Random replay(3);
  for (int i = 0; i < 200; ++i) {
    const engine::Vector3 point = random.insideUnitSphere();
    engine::Vector3 expected;
    for (;;) {
      // Braces guarantee left-to-right evaluation, so x, y and z are drawn in that order;
      // function-call arguments would give no such guarantee.
      expected = {replay.range(-1.0f, 1.0f), replay.range(-1.0f, 1.0f), replay.range(-1.0f, 1.0f)};
      if (double(expected.x) * expected.x + double(expected.y) * expected.y +
              double(expected.z) * expected.z <=
          1.0)
        break;
    }
    ASSERT_EQ(point, expected) << "call " << i;
  }
  // Equal next outputs prove that rejected points consumed the same draws as in the replay, three
  // for each attempt.
  EXPECT_EQ(random.nextUInt(), replay.nextUInt());
}

TEST(RandomValue, RawExtremesMapToBothEnds) {
  EXPECT_EQ(Random::valueFromBits(0), 0.0f);
  // The low 8 bits are ignored and the upper 24 are scaled so that their largest value gives
  // exactly 1. That is why 0xFF still maps to 0 and 0x100 is the first input above it.
  EXPECT_EQ(Random::valueFromBits(0xFFu), 0.0f);
  EXPECT_EQ(Random::valueFromBits(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(Random::valueFromBits(0xFFFFFF00u), 1.0f);
  EXPECT_LT(Random::valueFromBits(0xFFFFFEFFu), 1.0f);
  EXPECT_GT(Random::valueFromBits(0x100u), 0.0f);
}

TEST(RandomValue, StaysWithinZeroToOne) {
  Random random(11);
  float lowest = 1, highest = 0;
  for (int i = 0; i < 200000; ++i) {
    const float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
}

TEST(RandomFloatRange, EndsAreExactAndResultStaysWithin) {
  struct Case {
    float a, b;
  };
  // Bounds whose difference rounds, so a + (b - a) * t can land outside without care.
  const Case cases[] = {{0.1f, 0.7f}, {-1.0f, 1.0f}, {0.7f, 0.1f}, {-1e-7f, 3e7f}, {1e30f, -1e30f}, {2.5f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << "]");
    EXPECT_EQ(Random::rangeFromValue(c.a, c.b, 0.0f), c.a);
    EXPECT_EQ(Random::rangeFromValue(c.a, c.b, 1.0f), c.b);
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    // Walks the 24-bit inputs in steps of 997, about 16,800 samples per case. The shift by 8
    // places them in the bits that valueFromBits keeps.
    for (uint32_t bits = 0; bits <= 0xFFFFFFu; bits += 997) {
      const float r = Random::rangeFromValue(c.a, c.b, Random::valueFromBits(bits << 8));
      ASSERT_GE(r, lo);
      ASSERT_LE(r, hi);
    }
  }
}

TEST(RandomFloatRange, DrawsStayWithinEitherOrder) {
  Random random(5);
  for (int i = 0; i < 100000; ++i) {
    const float up = random.range(-2.0f, 3.0f);
    ASSERT_GE(up, -2.0f);
    ASSERT_LE(up, 3.0f);
    // Reversed float bounds are valid and span the same interval, unlike the integer overload,
    // which returns its first argument.
    const float down = random.range(3.0f, -2.0f);
    ASSERT_GE(down, -2.0f);
    ASSERT_LE(down, 3.0f);
  }
}

TEST(RandomIntRange, NeverReturnsTheUpperBoundAndReachesEveryOther) {
  struct Case {
    int a, b;
  };
  const Case cases[] = {{0, 1}, {0, 2}, {0, 7}, {-3, 4}, {-10, -5}};
  Random random(21);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.a << ", " << c.b << ")");
    std::vector<int> seen(c.b - c.a, 0);
    for (int i = 0; i < 20000; ++i) {
      const int r = random.range(c.a, c.b);
      // Both range checks must come before the counter is touched: ASSERT leaves the test on
      // failure, so r - c.a cannot index outside the vector.
      ASSERT_GE(r, c.a);
      ASSERT_LT(r, c.b);
      ++seen[r - c.a];
    }
    for (int count : seen) EXPECT_GT(count, 0);
  }
}

TEST(RandomIntRange, EmptyOrReversedRangeReturnsA) {
  Random random(8);
  EXPECT_EQ(random.range(5, 5), 5);
  EXPECT_EQ(random.range(5, -3), 5);
  EXPECT_EQ(random.range(0, 0), 0);
}

TEST(RandomIntRange, FullIntSpanDoesNotOverflow) {
  Random random(13);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The span is 4294967295, which does not fit in an int, so the width has to be computed in an
    // unsigned or wider type.
    const int r = random.range(INT32_MIN, INT32_MAX);
    ASSERT_LT(r, INT32_MAX);
    sawNegative |= r < 0;
    sawPositive |= r > 0;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
}

TEST(RandomSphere, PointsLieInsideAndSpreadOverTheBall) {
  Random random(17);
  double sumX = 0, sumY = 0, sumZ = 0;
  bool nearSurface = false;
  const int count = 50000;
  for (int i = 0; i < count; ++i) {
    const engine::Vector3 p = random.insideUnitSphere();
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // The small margin allows for rounding in the float length of a point lying on the surface.
    ASSERT_LE(length, 1.0f + 1e-6f);
    // The shell beyond 0.99 holds about 3% of the ball's volume, so around 1500 of the 50000
    // points should fall there.
    nearSurface |= length > 0.99f;
    sumX += p.x;
    sumY += p.y;
    sumZ += p.z;
  }
  EXPECT_TRUE(nearSurface);
  // For an even spread the mean on each axis varies by about 0.002 at this count, so a limit of
  // 0.02 catches a lopsided distribution with plenty of room for chance.
  EXPECT_NEAR(sumX / count, 0.0, 0.02);
  EXPECT_NEAR(sumY / count, 0.0, 0.02);
  EXPECT_NEAR(sumZ / count, 0.0, 0.02);
}
