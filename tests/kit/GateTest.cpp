// Arithmetic gates: the gate texts and their arithmetic, the looks by sign, one pass per pair.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "kit/gates/Zuro_Gate.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

// Results that pass the float range are expected to stop here, at either sign, instead of turning
// into infinity.
constexpr float kLargest = std::numeric_limits<float>::max();

// One call of passValue and its result. amountRescale scales the number of "+" and "-" gates and
// leaves "x" and "÷" alone: "+1k" on 5 at 0.5 adds 500 and gives 505, while "x2" on 5 at 0.5 still
// gives 10.
struct PassCase {
  const char* text;
  float score;
  float amountRescale;
  float expected;
};

// The leading sign picks the operation and the rest is read as a signed number, so "-+2" and "+-2"
// both take 2 from 5. A trailing k or K multiplies the number by 1000 and may repeat: "x2K" on 5
// is 5 × 2000 = 10000, and "+2kkk" on 0 is 2 × 10^9. An unreadable number becomes 0 but keeps its
// operation, so "+" leaves 5 as it is while "x" turns it into 0.
TEST(GateArithmetic, GivesTheValueOfEachGateText) {
  // "÷" is written as its two UTF-8 bytes, and the digit after it stands in a literal of its own:
  // a hex escape takes in as many hex digits as follow, so "\xB72" in one piece would be read as a
  // single, too large character. Among the overflow rows, "x3e38kkk" on 0 expects 0, where a
  // factor that had become infinite would give NaN.
  const PassCase cases[] = {
      {"+10", 5, 1, 15},
      {"-3", 5, 1, 2},
      {"x2", 5, 1, 10},
      {"\xC3\xB7" "2", 5, 1, 2.5f},  // ÷2
      {"+1k", 5, 1, 1005},
      {"+1k", 5, 0.5f, 505},
      {"x2K", 5, 1, 10000},
      {"+2kkk", 0, 1, 2e9f},
      {"+1", 1, 0.5f, 1.5f},
      {"-4", 1, 0.5f, -1},
      {"x2", 5, 0.5f, 10},                 // no rescale for "x"
      {"\xC3\xB7" "2", 5, 0.5f, 2.5f},     // nor for "÷"
      {"+1.5", 5, 1, 6.5f},
      {"+ 2 ", 5, 1, 7},                   // spaces around the number
      {"-+2", 5, 1, 3},
      {"+-2", 5, 1, 3},
      {"x0", 5, 1, 0},
      {"x0", 0, 1, 0},
      // Custom gates give -1.
      {"X2", 5, 1, -1},
      {"abc", 5, 1, -1},
      {"", 5, 1, -1},
      {"kkkk", 5, 1, -1},
      {"k", 5, 1, -1},
      // Numbers that cannot be read count as 0.
      {"+", 5, 1, 5},
      {"x", 5, 1, 0},
      {"+2,5", 5, 1, 5},
      {"+1e40", 5, 1, 5},
      {"x1e40", 5, 1, 0},
      {"+inf", 5, 1, 5},
      {"+nan", 5, 1, 5},
      {"+5kkkk", 5, 1, 5},                 // a factor of 10^12 is past the 32-bit range
      // Division by zero leaves the value as it is.
      {"\xC3\xB7" "0", 5, 1, 5},
      {"\xC3\xB7" "0", 0, 1, 0},
      {"\xC3\xB7" "0k", 5, 1, 5},
      {"\xC3\xB7", 5, 1, 5},
      // Results past the float range are held at the largest float.
      {"x1e38kkk", 5, 1, kLargest},
      {"x1e38kkk", -5, 1, -kLargest},
      {"-3e38kkk", 5, 1, -kLargest},
      {"x3e38kkk", 0, 1, 0},
      {"+3e38", kLargest, 1, kLargest},
  };
  for (const PassCase& c : cases) {
    const float value = Zuro_Gate::passValue(c.text, c.score, c.amountRescale);
    EXPECT_FLOAT_EQ(value, c.expected) << '"' << c.text << "\" on " << c.score;
    // EXPECT_FLOAT_EQ accepts a difference of 4 units in the last place, and infinity is the next
    // step after the largest float. It would therefore take infinity for kLargest, and this check
    // tells the two apart.
    EXPECT_TRUE(std::isfinite(value)) << '"' << c.text << '"';
  }
}

