// Zuro_Hide: which sight lines are cast, which objects turn see-through, what
// their see-through copies look like, and that every copy is freed when the
// object's own material is given back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "kit/hide/Zuro_Hide.h"
#include "tests/support/LogCapture.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::Material;
using engine::SceneObject;
using engine::Vector3;

constexpr float kStep = 1.0f / 60;
// The one layer in the rig's TargetLayers; walls stand on it unless a test asks for another.
constexpr int kWallLayer = 12;

// Returns a shared pointer so that tests can compare identities and count owners.
std::shared_ptr<Material> material(engine::Color color, std::string texture = "", engine::Vector2 scale = {1, 1},
                                   engine::Vector2 offset = {}) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->mainTexture = std::move(texture);
  m->mainTextureScale = scale;
  m->mainTextureOffset = offset;
  return m;
}

// The watcher at (0, 0, -10) looks at the watched object at the origin, so the
// main sight line runs along z at height 0. See-through alpha 0.3.
struct HideRig {
  // The references are set before the first tick, when Zuro_Hide starts to use them. The alpha and
  // texture of TransparentMaterial differ from those of the walls, so a test can tell which side a
  // value in a copy came from.
  HideRig() {
    watcher.transform().setPosition({0, 0, -10});
    hide.TransparentMaterial = material({0.5f, 0.5f, 0.5f, 0.3f}, "Glass");
    hide.WatcherTransform = &watcher.transform();
    hide.WatchedTransform = &watched.transform();
    hide.TargetLayers = engine::LayerMask::of(kWallLayer);
  }
  // A static box filling centre ± size / 2, drawn with its own material.
  SceneObject& wall(Vector3 centre, Vector3 size, int layer = kWallLayer, bool drawn = true) {
    SceneObject& o = SceneObject::create("Wall");
    o.setLayer(layer);
    o.transform().setPosition(centre);
    o.addComponent<engine::BoxCollider>().setSize(size);
    // Each wall has an opaque material of its own. One that is not drawn still has its collider,
    // so a sight line can meet an object that has no material to swap.
    if (drawn) o.addComponent<engine::MeshRenderer>().setMaterial(material({0.8f, 0.2f, 0.1f, 1}));
    return o;
  }
  void tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.tick(kStep);
  }
  // The object must have a MeshRenderer with a material, as both are dereferenced without a check.
  static const Material& shown(const SceneObject& o) {
    return *o.getComponent<engine::MeshRenderer>()->sharedMaterial();
  }
  // Walls start with alpha 1 and copies take 0.3 from TransparentMaterial, so an alpha below 1
  // means that a copy is shown.
  static bool seeThrough(const SceneObject& o) { return shown(o).color.a < 1; }

  // Stays the first member, so that the engine exists before the objects below are created and
  // outlasts the references to them.
  engine::Engine engine;
  SceneObject& watcher = SceneObject::create("Camera");
  SceneObject& watched = SceneObject::create("Player");
  Zuro_Hide& hide = SceneObject::create("Hide").addComponent<Zuro_Hide>();
};

