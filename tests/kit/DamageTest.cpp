// Zuro_Damage: what damages, how much a collision and a trigger contact cost, the
// defeat and its three outcomes, and the game over that only a collision defeat calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/describe/Describe.h"
#include "kit/core/GameOverScreen.h"
#include "kit/damage/Zuro_Damage.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {

// A game-over screen that counts its calls.
class CountingScreen : public engine::Component, public GameOverScreen {
  ZURO_COMPONENT(CountingScreen)

 public:
  int calls = 0;
  void GameOver() override { ++calls; }
  // Registration happens in awake, so adding the component is enough for a collision defeat to
  // reach this screen. A rig built without a screen leaves nothing registered.
  void awake() override { registerAsInstance(*this); }
};

ZURO_DEFINE_COMPONENT(CountingScreen)
void CountingScreen::describe(engine::TypeBuilder<CountingScreen>&) {}

namespace {

using engine::SceneObject;
using engine::Vector3;

// Differs from the default layer 0 that other() uses, so an object matches the mask only when a
// test puts it on this layer.
constexpr int kHotLayer = 9;

// Members initialise in declaration order: engine comes first because target and damage create
// scene objects in their initialisers, and it is destroyed last. The constructor body runs after
// all of them, so it can already write to damage and screen.
struct DamageRig {
  explicit DamageRig(bool withScreen = true) {
    damage.DamageTags = {"Fire"};
    damage.DamageLayers = engine::LayerMask::of(kHotLayer);
    if (withScreen) screen = &SceneObject::create("Screen").addComponent<CountingScreen>();
  }

  // Makes a new object on each call. With the default layer only the tag can match, so a test of
  // the mask must pass the layer itself.
  engine::Collider& other(const std::string& tag, int layer = 0) {
    SceneObject& o = SceneObject::create("Other");
    o.setTag(tag);
    o.setLayer(layer);
    return o.addComponent<engine::SphereCollider>();
  }
  // Calls the handler directly, with no physics step, so one call is exactly one contact. Only the
  // collider and its object are filled in; the other fields of the collision keep their defaults.
  void collide(engine::Collider& with) {
    engine::Collision collision;
    collision.collider = &with;
    collision.sceneObject = &with.sceneObject();
    damage.onCollisionEnter(collision);
  }
  // Any letter other than 'C' is taken as a trigger contact.
  void contact(char kind, engine::Collider& with) {
    if (kind == 'C')
      collide(with);
    else
      damage.onTriggerEnter(with);
  }