// A parser that follows the locale would stop at the point in "1.5" and accept "1,5". The expected
// results are the other way round: "+1.5" on 1 gives 2.5, and "+1,5" has an unreadable number that
// counts as 0 and leaves 1.
TEST(GateArithmetic, ReadsNumbersTheSameInALocaleWithADecimalComma) {
  // Copied into a string, because the buffer setlocale returns may be overwritten by the calls
  // that follow.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // The second locale is tried only if the first is refused. A refused setlocale changes nothing,
  // so the skip has no locale to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const float point = Zuro_Gate::passValue("+1.5", 1, 1);
  const float comma = Zuro_Gate::passValue("+1,5", 1, 1);
  // The locale belongs to the whole process, so it is put back before the results are checked and
  // before another test can run under it.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_FLOAT_EQ(point, 2.5f);
  EXPECT_FLOAT_EQ(comma, 1);
}

// "+" and "x" count as positive, "-" and "÷" as negative. The matching model is cloned as a child
// of the gate, and the models themselves are switched off since they serve just as templates.
TEST(GateLooks, ShowsTheLookOfEachSignAtItsGateAndHidesTheModels) {
  const std::pair<const char*, const char*> cases[] = {
      {"+10", "Positive(Clone)"}, {"x2", "Positive(Clone)"}, {"-5", "Negative(Clone)"}, {"\xC3\xB7" "2", "Negative(Clone)"}};
  for (const auto& [text, look] : cases) {
    engine::Engine fresh;
    SceneObject& root = SceneObject::create("Pair");
    auto& g = root.addComponent<Zuro_Gate>();
    SceneObject& a = SceneObject::create("GateA", &root.transform());
    // Gate A stands away from the origin while the models stay at their default place, so the
    // position check below fails for a clone that keeps its model's position.
    a.transform().setLocalPosition({-2, 1, 5});
    g.GateA = &a;
    g.GateAText = text;
    g.GateB = &SceneObject::create("GateB", &root.transform());
    g.PositiveModel = &SceneObject::create("Positive", &root.transform());
    g.NegativeModel = &SceneObject::create("Negative", &root.transform());
    fresh.tick(1.0f / 60);
    // Stops the test on an empty list, since the next line reads the first child. The size also
    // shows that a gate gets one look and not both.
    ASSERT_EQ(a.children().size(), 1u) << text;
    const SceneObject& clone = *a.children()[0];
    EXPECT_EQ(clone.name(), look) << text;
    EXPECT_EQ(clone.transform().position(), Vector3(-2, 1, 5)) << text;
    EXPECT_FALSE(g.PositiveModel->activeSelf());
    EXPECT_FALSE(g.NegativeModel->activeSelf());
    EXPECT_FALSE(g.GateB->activeSelf()) << "an empty GateBText leaves only gate A";
  }
}

// These texts still make a gate with a usable result, for example "÷0" leaves the value as it is,
// so the log is where the author of a scene learns about them.
TEST(GateLooks, WarnsOnceAtSetUpAboutTextsThatCannotWorkAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xC3\xB7" "0", "divides by zero"},
      {"+1e40", "its number cannot be read"},
      {"+", "its number cannot be read"},
      {"+5kkkk", "beyond the 32-bit range"},
  };
  engine::Log::startCapture();
  for (const auto& [text, warning] : cases) {
    // The capture runs across all rows, so it is emptied for each one; otherwise lines from an
    // earlier row with the same warning would be counted again.
    engine::Log::clearCapture();
    engine::Engine fresh;
    SceneObject& root = SceneObject::create("Pair");
    auto& g = root.addComponent<Zuro_Gate>();
    g.GateA = &SceneObject::create("GateA", &root.transform());
    g.GateAText = text;
    g.PositiveModel = &SceneObject::create("Positive", &root.transform());
    g.NegativeModel = &SceneObject::create("Negative", &root.transform());
    // Three ticks, so that a warning given each frame would be counted three times instead of
    // once.
    for (int i = 0; i < 3; ++i) fresh.tick(1.0f / 60);
    int count = 0;
    for (const auto& line : engine::Log::captured())
      if (line.text.find(warning) != std::string::npos) ++count;
    EXPECT_EQ(count, 1) << text;
  }
  engine::Log::stopCapture();
}