// Lines run from the watcher at z = -10 and end at the watched point, so a wall at z = 3 is out of
// reach. Halfway, at z = -5, a line is off the main one by half of its offset: Right 2 passes at x
// = 1, through the post that covers 0.8 to 1.2.
TEST(Hide, SightLinesGoToTheWatchedPointAndToEachNonZeroOffset) {
  enum class Point { World, Mass };
  struct Case {
    const char* name;
    Vector3 wallCentre;
    Vector3 wallSize;
    float up;
    float right;
    Point point;
    bool seeThrough;
  };
  // A thin bar at z = -5 spanning y 0.3 to 0.7: the line to the origin passes below
  // it, the line to a point 1 unit higher crosses it at y = 0.5.
  const Vector3 bar(0, 0.5f, -5), barSize(2, 0.4f, 0.5f);
  // A post at x = 1 beside the main line, met by the line to the point 2 units right.
  const Vector3 post(1, 0, -5), postSize(0.4f, 2, 0.5f);
  const Case cases[] = {
      {"a wall on the main line", {0, 0, -5}, {2, 2, 0.5f}, 0, 0, Point::World, true},
      {"offsets 0: only the main line", bar, barSize, 0, 0, Point::World, false},
      {"Up 1 meets the bar", bar, barSize, 1, 0, Point::World, true},
      {"offsets 0: the post stands beside the line", post, postSize, 0, 0, Point::World, false},
      {"Right 2 meets the post", post, postSize, 0, 2, Point::World, true},
      {"the centre of mass, 1 above the origin, meets the bar", bar, barSize, 0, 0, Point::Mass, true},
      {"a wall behind the watched object is not in the way", {0, 0, 3}, {2, 2, 0.5f}, 0, 0, Point::World, false},
  };
  for (const Case& c : cases) {
    HideRig rig;
    rig.hide.Up = c.up;
    rig.hide.Right = c.right;
    if (c.point == Point::Mass) {
      rig.hide.WatchedPoint = Zuro_Hide::TargetAtWatchedObject::CenterOfMass;
      // The sphere centred 1 above the object puts the centre of mass at y = 1, so the line
      // crosses the bar at 0.5 as it does with Up 1. The body is kinematic so that gravity does
      // not move that point during the tick.
      auto& body = rig.watched.addComponent<engine::RigidBody>();
      body.setIsKinematic(true);
      rig.watched.addComponent<engine::SphereCollider>().setCenter({0, 1, 0});
    }
    SceneObject& wall = rig.wall(c.wallCentre, c.wallSize);
    rig.tick();
    EXPECT_EQ(HideRig::seeThrough(wall), c.seeThrough) << c.name;
  }
}

// The main line and three offset lines pass z = -5 at most 0.25 from the middle, well inside a
// wall that is 4 wide, so the same wall is met four times. The lines also cross the other two
// walls, one nearer to the watcher and one beyond, and neither keeps the wide wall from being
// found.
TEST(Hide, AnObjectOnSeveralLinesIsTakenOnceAndOthersLayersOrRendererlessOnesAreLeft) {
  HideRig rig;
  rig.hide.Up = 0.5f;
  rig.hide.Right = 0.5f;
  rig.hide.Down = 0.5f;
  SceneObject& wide = rig.wall({0, 0, -5}, {4, 4, 0.5f});
  SceneObject& otherLayer = rig.wall({0, 0, -7}, {4, 4, 0.5f}, 3);
  rig.wall({0, 0, -3}, {4, 4, 0.5f}, kWallLayer, false);  // no renderer
  rig.tick();
  // The list must have exactly one entry before its first element is read.
  ASSERT_EQ(rig.hide.CollectedTransforms.size(), 1u);
  EXPECT_EQ(rig.hide.CollectedTransforms[0].get(), &wide.transform());
  EXPECT_TRUE(HideRig::seeThrough(wide));
  EXPECT_FALSE(HideRig::seeThrough(otherLayer)) << "layer 3 is not a target layer";
}

