/*
 * Checks the engine's scalar, vector, quaternion and colour math against tables of worked cases
 * and identities such as undoing a rotation with its inverse. Small helpers in the unnamed
 * namespace turn tolerance comparisons into assertion results that carry both values, so a failing
 * table row can be read without a debugger. Quaternions are compared by the angle between them and
 * Euler triples modulo 360, because one orientation has several spellings. The tests share no
 * objects, but one changes the floating-point rounding mode and has to put it back before others
 * run.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

using engine::Color;
using engine::Mathf;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

std::string text(Vector2 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ")";
  return out.str();
}

std::string text(Vector3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

// Adds the Euler angles because four raw components are hard to picture in a failure message. A
// fault in eulerAngles therefore also shows up in this text.
std::string text(Quaternion q) {
  std::ostringstream out;
  out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler " << text(q.eulerAngles());
  return out.str();
}

::testing::AssertionResult near(Vector2 actual, Vector2 expected, float tolerance = 1e-5f) {
  // Measures the length of the difference, not each component. A NaN in either vector makes the
  // comparison false, so it falls through to failure instead of passing unnoticed.
  if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

::testing::AssertionResult near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  if ((actual - expected).magnitude() <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

// Same rotation (q and -q count as equal), within a tolerance in degrees.
::testing::AssertionResult sameRotation(Quaternion actual, Quaternion expected, float degrees = 1e-3f) {
  // Leans on Quaternion::angle to ignore the overall sign, which the angle test further down
  // checks separately. A NaN angle fails the comparison below and is reported.
  float off = Quaternion::angle(actual, expected);
  if (off <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(actual) << " is " << off << " degrees from " << text(expected);
}

// Euler angles equal modulo 360, and each in [0, 360).
::testing::AssertionResult sameEuler(Vector3 actual, Vector3 expected, float degrees = 1e-3f) {
  // The range test is written as a negated "inside" so that NaN, for which both comparisons are
  // false, is rejected too. It runs before the wrapped comparison, which by itself would accept
  // 360 where 0 is expected.
  for (float a : {actual.x, actual.y, actual.z}) {
    if (!(a >= 0.0f && a < 360.0f)) return ::testing::AssertionFailure() << text(actual) << " leaves [0, 360)";
  }
  // Differences go through deltaAngle so that values on either side of the wrap count as close:
  // 359.9995 against 0 is 0.0005 degrees apart, not 359.9995.
  bool close = std::fabs(Mathf::deltaAngle(actual.x, expected.x)) <= degrees &&
               std::fabs(Mathf::deltaAngle(actual.y, expected.y)) <= degrees &&
               std::fabs(Mathf::deltaAngle(actual.z, expected.z)) <= degrees;
  if (close) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(actual) << " is not " << text(expected);
}

// Works on the squared length, so near 1 it reports about twice the error of the length itself: a
// length of 1.00001 gives about 0.00002.
float unitError(Quaternion q) { return std::fabs(Quaternion::dot(q, q) - 1.0f); }

// Flipping all four signs leaves the rotation unchanged, which lets tests check that a method does
// not depend on which of the two forms it is given.
Quaternion negated(Quaternion q) { return Quaternion(-q.x, -q.y, -q.z, -q.w); }

}  // namespace

// ---- Rounding: exact halves go to the even neighbour ----

struct RoundCase {
  // The expected value is kept as a float so that one row can check both round and, after a cast,
  // roundToInt. Rows must therefore stay within int range.
  float value;
  float expected;
};

TEST(MathRound, HalvesGoToEvenAndOthersToNearest) {
  // Several rows defeat the shortcut floor(x + 0.5). 0.49999997 is the float just below one half,
  // and adding 0.5 rounds up to 1. 8388609 is already whole, but adding 0.5 is a tie that rounds
  // to 8388610. Between 4194304 and 8388608 floats are 0.5 apart, so 4194304.5 is still a real
  // half and must go to the even 4194304.
  const std::vector<RoundCase> cases = {
      {0.5f, 0},          {1.5f, 2},           {2.5f, 2},          {3.5f, 4},           {-0.5f, 0},
      {-1.5f, -2},        {-2.5f, -2},         {-3.5f, -4},        {0.0f, 0},           {2.0f, 2},
      {-7.0f, -7},        {0.49999997f, 0},    {0.50000006f, 1},   {2.4999998f, 2},     {2.5000002f, 3},
      {-0.50000006f, -1}, {-2.5000002f, -3},   {1.45f, 1},         {-3.7f, -4},         {3.7f, 4},
      {4194304.5f, 4194304}, {4194305.5f, 4194306}, {8388609.0f, 8388609}, {-4194305.5f, -4194306},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(Mathf::round(c.value), c.expected) << "round(" << c.value << ")";
    EXPECT_EQ(Mathf::roundToInt(c.value), static_cast<int>(c.expected)) << "roundToInt(" << c.value << ")";
  }
}

TEST(MathRound, IgnoresTheFloatingPointRoundingMode) {
  // The rounding mode belongs to the thread and outlives the test, so it is saved here and
  // restored after the loop. The checks inside use EXPECT, which carries on after a failure; an
  // ASSERT would return early and leave the changed mode to later tests.
  const int saved = std::fegetround();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    volatile float twoAndHalf = 2.5f;  // keep the calls at run time, under the changed mode
    volatile float minusHalf = -0.5f;
    // A version that followed the current mode would return 3 here under FE_UPWARD, and -1 for
    // minusHalf under FE_DOWNWARD.
    EXPECT_EQ(Mathf::roundToInt(twoAndHalf), 2) << "mode " << mode;
    EXPECT_EQ(Mathf::roundToInt(minusHalf), 0) << "mode " << mode;
  }
  std::fesetround(saved);
}

TEST(MathRound, RoundToIntSaturatesAndMapsNanToZero) {
  // Casting a float outside the int range is undefined in C++, so these results have to be chosen
  // before any cast. INT_MAX has no exact float; the nearest one is 2147483648, already one too
  // large.
  EXPECT_EQ(Mathf::roundToInt(1e10f), INT_MAX);
  EXPECT_EQ(Mathf::roundToInt(-1e10f), INT_MIN);
  EXPECT_EQ(Mathf::roundToInt(INFINITY), INT_MAX);
  EXPECT_EQ(Mathf::roundToInt(-INFINITY), INT_MIN);
  EXPECT_EQ(Mathf::roundToInt(NAN), 0);
  // This is exactly INT_MIN, a valid result at the very edge, so a range check must let it through
  // or saturate to the same number.
  EXPECT_EQ(Mathf::roundToInt(-2147483648.0f), INT_MIN);
}

// ---- Scalar helpers ----

TEST(MathMathf, ConstantsConvertDegreesAsTheGameRulesDo) {
  // Compared for exact equality, not within a tolerance, so a constant that differs only in its
  // last bit fails.
  EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
  EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
  EXPECT_GT(Mathf::Epsilon, 0.0f);
  EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // nothing positive is smaller
}

TEST(MathMathf, ClampKeepsTheFirstBoundWhenBoundsAreReversed) {
  EXPECT_EQ(Mathf::clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::clamp(-1, 0, 3), 0);
  EXPECT_EQ(Mathf::clamp(2, 0, 3), 2);
  // Reversed bounds expose the order of the checks. clamp(0, 3, 1) must give 3, which follows from
  // testing the lower bound first and returning it; min(max(0, 3), 1) would give 1.
  EXPECT_EQ(Mathf::clamp(5, 3, 1), 1);
  EXPECT_EQ(Mathf::clamp(0, 3, 1), 3);
  EXPECT_EQ(Mathf::clamp01(1.5f), 1);
  EXPECT_EQ(Mathf::clamp01(-0.5f), 0);
}

TEST(MathMathf, LerpClampsAndInverseLerpUndoesIt) {
  EXPECT_EQ(Mathf::lerp(2, 4, 0.5f), 3);
  EXPECT_EQ(Mathf::lerp(2, 4, 1.5f), 4);
  EXPECT_EQ(Mathf::lerp(2, 4, -1), 2);
  // Without clamping the line simply continues: 2 + (4 - 2) * 1.5 = 5, while lerp stops at t = 1
  // and gives 4.
  EXPECT_EQ(Mathf::lerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_EQ(Mathf::lerpUnclamped(2, 4, -1), 0);
  EXPECT_EQ(Mathf::inverseLerp(2, 4, 3), 0.5f);
  // A descending range works as well, since both differences are negative: (3.5 - 4) / (2 - 4) =
  // 0.25.
  EXPECT_EQ(Mathf::inverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::inverseLerp(2, 4, 9), 1);
  EXPECT_EQ(Mathf::inverseLerp(2, 4, -9), 0);
  EXPECT_EQ(Mathf::inverseLerp(2, 2, 2), 0);  // empty range: no division by zero
}

struct MoveCase {
  float current, target, maxDelta, expected;
};

TEST(MathMathf, MoveTowardsStepsWithoutOvershootingAndLandsExactly) {
  // Rows cover rising and falling steps, a step longer than the distance and one equal to it. In
  // {0, 10, -1, -1} a negative maxDelta moves away from the target. Exact comparison means that
  // landing has to yield the target value itself, not a sum rounded close to it.
  const std::vector<MoveCase> cases = {
      {0, 10, 3, 3}, {0, 2, 3, 2}, {5, 0, 2, 3}, {5, 0, 5, 0}, {0, 10, -1, -1}, {4, 4, 1, 4}, {0.1f, 0.3f, 0.2f, 0.3f},
  };
  for (const MoveCase& c : cases) {
    EXPECT_EQ(Mathf::moveTowards(c.current, c.target, c.maxDelta), c.expected)
        << "moveTowards(" << c.current << ", " << c.target << ", " << c.maxDelta << ")";
  }
}

TEST(MathMathf, ApproximatelyIsRelativeToTheLargerMagnitude) {
  EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::approximately(1.0f, 1.00001f));
  // The allowed gap grows with the values: 0.5 at a million is a relative 5e-7 and passes, while 2
  // is a relative 2e-6 and fails.
  EXPECT_TRUE(Mathf::approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::approximately(1e6f, 1e6f + 2.0f));
  // Near zero a purely relative gap shrinks to nothing, so a tiny absolute allowance is needed.
  // 1e-45f becomes the smallest positive float and must pass, whereas 1e-40f must not.
  EXPECT_TRUE(Mathf::approximately(0.0f, 1e-45f));
  EXPECT_FALSE(Mathf::approximately(0.0f, 1e-40f));
}

TEST(MathMathf, SignCountsZeroAsPositive) {
  EXPECT_EQ(Mathf::sign(0.0f), 1);
  // Negative zero compares equal to zero, so the sign has to come from a comparison. Reading the
  // sign bit, as copysign does, would give -1.
  EXPECT_EQ(Mathf::sign(-0.0f), 1);
  EXPECT_EQ(Mathf::sign(3.0f), 1);
  EXPECT_EQ(Mathf::sign(-0.001f), -1);
}

TEST(MathMathf, RepeatWrapsIntoTheHalfOpenPeriod) {
  EXPECT_FLOAT_EQ(Mathf::repeat(370, 360), 10);
  EXPECT_FLOAT_EQ(Mathf::repeat(-10, 360), 350);
  EXPECT_EQ(Mathf::repeat(720, 360), 0);
  // Floats just below 360 are about 3e-5 apart, so 360 - 1e-9 cannot be held and becomes 360
  // itself, which the half-open range excludes.
  EXPECT_EQ(Mathf::repeat(-1e-9f, 360), 0);  // would round to 360
  EXPECT_FLOAT_EQ(Mathf::repeat(2.5f, 1), 0.5f);
  EXPECT_EQ(Mathf::repeat(5, 0), 0);  // no period: no NaN
}

TEST(MathMathf, PingPongBouncesBetweenZeroAndLength) {
  // With length 2 the motion repeats every 4. For example 3 folds back to 4 - 3 = 1, 6.5 wraps to
  // 2.5 and folds to 1.5, and -1 wraps to 3 and folds to 1.
  const std::vector<std::pair<float, float>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}, {6.5f, 1.5f}};
  for (auto [value, expected] : cases) EXPECT_FLOAT_EQ(Mathf::pingPong(value, 2), expected) << "pingPong(" << value << ", 2)";
}

TEST(MathMathf, AngleHelpersTakeTheShortWayRound) {
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(350, 10), 20);
  // A half turn is equally far either way, so the sign is settled by rule: the result lies above
  // -180 and up to and including 180, and both 180 and -180 as targets give +180.
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(0, -180), 180);
  EXPECT_FLOAT_EQ(Mathf::deltaAngle(0, 540), 180);
  EXPECT_EQ(Mathf::deltaAngle(30, 750), 0);

  EXPECT_FLOAT_EQ(Mathf::moveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(Mathf::moveTowardsAngle(10, 350, 5), 5);
  // The short way from 350 to 10 ends at 370, so once the step covers the remaining 20 degrees the
  // target itself must be returned rather than the sum.
  EXPECT_EQ(Mathf::moveTowardsAngle(350, 10, 30), 10);  // lands on the target as given

  // The start plus half of the 20-degree difference is 350 + 10 = 360. Callers that need a value
  // below 360 have to wrap it themselves.
  EXPECT_FLOAT_EQ(Mathf::lerpAngle(350, 10, 0.5f), 360);  // not wrapped
  EXPECT_FLOAT_EQ(Mathf::lerpAngle(10, 350, 0.5f), 0);
  EXPECT_FLOAT_EQ(Mathf::lerpAngle(0, 90, 2), 90);
}

TEST(MathMathf, AngleDegreesIsClockwiseFromUp) {
  // The expected values agree with atan2(x, y) in degrees, with x as the first argument. That puts
  // zero on the up axis and makes right +90, and the zero vector gives 0.
  const struct {
    float x, y, expected;
  } cases[] = {{0, 1, 0}, {1, 0, 90}, {-1, 0, -90}, {0, -1, 180}, {1, 1, 45}, {-1, -1, -135}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::angleDegrees(c.x, c.y), c.expected) << "angleDegrees(" << c.x << ", " << c.y << ")";
  }
}

// ---- Vectors ----

TEST(MathVector2, NormalizedGivesUnitLengthOrZeroBelowThreshold) {
  EXPECT_FLOAT_EQ(Vector2(3, 4).magnitude(), 5);
  EXPECT_EQ(Vector2(3, 4).sqrMagnitude(), 25);
  EXPECT_TRUE(near(Vector2(3, 4).normalized(), Vector2(0.6f, 0.8f)));
  EXPECT_EQ(Vector2().normalized(), Vector2::zero());
  EXPECT_EQ(Vector2(1e-5f, 0).normalized(), Vector2::zero());  // "1e-5 or less" is too small
  EXPECT_TRUE(near(Vector2(2e-5f, 0).normalized(), Vector2::right()));
  // Each component is below 1e-5, but the length is about 1.13e-5, so the vector still gets
  // normalized. The threshold applies to the length, not to single components.
  EXPECT_TRUE(near(Vector2(-8e-6f, 8e-6f).normalized(), Vector2(-0.70710677f, 0.70710677f)));
}

TEST(MathVector2, MoveTowardsLandsExactlyAndNegativeDeltaMovesAway) {
  // The distance is 5 and the direction (0.6, 0.8), so a step of 2 reaches (1.2, 1.6). Below, a
  // step equal to the distance has to give the target.
  EXPECT_TRUE(near(Vector2::moveTowards({0, 0}, {3, 4}, 2), {1.2f, 1.6f}));
  EXPECT_EQ(Vector2::moveTowards({0, 0}, {3, 4}, 5), Vector2(3, 4));
  EXPECT_EQ(Vector2::moveTowards({0, 0}, {3, 4}, 7), Vector2(3, 4));
  EXPECT_TRUE(near(Vector2::moveTowards({0, 0}, {3, 4}, -5), {-3, -4}));
  EXPECT_EQ(Vector2::moveTowards({1, 1}, {1, 1}, -5), Vector2(1, 1));  // no direction to move away along
}

TEST(MathVector2, AnglesAreUnsignedOrCounterClockwisePositive) {
  EXPECT_FLOAT_EQ(Vector2::angle(Vector2::right(), Vector2::up()), 90);
  EXPECT_FLOAT_EQ(Vector2::angle(Vector2::up(), Vector2::right()), 90);
  EXPECT_FLOAT_EQ(Vector2::angle({2, 0}, {-5, 0}), 180);
  EXPECT_EQ(Vector2::angle({}, Vector2::up()), 0);
  // One ten-thousandth of a radian has a cosine of 1 - 5e-9, which rounds to 1 in float. Taking
  // acos of a float dot product would return 0 here, so the angle must be computed another way.
  EXPECT_NEAR(Vector2::angle({1, 0}, {1, 1e-4f}), 0.0057295776f, 1e-7f);  // small angles do not vanish
  EXPECT_FLOAT_EQ(Vector2::signedAngle(Vector2::right(), Vector2::up()), 90);
  EXPECT_FLOAT_EQ(Vector2::signedAngle(Vector2::up(), Vector2::right()), -90);
  EXPECT_FLOAT_EQ(Vector2::signedAngle({1, 0}, {-1, -1}), -135);
  // Exactly opposite directions have no natural sign; the expected answer is +180, not -180.
  EXPECT_FLOAT_EQ(Vector2::signedAngle({1, 0}, {-1, 0}), 180);
}

TEST(MathVector2, LerpClampMagnitudeAndComponentWise) {
  EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 0.5f), Vector2(1, 2));
  EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 3), Vector2(2, 4));
  EXPECT_EQ(Vector2::lerpUnclamped({0, 0}, {2, 4}, -1), Vector2(-2, -4));
  EXPECT_TRUE(near(Vector2::clampMagnitude({3, 4}, 2), {1.2f, 1.6f}));
  EXPECT_EQ(Vector2::clampMagnitude({0.3f, 0.4f}, 2), Vector2(0.3f, 0.4f));
  EXPECT_EQ(Vector2::scale({2, 3}, {4, -1}), Vector2(8, -3));
  // The result is neither input: x comes from the first vector and y from the second, which tells
  // a component-wise minimum from picking the shorter vector.
  EXPECT_EQ(Vector2::min({1, 5}, {3, 2}), Vector2(1, 2));
  EXPECT_EQ(Vector2::max({1, 5}, {3, 2}), Vector2(3, 5));
  EXPECT_EQ(Vector2::dot({1, 2}, {3, 4}), 11);
  EXPECT_FLOAT_EQ(Vector2::distance({1, 1}, {4, 5}), 5);
}

TEST(MathVector3, CrossFollowsTheAxisConvention) {
  // The three cyclic pairs fix the handedness of the axes. Swapping the operands flips the result,
  // which is why up with right gives back instead of forward.
  EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::cross(Vector3::forward(), Vector3::right()), Vector3::up());
  EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::right()), Vector3::back());
  EXPECT_EQ(Vector3::cross({1, 2, 3}, {2, 4, 6}), Vector3::zero());
}

TEST(MathVector3, NormalizedGivesUnitLengthOrZeroBelowThreshold) {
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7);
  EXPECT_TRUE(near(Vector3(2, 3, 6).normalized(), {2.0f / 7, 3.0f / 7, 6.0f / 7}));
  EXPECT_EQ(Vector3().normalized(), Vector3::zero());
  EXPECT_EQ(Vector3(0, 1e-5f, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector3(5e-6f, 5e-6f, 5e-6f).normalized(), Vector3::zero());  // length 8.7e-6
  EXPECT_TRUE(near(Vector3(0, 0, -2e-5f).normalized(), Vector3::back()));
}

TEST(MathVector3, ProjectionReflectionAndAngle) {
  EXPECT_TRUE(near(Vector3::project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
  // The target axis need not have unit length: the dot product is 1 and the squared length 2, so
  // half of (1, 0, 1) remains.
  EXPECT_TRUE(near(Vector3::project({1, 1, 0}, {1, 0, 1}), {0.5f, 0, 0.5f}));
  EXPECT_EQ(Vector3::project({3, 4, 5}, {}), Vector3::zero());
  EXPECT_TRUE(near(Vector3::projectOnPlane({3, 4, 5}, {0, -3, 0}), {3, 0, 5}));
  // A zero normal defines no plane, so the vector comes back unchanged, matching project, which
  // returns zero for a zero axis. Dividing by the squared length would otherwise give NaN.
  EXPECT_EQ(Vector3::projectOnPlane({3, 4, 5}, {}), Vector3(3, 4, 5));
  // Follows v - 2 * dot(v, n) * n with a unit normal: the dot product is -1, so twice the up
  // vector is added and only y changes sign.
  EXPECT_EQ(Vector3::reflect({1, -1, 0}, Vector3::up()), Vector3(1, 1, 0));
  EXPECT_EQ(Vector3::reflect({0, 0, 2}, Vector3::back()), Vector3(0, 0, -2));

  EXPECT_FLOAT_EQ(Vector3::angle(Vector3::forward(), Vector3::right()), 90);
  EXPECT_FLOAT_EQ(Vector3::angle({1, 1, 0}, {0, 1, 1}), 60);
  EXPECT_FLOAT_EQ(Vector3::angle(Vector3::up(), {0, -3, 0}), 180);
  EXPECT_EQ(Vector3::angle({}, Vector3::up()), 0);
  EXPECT_NEAR(Vector3::angle({0, 0, 1}, {0, 1e-4f, 1}), 0.0057295776f, 1e-7f);
}

TEST(MathVector3, MoveTowardsLerpAndClampMagnitude) {
  EXPECT_EQ(Vector3::moveTowards({}, {10, 0, 0}, 3), Vector3(3, 0, 0));
  EXPECT_EQ(Vector3::moveTowards({1, 2, 3}, {1, 2, 3.5f}, 3), Vector3(1, 2, 3.5f));
  EXPECT_EQ(Vector3::moveTowards({}, {0, 0, 4}, -1), Vector3(0, 0, -1));
  // Shrinking a scale toward zero by a fixed step per frame ends exactly at zero.
  Vector3 scale(1, 1, 1);
  // The step is measured along the diagonal, whose length is about 1.73, so it takes about 18
  // frames, not 10. The limit of 40 leaves room and stops the loop should the scale never reach
  // zero.
  for (int frame = 0; frame < 40 && scale != Vector3::zero(); ++frame) scale = Vector3::moveTowards(scale, {}, 0.1f);
  EXPECT_EQ(scale, Vector3::zero());

  EXPECT_EQ(Vector3::lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
  EXPECT_EQ(Vector3::lerp({0, 0, 0}, {2, 4, 6}, -2), Vector3(0, 0, 0));
  EXPECT_EQ(Vector3::lerpUnclamped({0, 0, 0}, {2, 4, 6}, 2), Vector3(4, 8, 12));
  EXPECT_TRUE(near(Vector3::clampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
  EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, 5), Vector3(0, 3, 4));
  EXPECT_EQ(Vector3::scale({1, 2, 3}, {2, 0, -1}), Vector3(2, 0, -3));
  EXPECT_EQ(Vector3::min({1, 5, -2}, {3, 2, -4}), Vector3(1, 2, -4));
  EXPECT_EQ(Vector3::max({1, 5, -2}, {3, 2, -4}), Vector3(3, 5, -2));
}

// ---- Quaternions ----

struct TurnCase {
  const char* name;
  Quaternion rotation;
  Vector3 input;
  Vector3 expected;
};

TEST(MathQuaternion, RotationsFollowTheAxisConvention) {
  // Two rows pin the order of the turns. For euler(90, 0, 90), roll carries right to up and pitch
  // then carries up to forward; the other order would end at up. For euler(90, 90, 0), pitch
  // carries up to forward and yaw carries that to right.
  const std::vector<TurnCase> cases = {
      {"yaw 90 turns forward to right", Quaternion::euler(0, 90, 0), Vector3::forward(), Vector3::right()},
      {"yaw -90 turns forward to left", Quaternion::euler(0, -90, 0), Vector3::forward(), Vector3::left()},
      {"pitch 90 turns forward down", Quaternion::euler(90, 0, 0), Vector3::forward(), Vector3::down()},
      {"roll 90 turns right to up", Quaternion::euler(0, 0, 90), Vector3::right(), Vector3::up()},
      {"angleAxis about up", Quaternion::angleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
      {"angleAxis normalizes its axis", Quaternion::angleAxis(180, {0, 0, 5}), Vector3::right(), Vector3::left()},
      {"roll first, then pitch", Quaternion::euler(90, 0, 90), Vector3::right(), Vector3::forward()},
      {"pitch first, then yaw", Quaternion::euler(90, 90, 0), Vector3::up(), Vector3::right()},
      {"yaw 45", Quaternion::euler(0, 45, 0), Vector3::forward(), {0.70710677f, 0, 0.70710677f}},
      {"identity", Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
      {"zero axis gives identity", Quaternion::angleAxis(90, {}), {1, 2, 3}, {1, 2, 3}},
  };
  for (const TurnCase& c : cases) EXPECT_TRUE(near(c.rotation * c.input, c.expected)) << c.name;
}

TEST(MathQuaternion, EulerComposesYawPitchRollAndProductAppliesRightFirst) {
  // The rightmost factor acts first, so this product rolls, then pitches, then yaws, the same
  // order that euler has to use.
  Quaternion composed = Quaternion::angleAxis(60, Vector3::up()) * Quaternion::angleAxis(30, Vector3::right()) *
                        Quaternion::angleAxis(45, Vector3::forward());
  EXPECT_TRUE(sameRotation(Quaternion::euler(30, 60, 45), composed));

  Quaternion a = Quaternion::euler(10, 70, -20);
  Quaternion b = Quaternion::euler(-35, 15, 100);
  Vector3 v(0.3f, -2, 1.5f);
  EXPECT_TRUE(near((a * b) * v, a * (b * v)));
  EXPECT_TRUE(near(Quaternion::inverse(a) * (a * v), v));
  EXPECT_TRUE(sameRotation(a * Quaternion::inverse(a), Quaternion::identity()));
  // A quaternion of length 2 with no vector part still means no turn, so its inverse has to leave
  // the vector alone.
  EXPECT_TRUE(near(Quaternion::inverse(Quaternion(0, 0, 0, 2)) * Vector3::right(), Vector3::right()));
}

TEST(MathQuaternion, EulerAnglesRoundTripWithinZeroTo360) {
  // Pitch stays less than 90 degrees from level in these rows. Only there can the original triple
  // be expected back; steeper inputs return in an equivalent form, covered by the next two tests.
  const std::vector<Vector3> cases = {
      {0, 0, 0},   {10, 20, 30}, {350, 10, 200}, {45, 135, 225},  {80, 300, 5}, {89, 30, 10},
      {271, 45, 60}, {300, 359, 1}, {0, 180, 0},   {0, 0, 180},     {60, 0, 359.5f}, {5, 90, 90},
  };
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::euler(e).eulerAngles();
    EXPECT_TRUE(sameEuler(back, e)) << "from " << text(e);
    EXPECT_TRUE(sameRotation(Quaternion::euler(back), Quaternion::euler(e))) << "from " << text(e);
  }
}

TEST(MathQuaternion, EulerAnglesFoldOutOfRangeInputs) {
  EXPECT_TRUE(sameEuler(Quaternion::euler(-30, -45, 370).eulerAngles(), {330, 315, 10}));
  EXPECT_TRUE(sameEuler(Quaternion::euler(0, 720, -0.0f).eulerAngles(), {0, 0, 0}));
  // Pitch beyond 90 is the same rotation as a smaller pitch with yaw and roll half-turned.
  EXPECT_TRUE(sameEuler(Quaternion::euler(120, 0, 0).eulerAngles(), {60, 180, 180}));
  // Pitch p beyond 90 comes back as 180 - p, so 120 becomes 60 and 180 becomes 0, each with 180
  // added to yaw and roll.
  EXPECT_TRUE(sameEuler(Quaternion::euler(180, 0, 0).eulerAngles(), {0, 180, 180}));
}

TEST(MathQuaternion, EulerAnglesInGimbalLockPutTheTurnIntoYaw) {
  // At pitch 90 or 270 yaw and roll turn about the same axis, so only their combination survives
  // and roll is reported as 0. At 90 it is yaw - roll: {90, 10, 30} gives -20, which wraps to 340.
  // At 270 it is yaw + roll: {270, 100, 300} gives 400, which wraps to 40.
  const struct {
    Vector3 input, expected;
  } cases[] = {
      {{90, 30, 10}, {90, 20, 0}},  {{-90, 30, 10}, {270, 40, 0}}, {{90, 0, 0}, {90, 0, 0}},
      {{270, 100, 300}, {270, 40, 0}}, {{90, 10, 30}, {90, 340, 0}}, {{-270, 0, 45}, {90, 315, 0}},
  };
  for (const auto& c : cases) {
    Quaternion q = Quaternion::euler(c.input);
    Vector3 angles = q.eulerAngles();
    EXPECT_TRUE(sameEuler(angles, c.expected)) << "from " << text(c.input);
    EXPECT_TRUE(sameRotation(Quaternion::euler(angles), q)) << "from " << text(c.input);
  }
}

TEST(MathQuaternion, EulerAnglesStayFaithfulNearGimbalLock) {
  // The pitches approach both poles from either side. Only the rebuilt rotation is compared,
  // because close to lock yaw and roll can trade against each other without a visible change. The
  // tolerance is ten times the default to allow for that sensitivity.
  for (float pitch : {89.0f, 89.9f, 89.99f, 89.999f, 89.9999f, 90.00001f, 90.001f, 90.1f, 269.99f, 270.0001f, 270.1f}) {
    for (Vector3 yawRoll : {Vector3(0, 0, 0), Vector3(0, 37, 250), Vector3(0, 181, 3)}) {
      Quaternion q = Quaternion::euler(pitch, yawRoll.y, yawRoll.z);
      Vector3 angles = q.eulerAngles();
      EXPECT_TRUE(sameRotation(Quaternion::euler(angles), q, 0.01f)) << "pitch " << pitch << " yaw/roll " << text(yawRoll);
    }
  }
}

TEST(MathQuaternion, EulerAnglesRebuildArbitraryRotations) {
  // The fixed seed makes a failing sample repeatable with the same build. The normal
  // distribution's algorithm is left to the standard library, so sample numbers need not match
  // across platforms.
  std::mt19937 generator(12345);
  std::normal_distribution<float> component(0.0f, 1.0f);
  for (int i = 0; i < 2000; ++i) {
    // Four independent normal values scaled to unit length spread evenly over all orientations;
    // uniform components would favour the corners of their cube.
    Quaternion q = Quaternion(component(generator), component(generator), component(generator), component(generator))
                       .normalized();
    Vector3 angles = q.eulerAngles();
    // Comparing the angles with themselves leaves only the [0, 360) check in effect. ASSERT ends
    // the test at the first bad sample instead of printing up to 2000 failures.
    ASSERT_TRUE(sameEuler(angles, angles)) << text(q);  // range check
    ASSERT_TRUE(sameRotation(Quaternion::euler(angles), q)) << "sample " << i;
  }
}

TEST(MathQuaternion, LookRotationFacesForwardWithUpAsCloseAsPossible) {
  const struct {
    Vector3 forward, up;
  } cases[] = {
      {{0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -5}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},
      {{-4, -1, 0.5f}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}}, {{1, 0, 1}, {0, 3, 2}}, {{0, -1, 1}, {0, 1, 0}},
      {{0.2f, -9, 0.1f}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    Vector3 f = c.forward.normalized();
    // The expected up is the requested one with its part along the view direction removed. For
    // forward (1, 0, 1) and up (0, 3, 2) that leaves (-1, 3, 1) before normalizing. Checking both
    // axes also fixes the roll.
    Vector3 expectedUp = Vector3::projectOnPlane(c.up, f).normalized();
    EXPECT_LT(unitError(q), 1e-5f) << text(c.forward);
    EXPECT_TRUE(near(q * Vector3::forward(), f)) << "forward " << text(c.forward) << " up " << text(c.up);
    EXPECT_TRUE(near(q * Vector3::up(), expectedUp)) << "forward " << text(c.forward) << " up " << text(c.up);
  }
  EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));
  EXPECT_TRUE(sameEuler(Quaternion::lookRotation({0, -1, 1}).eulerAngles(), {45, 0, 0}));
  EXPECT_TRUE(sameEuler(Quaternion::lookRotation({-1, 0, -1}).eulerAngles(), {0, 225, 0}));
}

TEST(MathQuaternion, LookRotationDegenerateInputsStayValid) {
  EXPECT_EQ(Quaternion::lookRotation({}), Quaternion::identity());
  EXPECT_EQ(Quaternion::lookRotation({0, 1e-6f, 0}), Quaternion::identity());
  // Here up is parallel to forward or zero, so it cannot settle the roll. Only unit length and the
  // facing direction are checked, leaving the roll free.
  const struct {
    Vector3 forward, up;
  } cases[] = {{{0, 1, 0}, {0, 1, 0}}, {{0, -3, 0}, {0, 1, 0}}, {{1, 0, 0}, {-2, 0, 0}}, {{1, 2, 3}, {0, 0, 0}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    EXPECT_LT(unitError(q), 1e-5f) << text(c.forward);
    EXPECT_TRUE(near(q * Vector3::forward(), c.forward.normalized())) << text(c.forward);
  }
}

TEST(MathQuaternion, FromToRotationTurnsOneDirectionOntoAnother) {
  const struct {
    Vector3 from, to;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-4, 0, 0}},
      {{0, 2, 0}, {0, -1, 0}}, {{1, 1, 1}, {2, 2, 2}},    {{0, 0, 1}, {1e-3f, 0, -1}}, {{0, 1, 0}, {0, -1, 2e-5f}},
  };
  for (const auto& c : cases) {
    Quaternion q = Quaternion::fromToRotation(c.from, c.to);
    EXPECT_LT(unitError(q), 1e-5f) << text(c.from) << " -> " << text(c.to);
    EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized(), 1e-4f)) << text(c.from) << " -> " << text(c.to);
  }
  EXPECT_EQ(Quaternion::fromToRotation({}, Vector3::up()), Quaternion::identity());
}

TEST(MathQuaternion, SlerpClampsAndTakesTheShortestPath) {
  Quaternion from = Quaternion::euler(0, 20, 0);
  Quaternion to = Quaternion::euler(0, 100, 0);
  EXPECT_TRUE(sameRotation(Quaternion::slerp(from, to, 0), from));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(from, to, 1), to));
  // A quarter of the 80 degrees from yaw 20 to yaw 100 is 20, hence yaw 40.
  EXPECT_TRUE(sameRotation(Quaternion::slerp(from, to, 0.25f), Quaternion::euler(0, 40, 0)));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(from, to, 7), to));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(from, to, -3), from));

  // Yaw 350 is 20 degrees from yaw 10 the short way; the sign of the target must not matter.
  Quaternion start = Quaternion::euler(0, 10, 0);
  Quaternion wrapped = Quaternion::euler(0, 350, 0);
  EXPECT_TRUE(sameRotation(Quaternion::slerp(start, wrapped, 0.5f), Quaternion::identity()));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(start, negated(wrapped), 0.5f), Quaternion::identity()));

  // Nearly equal rotations still give a unit result between them.
  Quaternion close = Quaternion::euler(0, 10.01f, 0);
  // The usual slerp weights divide by a sine that approaches zero as the rotations meet, so this
  // pair checks that such a small gap still gives a normalized midpoint.
  Quaternion mid = Quaternion::slerp(start, close, 0.5f);
  EXPECT_LT(unitError(mid), 1e-6f);
  EXPECT_TRUE(sameRotation(mid, Quaternion::euler(0, 10.005f, 0), 1e-4f));

  // A frame-by-frame turn by a fixed fraction converges on the target.
  Quaternion facing = Quaternion::identity();
  Quaternion target = Quaternion::euler(0, -135, 0);
  // Each frame covers one sixth of what is left, so 5/6 remains. After 200 frames the remainder of
  // the 135 degrees is far below the 0.01 tolerance.
  for (int frame = 0; frame < 200; ++frame) facing = Quaternion::slerp(facing, target, 10.0f / 60.0f);
  EXPECT_TRUE(sameRotation(facing, target, 1e-2f));
}

TEST(MathQuaternion, RotateTowardsTurnsAtMostTheGivenDegrees) {
  Quaternion from = Quaternion::euler(0, 0, 0);
  Quaternion to = Quaternion::euler(0, 90, 0);
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 30), Quaternion::euler(0, 30, 0)));
  EXPECT_EQ(Quaternion::rotateTowards(from, to, 90), to);
  EXPECT_EQ(Quaternion::rotateTowards(from, to, 500), to);
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 0), from));
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, -30), Quaternion::euler(0, -30, 0)));
  // Equal rotations define no axis to turn away about, so even a negative step must leave the
  // value as it is.
  EXPECT_EQ(Quaternion::rotateTowards(to, to, -30), to);
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, negated(to), 30), Quaternion::euler(0, 30, 0)));
  // Small turns are exact too, so a per-frame limit is never exceeded.
  Quaternion nudged = Quaternion::rotateTowards(Quaternion::euler(5, 5, 0), Quaternion::euler(5, 8, 1), 2);
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(5, 5, 0), nudged), 2, 1e-4f);
  // Moving 2 degrees must also shorten the remaining angle by exactly 2, which holds only if the
  // step follows the shortest arc.
  EXPECT_NEAR(Quaternion::angle(nudged, Quaternion::euler(5, 8, 1)),
              Quaternion::angle(Quaternion::euler(5, 5, 0), Quaternion::euler(5, 8, 1)) - 2, 1e-4f);

  // Stepping by a fixed rate reaches the target exactly after ceil(angle / step) steps.
  Quaternion camera = Quaternion::euler(10, 0, 0);
  Quaternion goal = Quaternion::euler(30, 45, 0);
  float total = Quaternion::angle(camera, goal);
  int steps = 0;
  // The exit test needs rotateTowards to return the goal itself once it is within one step. The
  // limit of 1000 turns a near miss into a failed count instead of an endless loop.
  while (camera != goal && steps < 1000) {
    camera = Quaternion::rotateTowards(camera, goal, 7.0f);
    ++steps;
  }
  // The total is about 49.03 degrees, so seven steps of 7 fall just short and the eighth covers
  // the last 0.03.
  EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
}

TEST(MathQuaternion, AngleIsTheShortestTurnInDegrees) {
  EXPECT_FLOAT_EQ(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90);
  EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90, 1e-4f);
  EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 180, 0)), 180, 1e-4f);
  // The half angle is so small that its cosine rounds to 1 in float. An acos of the dot product
  // would report 0 and miss the 1e-4 tolerance.
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(30, 0, 0), Quaternion::euler(30, 0, 0.01f)), 0.01f, 1e-4f);
  Quaternion q = Quaternion::euler(12, 34, 56);
  EXPECT_EQ(Quaternion::angle(q, q), 0);
  EXPECT_EQ(Quaternion::angle(q, negated(q)), 0);
}

TEST(MathQuaternion, NormalizedHasUnitLengthAndZeroBecomesIdentity) {
  Quaternion q = Quaternion(1, 2, 3, 4).normalized();
  EXPECT_LT(unitError(q), 1e-6f);
  // The ratio of two components is unchanged by scaling, so this shows that normalizing keeps the
  // rotation as well as fixing the length.
  EXPECT_FLOAT_EQ(q.w / q.x, 4);
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

// ---- Colours ----

TEST(MathColor, LerpAndOperatorsWorkOnAllFourComponents) {
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // Alpha is blended like the colour channels: clear contributes 0 and red 1, so the midpoint is
  // half transparent.
  EXPECT_EQ(Color::lerp(Color::clear(), Color::red(), 0.5f), Color(0.5f, 0, 0, 0.5f));
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 4), Color::white());
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), -1), Color::black());

  Color c(0.2f, 0.4f, 0.6f, 0.8f);
  EXPECT_EQ(c * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(0.5f * c, c * 0.5f);
  EXPECT_EQ(c * Color(0.5f, 0, 1, 0.5f), Color(0.1f, 0, 0.6f, 0.4f));
  // Sums are not clamped to 1: three opaque colours add up to an alpha of 3.
  EXPECT_EQ(Color::red() + Color::green() + Color::blue(), Color(1, 1, 1, 3));
  EXPECT_EQ(Color::white() - Color::gray(), Color(0.5f, 0.5f, 0.5f, 0));
}
