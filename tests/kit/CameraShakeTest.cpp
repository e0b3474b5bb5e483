// SimpleCameraShake: the jitter around the first start position, a second call
// restarting the time, a following camera held still, and a zero duration.
#include <gtest/gtest.h>

#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "kit/hazards/SimpleCameraShake.h"
#include "tests/kit/ControllerRig.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;

// Moves the camera to follow a target that walks +x one unit a tick, in update.
class ShakeTestFollower : public engine::Component {
  ZURO_COMPONENT(ShakeTestFollower)

 public:
  engine::Ref<engine::Transform> camera;
  void update() override {
    transform().translate({1, 0, 0});
    if (camera) camera->setPosition(transform().position() + Vector3(0, 10, -10));
  }
};

}  // namespace
// The unnamed namespace is closed around these two definitions. Its names stay visible in the
// enclosing namespace, so they still refer to the class above.
ZURO_DEFINE_COMPONENT(ShakeTestFollower)
void ShakeTestFollower::describe(engine::TypeBuilder<ShakeTestFollower>&) {}
namespace {

struct ShakeRig {
  ShakeRig() {
    camera.transform().setPosition({0, 10, -10});
    shake.ShakedCamera = &camera.transform();
    engine.tick(kStep);
  }
  void tick(int frames) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  float offset() const { return (camera.transform().position() - Vector3(0, 10, -10)).magnitude(); }

  engine::Engine engine;
  SceneObject& camera = SceneObject::create("Camera");
  SimpleCameraShake& shake = SceneObject::create("Shaker").addComponent<SimpleCameraShake>();
};

TEST(CameraShake, JittersWithinItsStrengthAndStandsAtTheStartAtTheEnd) {
  ShakeRig rig;
  rig.shake.Shake();
  float largest = 0;
  // 29 ticks are 0.483 s, still inside the half second a shake lasts; the two after the loop pass
  // it, and the camera must then be back at its start.
  for (int i = 0; i < 29; ++i) {
    rig.tick(1);
    EXPECT_TRUE(rig.shake.shaking());
    EXPECT_LE(rig.offset(), 0.4f + 1e-5f);
    largest = std::max(largest, rig.offset());
  }
  EXPECT_GT(largest, 0.05f) << "it did shake";
  rig.tick(2);
  EXPECT_FALSE(rig.shake.shaking());
  EXPECT_EQ(rig.camera.transform().position(), Vector3(0, 10, -10));
}

TEST(CameraShake, ASecondCallRestartsTheTimeAroundTheFirstStart) {
  ShakeRig rig;
  rig.shake.Shake();
  rig.tick(20);
  rig.shake.Shake();  // the camera stands somewhere off its start now
  // This is 49 ticks, 0.817 s, after the first call, so the shake can still be running only if the
  // second call restarted its half second.
  rig.tick(29);
  EXPECT_TRUE(rig.shake.shaking()) << "half a second from the second call";
  rig.tick(2);
  EXPECT_FALSE(rig.shake.shaking());
  EXPECT_EQ(rig.camera.transform().position(), Vector3(0, 10, -10)) << "back where the first call found it";
}

TEST(CameraShake, AFollowingCameraHoldsStillWhileItShakesAndFollowsAgainAfter) {
  ShakeRig rig;
  SceneObject& target = SceneObject::create("Target");
  target.addComponent<ShakeTestFollower>().camera = &rig.camera.transform();
  // Lets the follower place the camera once, so `start` is a position reached by following.
  rig.tick(1);
  const Vector3 start = rig.camera.transform().position();
  rig.shake.Shake();
  // The target walks 15 units meanwhile and sets the camera's position in each update, so staying
  // within 0.4 of `start` shows that the shake's position wins over those writes.
  rig.tick(15);
  EXPECT_LE((rig.camera.transform().position() - start).magnitude(), 0.4f + 1e-5f);
  // 35 ticks in all, past the 30 of the shake, so the follower's position stands again.
  rig.tick(20);
  expectNear(rig.camera.transform().position(), target.transform().position() + Vector3(0, 10, -10), "following");
}

TEST(CameraShake, AZeroDurationChangesNothingVisible) {
  ShakeRig rig;
  rig.shake.ShakeDuration = 0;
  rig.shake.Shake();
  rig.tick(10);
  EXPECT_EQ(rig.camera.transform().position(), Vector3(0, 10, -10));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