// The copy mixes two sources: red, green and blue come from the object and alpha from
// TransparentMaterial, so (0.2, 0.6, 0.9, 1) with 0.3 gives (0.2, 0.6, 0.9, 0.3). An object's own
// texture brings its scale and offset along.
TEST(Hide, TheCopyKeepsTheObjectsColourAndTextureWithTheSeeThroughAlpha) {
  struct Case {
    const char* name;
    std::shared_ptr<Material> own;
    std::string texture;
    engine::Vector2 scale;
    engine::Vector2 offset;
  };
  const Case cases[] = {
      {"textured", material({0.2f, 0.6f, 0.9f, 1}, "Checker", {4, 2}, {0.5f, 0.25f}), "Checker", {4, 2}, {0.5f, 0.25f}},
      // Without a texture of its own, the copy keeps what TransparentMaterial has.
      {"colour alone", material({0.2f, 0.6f, 0.9f, 1}), "Glass", {1, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    HideRig rig;
    SceneObject& wall = rig.wall({0, 0, -5}, {2, 2, 0.5f});
    wall.getComponent<engine::MeshRenderer>()->setMaterial(c.own);
    rig.tick();
    const Material& copy = HideRig::shown(wall);
    EXPECT_NE(&copy, c.own.get()) << c.name;
    EXPECT_EQ(copy.color, (engine::Color{0.2f, 0.6f, 0.9f, 0.3f})) << c.name;
    EXPECT_EQ(copy.mainTexture, c.texture) << c.name;
    EXPECT_EQ(copy.mainTextureScale, c.scale) << c.name;
    EXPECT_EQ(copy.mainTextureOffset, c.offset) << c.name;
    EXPECT_EQ(c.own->color.a, 1) << c.name << ": the object's own material is untouched";
    // The list keeps the same material object and not an equal one, since this pointer is what the
    // renderer gets back.
    EXPECT_EQ(rig.hide.OriginalMaterials[0], c.own) << c.name;
  }
}

// Each tick first gives back the own materials and then makes new copies for what is in the way
// now, so a copy lives for one tick.
TEST(Hide, OwnMaterialsComeBackAtTheNextTickAndEveryCopyIsFreed) {
  HideRig rig;
  SceneObject& wall = rig.wall({0, 0, -5}, {2, 2, 0.5f});
  const std::shared_ptr<Material> own = wall.getComponent<engine::MeshRenderer>()->sharedMaterial();
  rig.tick();
  // A weak pointer, because a shared one would itself keep the copy alive and the expiry checks
  // could not pass.
  std::weak_ptr<const Material> first = wall.getComponent<engine::MeshRenderer>()->sharedMaterial();
  rig.tick();
  std::weak_ptr<const Material> second = wall.getComponent<engine::MeshRenderer>()->sharedMaterial();
  EXPECT_TRUE(first.expired()) << "a new copy each tick, the last one freed";
  EXPECT_FALSE(second.expired());
  rig.tick(1000);
  // The renderer holds the copy at this point, so the two owners are this test and the list. A
  // list that gained an entry each tick would show about a thousand owners.
  EXPECT_EQ(own.use_count(), 2) << "held here and by the list of own materials, once";
  // The line now ends at x = 5 and passes the wall's depth at about x = 2.5, clear of a wall that
  // reaches from -1 to 1.
  rig.watched.transform().setPosition({5, 0, 0});  // steps out from behind the wall
  rig.tick();
  EXPECT_EQ(wall.getComponent<engine::MeshRenderer>()->sharedMaterial(), own);
  EXPECT_TRUE(second.expired());
  EXPECT_TRUE(rig.hide.CollectedTransforms.empty());
  EXPECT_EQ(own.use_count(), 2) << "held here and by the renderer";
}

TEST(Hide, AnObjectDestroyedWhileSeeThroughIsSkippedWhenMaterialsAreGivenBack) {
  HideRig rig;
  SceneObject& wall = rig.wall({0, 0, -5}, {2, 2, 0.5f});
  rig.tick();
  ASSERT_EQ(rig.hide.CollectedTransforms.size(), 1u);
  // The list still refers to the wall when it is destroyed. From here on the test reads the list
  // and no longer uses the wall reference.
  rig.engine.destroy(wall);
  rig.tick(2);
  EXPECT_TRUE(rig.hide.CollectedTransforms.empty());
}

TEST(Hide, MissingReferencesAreOneErrorLineAndNothingIsTouched) {
  // Declared before the rig, so that it also catches lines logged while the rig is being built.
  testing_support::LogCapture log;
  HideRig rig;
  rig.hide.TransparentMaterial = nullptr;
  rig.hide.WatchedTransform = nullptr;
  SceneObject& wall = rig.wall({0, 0, -5}, {2, 2, 0.5f});
  rig.tick(3);
  // Three ticks must leave a single line that names both missing references; one error per tick or
  // per reference would make the count larger.
  const auto errors = log.texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("TransparentMaterial, WatchedTransform"), std::string::npos) << errors[0];
  EXPECT_FALSE(HideRig::seeThrough(wall));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