// A gate pair as a scene holds it: the root with Zuro_Gate, two trigger gates with their
// labels, and the three look models (each with a sound) inside the pair.
class GatePair : public ::testing::Test {
 protected:
  GatePair() {
    engine::Log::clearCapture();
    engine::Log::startCapture();
    // The clip has to be defined before makeModel looks it up by name for the sounds.
    engine::AudioClip::define("Coin", 0.5f);
    // With the root at z = 20, a gate at local (-2, 1, 0) stands at (-2, 1, 20) in the world,
    // which is what the position checks expect.
    pair.transform().setPosition({0, 0, 20});
    gate.GateA = &makeGate("GateA", -2);
    gate.GateB = &makeGate("GateB", 2);
    // Child 0 is the "Post" made by makeGate, the one child a gate has until set-up adds a look.
    gate.GateAPost = gate.GateA->transform().child(0).sceneObject().getComponent<engine::TextMesh>();
    gate.GateBPost = gate.GateB->transform().child(0).sceneObject().getComponent<engine::TextMesh>();
    gate.PositiveModel = &makeModel("Positive");
    gate.NegativeModel = &makeModel("Negative");
  }
  // The destructor also runs after a failed ASSERT has left a test early, so the capture does not
  // stay on for the next test.
  ~GatePair() override { engine::Log::stopCapture(); }

  // The box is 3 wide, so gates at x = -2 and x = 2 cover -3.5 to -0.5 and 0.5 to 3.5, with a gap
  // of 1 between them.
  SceneObject& makeGate(const std::string& name, float x) {
    SceneObject& g = SceneObject::create(name, &pair.transform());
    g.setTag("Gate");
    g.transform().setLocalPosition({x, 1, 0});
    auto& box = g.addComponent<engine::BoxCollider>();
    box.setIsTrigger(true);
    box.setSize({3, 2, 0.5f});
    SceneObject::create("Post", &g.transform()).addComponent<engine::TextMesh>();
    return g;
  }
  SceneObject& makeModel(const std::string& name) {
    SceneObject& m = SceneObject::create(name, &pair.transform());
    auto& sound = m.addComponent<engine::AudioSource>();
    sound.clip = engine::AudioClip::find("Coin");
    // With no sound on awake, a clone's play count starts at 0 and a later count of 1 can be put
    // down to the pass.
    sound.playOnAwake = false;
    return m;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(1.0f / 60);
  }
  // The look clone under a gate, or nullptr.
  static SceneObject* lookOf(const SceneObject& g) {
    // A gate built here has "Post" as its one other child, so the first child with a different
    // name is the look.
    for (const auto& child : g.children())
      if (child->name() != "Post") return child.get();
    return nullptr;
  }
  static engine::AudioSource& soundOf(const SceneObject& look) { return *look.getComponent<engine::AudioSource>(); }

  // Members are initialised in this order, and the constructor body needs all three: the engine
  // first, then the root, then the component that is added to that root.
  engine::Engine engine;
  SceneObject& pair = SceneObject::create("Gate Pair");
  Zuro_Gate& gate = pair.addComponent<Zuro_Gate>();
};

TEST_F(GatePair, LabelsBothGatesWithTheirTexts) {
  gate.GateAText = "+10";
  gate.GateBText = "-5";
  run(1);
  EXPECT_EQ(gate.GateAPost->text, "+10");
  EXPECT_EQ(gate.GateBPost->text, "-5");
  ASSERT_NE(lookOf(*gate.GateA), nullptr);
  ASSERT_NE(lookOf(*gate.GateB), nullptr);
  EXPECT_EQ(lookOf(*gate.GateA)->name(), "Positive(Clone)");
  EXPECT_EQ(lookOf(*gate.GateB)->name(), "Negative(Clone)");
  EXPECT_TRUE(gate.GateA->activeSelf());
  EXPECT_TRUE(gate.GateB->activeSelf());
}

TEST_F(GatePair, AnUnknownTextWithoutCustomModelLeavesItsGateOutWithTheGamesWarning) {
  gate.GateAText = "+3";
  gate.GateBText = "X2";  // a capital X is not a multiplication
  run(1);
  EXPECT_TRUE(gate.GateA->activeSelf());
  EXPECT_FALSE(gate.GateB->activeSelf());
  EXPECT_TRUE(engine::Log::capturedContains(engine::LogLevel::Warning,
                                            "Gate Text not Recognized, Gate Instantiate Termenated"));
}