  engine::Engine engine;
  SceneObject& target = SceneObject::create("Target");
  Zuro_Damage& damage = target.addComponent<Zuro_Damage>();
  // Stays null when the rig is built with false, so only tests with the default rig may read its
  // call count.
  CountingScreen* screen = nullptr;
};

// Each row traces the health contact by contact. With 25, three collisions give 15, 5 and -5, and
// the defeat comes at the first value that is not above 0. In "TC" the trigger takes 50 to -50 and
// defeats, so the collision that follows lowers the health to -60 but calls no game over.
TEST(Zuro_Damage, CollisionsCostTenTriggersAHundredAndOnlyACollisionDefeatEndsTheGame) {
  struct Case {
    const char* name;
    float health;
    const char* contacts;  // C collision, T trigger
    std::vector<float> healthAfter;
    // Looked at after the first contact only; by the end of its contacts every row must be
    // defeated.
    bool defeatedAfterFirst;
    int gameOvers;
  };
  const Case cases[] = {
      {"the default health of 0 falls at the first collision", 0, "C", {-10}, true, 1},
      {"25: two collisions leave 15 and 5, the third defeats", 25, "CCC", {15, 5, -5}, false, 1},
      {"25: one trigger contact defeats without a game over", 25, "T", {-75}, true, 0},
      {"contacts after the defeat lower the health, nothing more", 5, "CCT", {-5, -15, -115}, true, 1},
      {"a collision after a trigger defeat ends no game", 50, "TC", {-50, -60}, true, 0},
      {"exactly 0 is a defeat", 10, "C", {0}, true, 1},
  };
  for (const Case& c : cases) {
    DamageRig rig;
    rig.damage.Health = c.health;
    int defeats = 0;
    rig.damage.OnDefeat.addListener([&] { ++defeats; });
    // One collider serves all contacts of a row, so repeated contacts with the same object must
    // each cost health again.
    engine::Collider& fire = rig.other("Fire");
    const std::string contacts = c.contacts;
    std::vector<float> after;
    for (std::size_t i = 0; i < contacts.size(); ++i) {
      rig.contact(contacts[i], fire);
      after.push_back(rig.damage.Health);
      if (i == 0) {
        EXPECT_EQ(rig.damage.isDefeated(), c.defeatedAfterFirst) << c.name;
      }
    }
    // Exact comparison is sound here: the values are small whole numbers, which a float holds
    // without rounding.
    EXPECT_EQ(after, c.healthAfter) << c.name;
    EXPECT_TRUE(rig.damage.isDefeated()) << c.name;
    EXPECT_EQ(defeats, 1) << c.name;
    EXPECT_EQ(rig.screen->calls, c.gameOvers) << c.name;
  }
}

// Both contacts hit the same component in turn, so the second expected value includes the first
// cost: 1000 - 10 - 100 = 890. With collisions switched off only the trigger counts, which leaves
// 900.
TEST(Zuro_Damage, ATagInTheListOrALayerInTheMaskDamagesOnceAndTheSwitchesGateEachKind) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    bool hotLayerListed;
    const char* otherTag;
    int otherLayer;
    bool useOnCollision;
    bool useOnTrigger;
    float afterCollision;  // from 1000, then a trigger contact follows
    float afterTrigger;
  };
  const Case cases[] = {
      {"a listed tag", {"Fire"}, false, "Fire", 0, true, true, 990, 890},
      {"the second listed tag", {"Ice", "Fire"}, false, "Fire", 0, true, true, 990, 890},
      {"a layer of the mask", {}, true, "Untagged", kHotLayer, true, true, 990, 890},
      {"tag and layer both match: once", {"Fire"}, true, "Fire", kHotLayer, true, true, 990, 890},
      {"neither", {"Fire"}, true, "Water", 3, true, true, 1000, 1000},
      {"no tags, no layers: never", {}, false, "Fire", kHotLayer, true, true, 1000, 1000},
      {"collisions switched off", {"Fire"}, false, "Fire", 0, false, true, 1000, 900},
      {"triggers switched off", {"Fire"}, false, "Fire", 0, true, false, 990, 990},
  };
  for (const Case& c : cases) {
    DamageRig rig;
    // High enough that neither contact brings a defeat, which would mix its own effects into the
    // row.
    rig.damage.Health = 1000;
    rig.damage.DamageTags = c.tags;
    // The default mask holds no layer, so in those rows only the tag list can make a match.
    rig.damage.DamageLayers = c.hotLayerListed ? engine::LayerMask::of(kHotLayer) : engine::LayerMask{};
    rig.damage.UseOnCollision = c.useOnCollision;
    rig.damage.UseOnTrigger = c.useOnTrigger;
    engine::Collider& other = rig.other(c.otherTag, c.otherLayer);
    rig.collide(other);
    EXPECT_EQ(rig.damage.Health, c.afterCollision) << c.name;
    rig.damage.onTriggerEnter(other);
    EXPECT_EQ(rig.damage.Health, c.afterTrigger) << c.name;
  }
}

