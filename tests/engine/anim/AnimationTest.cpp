/*
 * Checks the parameters kept by an Animator and the playback clock of the older Animation
 * component. Both are tried on objects built in code and on objects read from a JSON scene, where
 * authored values must arrive in the component. The playback tests share a fixture with a
 * one-second clip that plays once and a two-second one that loops: they start a clip, tick the
 * engine, and read the place reached through the clip's state. Refused calls are checked by their
 * return value and by the warning caught in a log capture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneSteps.h"

namespace engine {
namespace {

using nlohmann::json;

using testing_support::kFrame;
using testing_support::loadObjects;
using testing_support::tickFor;

// ---------------------------------------------------------------- animation

TEST(AnimatorParameters, AreKeptByNameAndType) {
  testing_support::LogCapture log;
  Engine engine;
  Animator& animator = SceneObject::create("Model").addComponent<Animator>();
  // A name that was never set reads as false or zero, without a warning.
  EXPECT_FALSE(animator.getBool("Run"));
  EXPECT_EQ(animator.getFloat("Speed"), 0);
  EXPECT_EQ(animator.getInteger("Lane"), 0);
  EXPECT_FALSE(animator.isTriggerSet("Jump"));

  animator.setBool("Run", true);
  animator.setFloat("AimDirection", 271.5f);
  animator.setInteger("Lane", -3);
  animator.setTrigger("Jump");
  EXPECT_TRUE(animator.getBool("Run"));
  EXPECT_EQ(animator.getFloat("AimDirection"), 271.5f);
  EXPECT_EQ(animator.getInteger("Lane"), -3);
  EXPECT_TRUE(animator.isTriggerSet("Jump"));
  animator.resetTrigger("Jump");
  EXPECT_FALSE(animator.isTriggerSet("Jump"));
  animator.setBool("Run", false);
  EXPECT_FALSE(animator.getBool("Run"));
  // Run, AimDirection, Lane and Jump. Speed was read but never set, so reading does not create an
  // entry.
  EXPECT_EQ(animator.parameters.size(), 4u) << "one entry per name";
  EXPECT_TRUE(log.lines().empty());

  // The first set fixed Lane as an integer. A float setter on it warns and leaves -3 alone, and
  // the bool getter on a float below warns and gives false.
  animator.setFloat("Lane", 2.5f);
  EXPECT_EQ(animator.getInteger("Lane"), -3) << "a parameter keeps its type";
  EXPECT_TRUE(log.contains(LogLevel::Warning, "parameter \"Lane\" is an integer, not a float"));
  EXPECT_FALSE(animator.getBool("AimDirection"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "parameter \"AimDirection\" is a float, not a bool"));
}

TEST(AnimatorScene, AuthoredParametersAreStartingValues) {
  Engine engine;
  // Authored values are numbers whatever the type, so the 1 for the Bool parameter must read back
  // as true.
  Scene& scene = loadObjects(
      engine, {{{"name", "Model"},
                {"components",
                 {{{"type", "Animator"}, {"controller", "Runner"}, {"speed", 1.5},
                   {"parameters", {{{"name", "Defeated"}, {"type", "Bool"}, {"value", 1}},
                                   {{"name", "RandomSpeed"}, {"type", "Float"}, {"value", 0.8}}}}}}}}});
  auto* animator = scene.findByPath("Model")->getComponent<Animator>();
  EXPECT_EQ(animator->controller, "Runner");
  EXPECT_EQ(animator->speed, 1.5f);
  EXPECT_TRUE(animator->getBool("Defeated"));
  EXPECT_EQ(animator->getFloat("RandomSpeed"), 0.8f);
}

// ---------------------------------------------------------------- legacy animation

class LegacyAnimation : public testing::Test {
 protected:
  // Members are built in the order they are declared, so the capture and the engine exist before
  // the object is created here. The clips arrive only afterwards, so the component has nothing to
  // play at creation and each test starts at rest.
  LegacyAnimation() : animation(SceneObject::create("Knob").addComponent<Animation>()) {
    animation.clips = {{"CoolDown", 1, AnimationClip::WrapMode::Once},
                       {"Spin", 2, AnimationClip::WrapMode::Loop}};
    animation.clip = "CoolDown";
  }

  testing_support::LogCapture log;
  Engine engine;
  Animation& animation;
};

// A state's time advances by tick length times speed. At 0.5 s the speed is 2, so the clip of
// length 1 is over in half a second. All durations use the same state, which works because a
// finished clip is back at 0.
TEST_F(LegacyAnimation, SpeedOfOneOverTimeMakesTheClipLastThatTime) {
  for (const float seconds : {0.3f, 0.5f, 0.85f, 1.0f, 2.5f}) {  // 0.85: float rounding ends a hair short
    AnimationState* state = animation.state("CoolDown");
    ASSERT_NE(state, nullptr);
    state->setSpeed(1 / seconds);
    ASSERT_TRUE(animation.play("CoolDown"));
    // Adding a half before the cut rounds to the nearest whole frame, since the division may come
    // out just below it.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    // Stops one frame early: the clip must still be playing here, one step of kFrame / seconds
    // short of its end, and be over after the next tick.
    for (int i = 1; i < frames; ++i) {
      engine.tick(kFrame);
      ASSERT_TRUE(animation.isPlaying("CoolDown")) << seconds << " s, frame " << i;
    }
    EXPECT_NEAR(state->time(), 1 - kFrame / seconds, 1e-4f) << seconds << " s";
    engine.tick(kFrame);
    EXPECT_FALSE(animation.isPlaying()) << seconds << " s: over after " << frames << " frames";
    EXPECT_EQ(state->time(), 0) << "rewound at its end";
  }
}

TEST_F(LegacyAnimation, PlayStopsTheOthersWithoutRewindingItself) {
  EXPECT_TRUE(animation.play());
  tickFor(engine, 0.5f);
  EXPECT_TRUE(animation.play("CoolDown"));
  EXPECT_NEAR(animation.state("CoolDown")->time(), 0.5f, 1e-4f) << "already playing: not rewound";

  // Starting another clip stops the first and rewinds it, unlike a repeated play() of the same
  // clip.
  EXPECT_TRUE(animation.play("Spin"));
  EXPECT_FALSE(animation.isPlaying("CoolDown"));
  EXPECT_EQ(animation.state("CoolDown")->time(), 0);
  tickFor(engine, 5);
  EXPECT_TRUE(animation.isPlaying("Spin")) << "a looping clip goes on";
  // 5 s in a loop of 2 s is two full rounds and 1 s into the third.
  EXPECT_NEAR(animation.state("Spin")->time(), 1, 1e-3f);

  animation.stop();
  EXPECT_FALSE(animation.isPlaying());
  EXPECT_EQ(animation.state("Spin")->time(), 0);
  EXPECT_TRUE(log.lines().empty());
}

// A new speed applies only from then on: 0.25 s at speed 1 and 1 s at speed 0.5 give 0.25 + 0.5 =
// 0.75. The last 0.5 s adds 0.25 and reaches the end.
TEST_F(LegacyAnimation, SpeedChangesWhilePlayingKeepThePlace) {
  animation.play();
  tickFor(engine, 0.25f);
  animation.state("CoolDown")->setSpeed(0.5f);
  tickFor(engine, 1);
  EXPECT_NEAR(animation.state("CoolDown")->time(), 0.75f, 1e-4f);
  EXPECT_TRUE(animation.isPlaying());
  tickFor(engine, 0.5f);
  EXPECT_FALSE(animation.isPlaying());
}

TEST_F(LegacyAnimation, UnknownClipsAndInactiveComponentsAreRefused) {
  // Looking up a state that does not exist just gives null; only play() logs a warning.
  EXPECT_EQ(animation.state("Missing"), nullptr);
  EXPECT_FALSE(animation.play("Missing"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "animation on \"Knob\" has no clip named \"Missing\""));
  animation.setEnabled(false);
  EXPECT_FALSE(animation.play("Spin"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "cannot play clip \"Spin\""));
  // Cleared while the component is disabled, so that enabling it finds no default clip to start.
  animation.clip.clear();
  animation.setEnabled(true);
  EXPECT_FALSE(animation.play());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "has no default clip"));
}

TEST_F(LegacyAnimation, ActivationPlaysTheDefaultClipAndDeactivationStops) {
  EXPECT_FALSE(animation.isPlaying()) << "created before its clips were set";
  // Switching the object off and on is a fresh activation, now that there is a default clip to
  // play.
  animation.sceneObject().setActive(false);
  animation.sceneObject().setActive(true);
  EXPECT_TRUE(animation.isPlaying("CoolDown"));
  animation.setEnabled(false);
  EXPECT_FALSE(animation.isPlaying());
  animation.playAutomatically = false;
  animation.setEnabled(true);
  EXPECT_FALSE(animation.isPlaying());
}

TEST(LegacyAnimationScene, ClipsAreAuthoredRecords) {
  Engine engine;
  Scene& scene = loadObjects(engine, {{{"name", "Gate"},
                                       {"components",
                                        {{{"type", "Animation"},
                                          {"clips", {{{"name", "Move"}, {"length", 2}, {"wrapMode", "Loop"}}}},
                                          {"clip", "Move"}}}}}});
  auto* animation = scene.findByPath("Gate")->getComponent<Animation>();
  EXPECT_TRUE(animation->isPlaying("Move")) << "plays automatically";
  AnimationState* state = animation->state("Move");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->length(), 2);
  EXPECT_EQ(state->wrapMode(), AnimationClip::WrapMode::Loop);
}

}  // namespace
}  // namespace engine
