// The shooter scenes played headless: the auto-aim character pops enemies coming in
// from the edges, bullets break brick walls into loose bricks, the camera shakes at a
// kill, walls between camera and character turn see-through, and an enemy's touch ends
// the game; the twin-stick scene draws its bouncing aim ray and switches its system.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "games/shooter/GameSettings_Shooter.h"
#include "kit/damage/Zuro_Damage.h"
#include "kit/hazards/SimpleCameraShake.h"
#include "kit/movement/Zuro_Aim.h"
#include "tests/support/SceneRig.h"

namespace Velk::ZURO_KIT {
namespace {


struct ShooterRig : testing_support::SceneRig {
  explicit ShooterRig(const char* file) {
    for (const char* sound : {"Hit", "Lose", "Music"}) engine::AudioClip::define(sound, 0.5f);
    engine.loadSceneFileNow(std::string(ZURO_SOURCE_DIR "/content/scenes/") + file);
  }
  // Bricks still in a wall are children of that wall, so only those that have become roots of the
  // scene and carry a RigidBody count as loose.
  int looseBricks() const {
    int n = 0;
    for (const auto& root : engine.activeScene().roots())
      n += root->name() == "Brick" && root->getComponent<engine::RigidBody>() != nullptr;
    return n;
  }
};

TEST(ShooterScene, TheAutoAimCharacterPopsEnemiesBreaksWallsAndIsCaughtInTheEnd) {
  ShooterRig rig("Shooter.json");
  auto& game = rig.component<GameSettings_Shooter>("Game");
  auto& damage = rig.component<Zuro_Damage>("Character_Shoot");
  auto& shake = rig.component<SimpleCameraShake>("Camera Shaker");
  rig.run(10);
  EXPECT_EQ(game.kills(), 0);
  game.StartGame();
  bool shook = false;
  // Up to 2400 frames, run one at a time so that a short shake between two checks is not missed.
  for (int frame = 0; frame < 40 * 60; ++frame) {
    rig.run(1);
    shook = shook || shake.shaking();
  }
  EXPECT_GT(game.kills(), 3) << "the aim fired at the enemies";
  EXPECT_TRUE(shook) << "the camera shook at a kill";
  EXPECT_GT(rig.looseBricks(), 0) << "no brick wall burst";
  // The rest needs a character that is still alive, so the test stops here if the long run already
  // ended the game.
  ASSERT_FALSE(damage.isDefeated());
  // An enemy touching the character.
  engine::SceneObject& character = rig.find("Character_Shoot");
  // A copy of the scene's own enemy is put 0.7 units from the character, so the touch does not
  // depend on where the spawned enemies happen to be.
  rig.engine.instantiate(*rig.engine.activeScene().findTemplate("Enemy"),
                         character.transform().position() + engine::Vector3(0, 0, 0.7f),
                         engine::Quaternion::identity());
  // Stops at the frame of the defeat, or after 300 frames without one.
  for (int frame = 0; frame < 5 * 60 && !damage.isDefeated(); ++frame) rig.run(1);
  ASSERT_TRUE(damage.isDefeated()) << "the enemy's touch";
  EXPECT_FALSE(game.playing());
  rig.run(2);
  EXPECT_TRUE(rig.find("Canvas/EndUI").activeSelf()) << "the game-over panel";
  // The number of kills varies with the run, so the text is compared with the live count and not
  // with a constant.
  EXPECT_EQ(rig.component<engine::Text>("Canvas/EndUI/Kills").text, "KILLS " + std::to_string(game.kills()));
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_EQ(rig.log.count(engine::LogLevel::Error), 0u) << rig.log.texts(engine::LogLevel::Error).front();
}

TEST(ShooterScene, TheWallBetweenTheCameraAndTheCharacterTurnsSeeThroughAndBackAgain) {
  ShooterRig rig("Shooter.json");
  rig.run(2);
  engine::SceneObject& character = rig.find("Character_Shoot");
  engine::SceneObject& wall = rig.find("Brick Walls/Brick Wall 1");  // at z = -3.5, facing the camera
  // Reads the materials anew at each call, because the values change as the character moves.
  auto alphas = [&] {
    std::vector<float> a;
    for (const auto& brick : wall.children())
      a.push_back(brick->getComponent<engine::MeshRenderer>()->sharedMaterial()->color.a);
    return a;
  };
  // One unit behind the wall at z = -3.5, so the wall stands between it and the camera.
  character.transform().setPosition({0, 0, -2.5f});
  rig.run(3);
  int seeThrough = 0;
  // Only some bricks need to be see-through: each alpha below 1 adds one. This count also proves
  // that the wall has bricks, without which the last loop would pass with nothing to check.
  for (float a : alphas()) seeThrough += a < 1;
  EXPECT_GT(seeThrough, 0) << "bricks in front of the character";
  // Six units to the side, out of line with the wall; every brick must then be back at exactly 1.
  character.transform().setPosition({6, 0, -1});
  rig.run(3);
  for (float a : alphas()) EXPECT_EQ(a, 1);
}

TEST(ShooterTwinStickScene, TheRightStickDrawsTheBouncingRayAndTheButtonSwitchesToShotsOnRelease) {
  ShooterRig rig("ShooterTwinStick.json");
  auto& game = rig.component<GameSettings_Shooter>("Game");
  auto& aim = rig.component<Zuro_Aim>("Character_Shoot");
  auto& ray = rig.component<engine::LineRenderer>("Character_Shoot/Aim Ray");
  rig.run(2);
  game.StartGame();
  rig.find("Character_Shoot/Model").transform().setEulerAngles({0, 45, 0});  // at the north-east mirror
  // 0.7071 on both axes is a stick vector of length one along the diagonal, matching the 45 degree
  // turn of the model.
  aim.OnExceedMinRange({0.7071f, 0.7071f});
  rig.run(30);
  EXPECT_TRUE(ray.enabled());
  // Five points bound four segments. Point 1 ends the first and point 2 the second, so two
  // different points there mean that the second segment has a length.
  ASSERT_EQ(ray.positionCount(), 5) << "four passes";
  EXPECT_NE(ray.getPosition(1), ray.getPosition(2)) << "it went on after the first surface";
  aim.OnInputReleased(true);
  EXPECT_FALSE(ray.enabled());

  game.ToggleJoystickAim();
  EXPECT_EQ(aim.AimType, Zuro_Aim::AimSystem::AimOnRelease);
  EXPECT_EQ(rig.component<engine::Text>("Canvas/HUD/Aim System").text, "AIM: SHOOT ON RELEASE");
  int before = 0;
  // Bullets from the earlier aiming may still be in the scene, so the test compares counts before
  // and after.
  for (const auto& root : rig.engine.activeScene().roots()) before += root->name() == "Bullet(Clone)";
  aim.OnExceedMinRange({1, 0});
  rig.run(60);
  // No frame runs between the release and the second count, so the bullet has to be created within
  // this call. A shot fired during the 60 held frames would add to the difference.
  aim.OnInputReleased(true);
  int after = 0;
  for (const auto& root : rig.engine.activeScene().roots()) after += root->name() == "Bullet(Clone)";
  EXPECT_EQ(after, before + 1) << "one shot, at the release";
  // The second toggle returns to the first system, so the switch goes both ways.
  game.ToggleJoystickAim();
  EXPECT_EQ(aim.AimType, Zuro_Aim::AimSystem::AimOnTouch);
  EXPECT_EQ(rig.log.count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