// The health stays at its default of 0, so the single trigger contact is enough for the defeat in
// each of the three outcomes.
TEST(Zuro_Damage, TheDefeatLeavesItsEffectForFiveSecondsAndDeactivatesDestroysOrLeavesTheObject) {
  using Type = Zuro_Damage::DestroyType;
  struct Case {
    Type type;
    bool existsAfter;
    bool activeAfter;
  };
  for (const Case& c : {Case{Type::Deactivate, true, false}, Case{Type::Destroy, false, false},
                        Case{Type::None, true, true}}) {
    DamageRig rig;
    SceneObject& effect = SceneObject::create("Smoke");
    rig.damage.DestroyEffect = &effect;
    rig.damage.DefeatType = c.type;
    rig.target.transform().setPosition({2, 0, 3});
    // The turn of 45 degrees is there for the rotation check below: the effect takes the object's
    // position but keeps its own upright rotation.
    rig.target.transform().setEulerAngles({0, 45, 0});
    // The handle turns false once the object is destroyed, whereas the plain reference in the rig
    // must not be used after that.
    engine::Ref<SceneObject> target(&rig.target);
    rig.damage.onTriggerEnter(rig.other("Fire"));
    rig.engine.tick(1.0f / 60);
    const std::string what = "type " + std::to_string(static_cast<int>(c.type));
    EXPECT_EQ(static_cast<bool>(target), c.existsAfter) << what;
    // A destroyed object has no active state to read, so the last field of the Destroy row is not
    // compared.
    if (target) {
      EXPECT_EQ(target->activeSelf(), c.activeAfter) << what;
    }
    SceneObject* left = rig.engine.find("Smoke(Clone)");
    ASSERT_NE(left, nullptr) << what;
    EXPECT_EQ(left->transform().position(), Vector3(2, 0, 3)) << what;
    EXPECT_EQ(left->transform().rotation(), engine::Quaternion::identity()) << what;
    engine::Ref<SceneObject> smoke(left);
    // With the tick above this makes 298 frames, about 4.97 s. The four frames after it reach 302,
    // about 5.03 s, so the removal is pinned between the two.
    for (int frame = 0; frame < 5 * 60 - 3; ++frame) rig.engine.tick(1.0f / 60);
    EXPECT_TRUE(smoke) << what << ": still there just before 5 s";
    for (int frame = 0; frame < 4; ++frame) rig.engine.tick(1.0f / 60);
    EXPECT_FALSE(smoke) << what << ": gone after 5 s";
  }
}

TEST(Zuro_Damage, ACollisionDefeatWithoutAGameOverScreenWarnsOnce) {
  // Declared outside the block so that it also captures what is logged while the rig and its
  // engine are torn down.
  testing_support::LogCapture log;
  {
    DamageRig rig(false);
    engine::Collider& fire = rig.other("Fire");
    // The first collision takes the health from 0 to -10 and defeats; the other two find the
    // defeat already done and must not warn again.
    for (int i = 0; i < 3; ++i) rig.collide(fire);
    EXPECT_TRUE(rig.damage.isDefeated());
  }
  int warnings = 0;
  for (const engine::LogLine& line : log.lines())
    if (line.level != engine::LogLevel::Info) ++warnings;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no game-over screen"));
}

TEST(Zuro_Damage, ContactsOfTheRunningPhysicsDamage) {
  // A body falls onto a tagged floor (a collision), then into a tagged trigger volume below it.
  DamageRig rig;
  // Leaves room for one collision and one trigger contact without a defeat: 150 - 10 = 140, then
  // 140 - 100 = 40.
  rig.damage.Health = 150;
  rig.target.transform().setPosition({0, 2, 0});
  rig.target.addComponent<engine::RigidBody>();
  rig.target.addComponent<engine::SphereCollider>().setRadius(0.5f);
  SceneObject& floor = SceneObject::create("Floor");
  floor.setTag("Fire");
  floor.addComponent<engine::BoxCollider>().setSize({10, 1, 10});
  // The box is 1 high, so its top lies at y = 0 and the sphere comes to rest with its centre at
  // about 0.5.
  floor.transform().setPosition({0, -0.5f, 0});
  for (int frame = 0; frame < 120; ++frame) rig.engine.tick(1.0f / 60);
  // Two seconds cover the fall and a rest on the floor, so exactly one cost shows that lying there
  // is not charged again.
  EXPECT_EQ(rig.damage.Health, 140);

  SceneObject& pool = SceneObject::create("Pool");
  // The pool carries no listed tag, so this contact can match by its layer alone.
  pool.setLayer(kHotLayer);
  auto& volume = pool.addComponent<engine::BoxCollider>();
  volume.setIsTrigger(true);
  // Centred on the origin, the cube spans -1.5 to 1.5 and so already encloses the resting body,
  // which need not move to enter it.
  volume.setSize({3, 3, 3});
  for (int frame = 0; frame < 5; ++frame) rig.engine.tick(1.0f / 60);
  EXPECT_EQ(rig.damage.Health, 40);
  EXPECT_FALSE(rig.damage.isDefeated());
  EXPECT_EQ(rig.screen->calls, 0);
}

}  // namespace
}  // namespace Velk::ZURO_KIT