TEST_F(GatePair, AnUnknownTextWithCustomModelMakesACustomGateThatGivesMinusOne) {
  gate.CustomModel = &makeModel("Custom");
  gate.GateAText = "+3";
  gate.GateBText = "X2";
  run(1);
  ASSERT_NE(lookOf(*gate.GateB), nullptr);
  EXPECT_EQ(lookOf(*gate.GateB)->name(), "Custom(Clone)");
  EXPECT_FALSE(gate.CustomModel->activeSelf());
  // The score of 7 plays no part in the result; a custom gate answers -1, as passValue does for
  // the same text.
  EXPECT_FLOAT_EQ(gate.Calculation("GateB", 7), -1);
}

TEST_F(GatePair, ASingleAnimatedGateRunsItsAnimationAndIgnoresFlipPosition) {
  auto& swing = gate.GateA->addComponent<engine::Animation>();
  swing.clips.push_back({"Swing", 2, engine::AnimationClip::WrapMode::Loop});
  swing.clip = "Swing";
  // Starts disabled, so the check for enabled below passes only if Zuro_Gate has switched it on.
  swing.setEnabled(false);
  gate.GateAText = "+5";
  gate.AnimationActive = true;
  gate.FlipPosition = true;
  run(1);
  EXPECT_TRUE(swing.enabled());
  EXPECT_TRUE(swing.isPlaying());
  EXPECT_FALSE(gate.GateB->activeSelf());
  EXPECT_EQ(gate.GateA->transform().position(), Vector3(-2, 1, 20));
}

// The gates share height and depth, so the swap shows in x alone: A goes from -2 to 2 and B from 2
// to -2.
TEST_F(GatePair, FlipPositionSwapsTheGates) {
  gate.GateAText = "+5";
  gate.GateBText = "-5";
  gate.FlipPosition = true;
  run(1);
  EXPECT_EQ(gate.GateA->transform().position(), Vector3(2, 1, 20));
  EXPECT_EQ(gate.GateB->transform().position(), Vector3(-2, 1, 20));
  EXPECT_EQ(lookOf(*gate.GateA)->transform().position(), Vector3(2, 1, 20)) << "the look moves with its gate";
}

TEST_F(GatePair, IsPassedOnceThenSinksAndIsRemovedThreeSecondsLater) {
  gate.GateAText = "x2";
  gate.GateBText = "+3";
  run(1);
  EXPECT_FLOAT_EQ(gate.Calculation("GateA", 5), 10);
  EXPECT_TRUE(gate.collected());
  EXPECT_FALSE(gate.GateA->getComponent<engine::BoxCollider>()->enabled());
  EXPECT_FALSE(gate.GateB->getComponent<engine::BoxCollider>()->enabled()) << "passing A closes B too";
  EXPECT_EQ(soundOf(*lookOf(*gate.GateA)).playCount(), 1);
  EXPECT_EQ(soundOf(*lookOf(*gate.GateB)).playCount(), 0);
  // Gate B would make 5 into 8; getting 5 back shows that the pass through A has used up the whole
  // pair.
  EXPECT_FLOAT_EQ(gate.Calculation("GateB", 5), 5) << "a second contact with the pair does nothing";
  EXPECT_EQ(soundOf(*lookOf(*gate.GateB)).playCount(), 0);

  // 30 ticks are half a second, which at 10 units a second takes the root from y = 0 to -5.
  run(30);
  EXPECT_NEAR(pair.transform().position().y, -5, 1e-3f) << "sinks at 10 units a second";
  // The handle is taken while the pair still exists and tests false once it is destroyed. The 150
  // ticks below bring the time since the pass to 180 ticks, or three seconds; after that neither
  // pair nor gate may be used.
  const engine::Ref<SceneObject> alive(&pair);
  run(150);
  EXPECT_FALSE(alive);
}

// Names are compared exactly: "Gate A" with a space is not "GateA", so the score of 5 comes back
// undoubled.
TEST_F(GatePair, AnUnknownGateNameLeavesTheValueWithAWarning) {
  gate.GateAText = "x2";
  run(1);
  EXPECT_FLOAT_EQ(gate.Calculation("Gate A", 5), 5);
  EXPECT_TRUE(engine::Log::capturedContains(engine::LogLevel::Warning, "no gate named \"Gate A\""));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
