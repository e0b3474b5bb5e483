/*
 * Checks how render components behave when built in code and when read from scene JSON: materials,
 * meshes, lines, particle effects, 3D text and cameras. Apart from the material redefinition test,
 * which needs none, the tests first make an Engine, then create objects directly or pass JSON
 * through loadObjects(), and loadErrorOf() turns a refused load into text to search.
 * SceneObject::create() takes no engine argument, so the Engine has to exist before it is called.
 * Named materials are defined without reference to an engine, and the tests use different names to
 * keep their entries apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using nlohmann::json;

// Rotations and projections go through floating-point trigonometry, so their results are compared
// within this margin instead of exactly.
constexpr float kTolerance = 1e-3f;
constexpr float kFrame = 1.0f / 60;

// Compares component by component, so a failure shows which axis is off, with the label telling
// the cases apart.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void tickFor(Engine& engine, float seconds) {
  // Rounds to the nearest frame count: 0.5 s is 30 ticks and 0.75 s is 45, even if the division
  // lands slightly below the whole number.
  for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.tick(kFrame);
}

// Loads a scene of the given objects and brings it live.
Scene& loadObjects(Engine& engine, json objects, json templates = json::object()) {
  const json doc = {{"name", "Test"}, {"templates", std::move(templates)}, {"objects", std::move(objects)}};
  // The document is read completely before addScene() is called, so a LoadError leaves the engine
  // without the new scene. That lets loadErrorOf() be used several times on one engine.
  return engine.addScene(SceneReader::fromJson(doc, "test.json", -1), LoadSceneMode::Single);
}

// The name and the remaining settings keep their defaults; Material::define() supplies the name.
Material coloured(Color color, std::string texture = "") {
  Material m;
  m.color = color;
  m.mainTexture = std::move(texture);
  return m;
}

// Only LoadError is turned into text; other exceptions escape and fail the test. The fallback "no
// error" contains none of the searched fragments, so a load that wrongly succeeds fails with a
// readable message.
std::string loadErrorOf(Engine& engine, json objects) {
  try {
    loadObjects(engine, std::move(objects));
  } catch (const LoadError& error) {
    return error.what();
  }
  return "no error";
}

// ---------------------------------------------------------------- materials

TEST(RenderMaterial, OwnCopyOnFirstAccessLeavesTheSharedOneAlone) {
  Engine engine;
  const auto brick = Material::define("TestBrick", coloured(Color::red(), "Checker"));
  auto& a = SceneObject::create("A").addComponent<MeshRenderer>();
  auto& b = SceneObject::create("B").addComponent<MeshRenderer>();
  EXPECT_EQ(a.sharedMaterial(), Material::find("Default"));
  a.setMaterial(brick);
  b.setMaterial(brick);

  // The first material() call replaces the renderer's shared material with a private copy. The
  // checks below rely on this: blue goes to the copy, while brick and renderer b stay red.
  const auto own = a.material();
  ASSERT_NE(own, brick);
  EXPECT_EQ(own->name, "TestBrick (Instance)");
  EXPECT_EQ(own->mainTexture, "Checker");
  own->color = Color::blue();
  EXPECT_EQ(brick->color, Color::red());
  EXPECT_EQ(b.sharedMaterial(), brick);
  EXPECT_EQ(a.material(), own) << "later accesses keep the same copy";
  EXPECT_EQ(a.sharedMaterial(), own) << "the renderer now holds its copy";

  // Another material held for a while, then the own copy handed back: still the renderer's own.
  a.setMaterial(brick);
  EXPECT_EQ(a.sharedMaterial(), brick);
  // The renderer must recognise the copy it made earlier. If it treated it as a foreign material,
  // the next material() call would copy the copy and return a different pointer.
  a.setMaterial(own);
  EXPECT_EQ(a.material(), own);

  // A change to the shared material shows on every holder.
  b.sharedMaterial()->color = Color::green();
  EXPECT_EQ(brick->color, Color::green());

  // A renderer holding none gets a copy of "Default".
  b.setMaterial(nullptr);
  EXPECT_EQ(b.material()->color, Color::white());
  EXPECT_EQ(b.material()->name, "Default (Instance)");
}

// Holding a material and owning it are separate: the clone starts with the original's private
// copy, but that copy belongs to the original, so the clone's first material() call makes another.
TEST(RenderMaterial, ClonesShareTheMaterialButMakeTheirOwnCopies) {
  Engine engine;
  SceneObject& original = SceneObject::create("Wall");
  auto& renderer = original.addComponent<MeshRenderer>();
  const auto originalOwn = renderer.material();
  SceneObject& clone = *engine.instantiate(original);
  auto* cloned = clone.getComponent<MeshRenderer>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->sharedMaterial(), originalOwn);
  EXPECT_NE(cloned->material(), originalOwn);
  // This is the clone's second access, so it reaches the copy made on the line above. Black must
  // not show on the original, which stays white.
  cloned->material()->color = Color::black();
  EXPECT_EQ(originalOwn->color, Color::white());
}

TEST(RenderMaterial, RedefiningANameChangesTheEntryEveryHolderSees) {
  const auto first = Material::define("TestRedefined", coloured(Color::red()));
  // Defining a known name again overwrites the existing object in place and returns the same
  // pointer, so holders of the earlier pointer see blue without being told.
  const auto second = Material::define("TestRedefined", coloured(Color::blue()));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->color, Color::blue());
  EXPECT_EQ(first->name, "TestRedefined");
}

TEST(RenderMaterial, SceneFilesNameOrInlineMaterials) {
  Engine engine;
  // Must come before the load, because the scene looks the material up by name.
  Material::define("TestStone", coloured(Color::gray()));
  // JSON brace lists become an object when each element is a pair starting with a string,
  // otherwise an array. So {2, 3} is an array here, while the outer list is an object. The texture
  // offset is left out to check its default.
  const json inlineMaterial = {{"color", {1, 0, 0, 0.5}}, {"mainTexture", "Checker"}, {"mainTextureScale", {2, 3}}};
  const json templates = {{"Tile", {{"components", {{{"type", "MeshRenderer"}, {"material", inlineMaterial}}}}}}};
  Scene& scene = loadObjects(engine,
                             {{{"name", "Named"},
                               {"components", {{{"type", "MeshRenderer"}, {"material", "TestStone"}, {"mesh", "Sphere"},
                                                {"castShadows", false}}}}},
                              {{"name", "Inline"}, {"components", {{{"type", "LineRenderer"}, {"material", inlineMaterial}}}}},
                              {{"name", "None"}, {"components", {{{"type", "MeshRenderer"}, {"material", nullptr}}}}},
                              {{"instance", "Tile"}, {"name", "Tile 1"}},
                              {{"instance", "Tile"}, {"name", "Tile 2"}}},
                             templates);

  auto* named = scene.findByPath("Named")->getComponent<MeshRenderer>();
  EXPECT_EQ(named->sharedMaterial(), Material::find("TestStone"));
  EXPECT_EQ(named->mesh, Mesh::find("Sphere"));
  EXPECT_FALSE(named->castShadows);

  const auto& inlined = scene.findByPath("Inline")->getComponent<LineRenderer>()->sharedMaterial();
  ASSERT_NE(inlined, nullptr);
  EXPECT_EQ(inlined->color, Color(1, 0, 0, 0.5f));
  EXPECT_EQ(inlined->mainTexture, "Checker");
  EXPECT_EQ(inlined->mainTextureScale, Vector2(2, 3));
  EXPECT_EQ(inlined->mainTextureOffset, Vector2(0, 0));

  // An explicit null means no material at all, unlike a newly added renderer, which holds
  // "Default".
  EXPECT_EQ(scene.findByPath("None")->getComponent<MeshRenderer>()->sharedMaterial(), nullptr);
  // Pointers are compared, not values: the inline material must be one object for the template,
  // not an equal copy for each instance.
  EXPECT_EQ(scene.findByPath("Tile 1")->getComponent<MeshRenderer>()->sharedMaterial(),
            scene.findByPath("Tile 2")->getComponent<MeshRenderer>()->sharedMaterial())
      << "instances of one template share its inline material";

  // The dump shows the values the renderer draws with.
  const json written = typeDesc<std::shared_ptr<Material>>().write(&inlined);
  EXPECT_EQ(written["mainTexture"], "Checker");
  // Exact comparison works because 0.5 has an exact float form, and JSON numbers compare by value
  // whether stored as integers or floats.
  EXPECT_EQ(written["color"], json({1, 0, 0, 0.5}));
}

TEST(RenderMaterial, BadMaterialsFailTheLoadNamingThePath) {
  Engine engine;
  // Wraps one material value in a one-object, one-component scene, which is why the expected paths
  // begin with objects[0].components[0].
  auto rendererWith = [](json material) {
    return json{{{"name", "Wall"}, {"components", {{{"type", "MeshRenderer"}, {"material", std::move(material)}}}}}};
  };
  const std::string unknown = loadErrorOf(engine, rendererWith("NoSuchMaterial"));
  EXPECT_NE(unknown.find("test.json"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("$.objects[0].components[0].material"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("unknown material \"NoSuchMaterial\""), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("Default"), std::string::npos) << "lists the known materials: " << unknown;

  // The value is an object, so it is read as an inline material, and the path must go on to the
  // misspelt key itself.
  const std::string badField = loadErrorOf(engine, rendererWith({{"colour", {1, 0, 0, 1}}}));
  EXPECT_NE(badField.find("$.objects[0].components[0].material.colour"), std::string::npos) << badField;

  // A number is neither a name nor an inline object, so it is refused for its kind before any
  // lookup.
  const std::string badKind = loadErrorOf(engine, rendererWith(3));
  EXPECT_NE(badKind.find("expected a material name"), std::string::npos) << badKind;
}

// ---------------------------------------------------------------- mesh and line renderers

TEST(RenderMeshRenderer, BoundsFollowMeshAndTransform) {
  struct Case {
    const char* name;
    const char* mesh;
    Vector3 position, eulerAngles, scale;
    Vector3 size;
  };
  // Sizes are those of the world-axis box after scaling and turning. The stretched cube is 2 long
  // in x; a quarter turn about y lays that length along z, giving 1, 1, 2. The quad is flat in z,
  // and turning it 90 degrees about x makes it flat in y.
  const Case cases[] = {
      {"unit cube", "Cube", {1, 2, 3}, {}, {1, 1, 1}, {1, 1, 1}},
      {"stretched cube turned a quarter about y", "Cube", {}, {0, 90, 0}, {2, 1, 1}, {1, 1, 2}},
      {"capsule", "Capsule", {}, {}, {1, 1, 1}, {1, 2, 1}},
      {"plane", "Plane", {0, -1, 0}, {}, {1, 1, 1}, {10, 0, 10}},
      {"quad laid flat", "Quad", {}, {90, 0, 0}, {1, 1, 1}, {1, 0, 1}},
  };
  Engine engine;
  for (const Case& c : cases) {
    SceneObject& o = SceneObject::create(c.name);
    o.transform().setPosition(c.position);
    o.transform().setEulerAngles(c.eulerAngles);
    o.transform().setLocalScale(c.scale);
    auto& renderer = o.addComponent<MeshRenderer>();
    renderer.mesh = Mesh::find(c.mesh);
    const Bounds b = renderer.bounds();
    // These meshes are centred on their own origin, so the box centre must equal the object's
    // position whatever the turn or scale.
    expectNear(b.center, c.position, std::string(c.name) + " centre");
    expectNear(b.size, c.size, std::string(c.name) + " size");
  }
}

// Meshes are named assets like sprites and fonts: read by name, written as the name, null for none.
TEST(RenderMeshRenderer, AMeshIsANamedAsset) {
  struct Case {
    json value;
    const char* problem;
  };
  // The first text also fixes the list of known meshes and its order, so adding a mesh means
  // changing it here.
  const Case cases[] = {
      {"Cone", "unknown mesh \"Cone\" (known meshes: Cube, Sphere, Capsule, Cylinder, Plane, Quad)"},
      {3, "expected a mesh name or null, found 3"},
  };
  for (const Case& c : cases) {
    Engine engine;
    const std::string message =
        loadErrorOf(engine, {{{"name", "Wall"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", c.value}}}}}});
    EXPECT_NE(message.find("test.json: $.objects[0].components[0].mesh: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.problem), std::string::npos) << message;
  }

  Engine engine;
  // Three different inputs: a name selects that mesh, null selects none, and leaving the field out
  // keeps the default cube.
  Scene& scene = loadObjects(engine, {{{"name", "Ball"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "Sphere"}}}}},
                                      {{"name", "Empty"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", nullptr}}}}},
                                      {{"name", "Default"}, {"components", {{{"type", "MeshRenderer"}}}}}});
  const auto& ball = *scene.findByPath("Ball")->getComponent<MeshRenderer>();
  // The field's descriptor knows the type but not the object, so write() is handed the address of
  // the member itself.
  const TypeDesc& field = *ball.typeInfo().findField("mesh")->type;
  EXPECT_EQ(field.write(&ball.mesh), json("Sphere"));
  const auto& empty = *scene.findByPath("Empty")->getComponent<MeshRenderer>();
  EXPECT_EQ(field.write(&empty.mesh), json(nullptr));
  EXPECT_EQ(empty.bounds().size, Vector3()) << "no mesh, no size";
  EXPECT_EQ(scene.findByPath("Default")->getComponent<MeshRenderer>()->mesh, Mesh::find("Cube"));
}

TEST(RenderLineRenderer, PointCountChangesKeepTheFirstPoints) {
  Engine engine;
  testing_support::LogCapture log;
  auto& line = SceneObject::create("Line").addComponent<LineRenderer>();
  line.setPositions({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  line.setPositionCount(2);
  EXPECT_EQ(line.positions, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}}));
  // Appending takes two steps: grow the count first, then set the new last point. With two points,
  // index 2 would still be out of range.
  line.setPositionCount(line.positionCount() + 1);
  line.setPosition(2, {5, 5, 5});
  EXPECT_EQ(line.positions, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {5, 5, 5}}));
  line.setPositionCount(4);
  EXPECT_EQ(line.getPosition(3), Vector3(0, 0, 0)) << "padded with zero";

  // Drops earlier messages, so the errors found below must come from the calls that follow.
  log.clear();
  // Four points have indexes 0 to 3, so 4 is the first one outside. The call must log an error and
  // not grow the line.
  line.setPosition(4, {9, 9, 9});
  EXPECT_EQ(line.positionCount(), 4);
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot set point 4 outside the 4 points"));
  // A bad read logs an error and yields zero, so callers get a usable value and no exception.
  EXPECT_EQ(line.getPosition(-1), Vector3(0, 0, 0));
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot get point -1"));
  line.setPositionCount(-1);
  EXPECT_EQ(line.positionCount(), 4);
  EXPECT_TRUE(log.contains(LogLevel::Error, "point count -1 is negative"));
}

TEST(RenderLineRenderer, LocalPointsAreBoundedWhereTheObjectPlacesThem) {
  Engine engine;
  SceneObject& o = SceneObject::create("Line");
  o.transform().setPosition({10, 0, 0});
  auto& line = o.addComponent<LineRenderer>();
  // Zero width keeps line thickness out of the box, leaving just the points to compare.
  line.startWidth = line.endWidth = 0;
  line.setPositions({{0, 0, 0}, {0, 2, 4}});
  // In local space the object's position of 10 in x is added to the points, moving the minimum to
  // 10, 0, 0. In world space the same points are taken as they stand and the position is ignored.
  line.useWorldSpace = false;
  expectNear(line.bounds().min(), {10, 0, 0}, "local min");
  expectNear(line.bounds().max(), {10, 2, 4}, "local max");
  line.useWorldSpace = true;
  expectNear(line.bounds().min(), {0, 0, 0}, "world min");
}

// ---------------------------------------------------------------- particle effects

// An effect with a child effect and a sub-emitter on another object.
class RenderParticles : public testing::Test {
 protected:
  RenderParticles()
      : root(SceneObject::create("Explosion")),
        effect(root.addComponent<ParticleEffect>()),
        child(SceneObject::create("Sparks", &root.transform()).addComponent<ParticleEffect>()),
        sub(SceneObject::create("Smoke").addComponent<ParticleEffect>()) {
    // Each effect emits for 1 s and its last particles live 0.5 s more, so a play lasts 1.5 s, or
    // 90 ticks.
    for (ParticleEffect* e : {&effect, &child, &sub}) {
      e->stop();  // the effects played on creation (playOnAwake)
      e->looping = false;
      e->duration = 1;
      e->startLifetime = 0.5f;
    }
    effect.subEmitters.push_back(&sub);
  }

  // Members are initialised in declaration order: the engine must come first so that objects can
  // be created, and root before child, which is attached to its transform.
  Engine engine;
  SceneObject& root;
  ParticleEffect& effect;
  ParticleEffect& child;
  ParticleEffect& sub;
};

TEST_F(RenderParticles, PlaysForDurationPlusLifetimeWithChildrenAndSubEmitters) {
  engine.tick(kFrame);
  effect.play();
  // Ticks 1 to 89 after play() must still find the effect playing; the tick after this loop is the
  // 90th, 90 / 60 = 1.5 s, and ends it.
  for (int frame = 1; frame < 90; ++frame) {
    engine.tick(kFrame);
    ASSERT_TRUE(effect.isPlaying()) << "frame " << frame;
  }
  // One play() reaches the child through the object hierarchy and the sub-emitter through the
  // list, although it sits on an unrelated root.
  EXPECT_TRUE(child.isPlaying());
  EXPECT_TRUE(sub.isPlaying());
  engine.tick(kFrame);
  EXPECT_FALSE(effect.isPlaying()) << "over 1.5 s after play()";
  EXPECT_FALSE(child.isPlaying());
  EXPECT_FALSE(sub.isPlaying());
}

TEST_F(RenderParticles, PlayingAgainGoesOnAndStopEndsTheGroup) {
  effect.play();
  tickFor(engine, 1.0f);
  effect.play();  // no restart: the window still ends 1.5 s after the first play()
  // With the first second this makes 60 + 30 = 90 ticks since the first play(). Had the second
  // call restarted the effect, 1 s would remain.
  tickFor(engine, 0.5f);
  EXPECT_FALSE(effect.isPlaying());

  effect.looping = true;
  effect.play();
  tickFor(engine, 10);
  EXPECT_TRUE(effect.isPlaying()) << "a looping effect plays until stopped";
  effect.stop();
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  EXPECT_FALSE(sub.isPlaying());
}

TEST_F(RenderParticles, SubEmitterCyclesAreVisitedOnce) {
  // Now sub leads to effect and effect back to sub. The walk must remember where it has been, or
  // play() and stop() would never return.
  sub.subEmitters.push_back(&effect);
  sub.play();
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_TRUE(child.isPlaying());
  sub.stop();
  EXPECT_FALSE(child.isPlaying());
}

TEST_F(RenderParticles, ClearEndsAnEffectWhoseEmissionIsOver) {
  effect.play();
  tickFor(engine, 0.5f);
  effect.clear();
  EXPECT_TRUE(effect.isPlaying()) << "still emitting";
  // Now 30 + 45 = 75 ticks have passed, or 1.25 s: emission ended at 1 s, but particles born near
  // the end live until about 1.5 s. Removing them leaves nothing to wait for, so clear() ends the
  // effect early.
  tickFor(engine, 0.75f);
  ASSERT_TRUE(effect.isPlaying()) << "the last particles still live";
  effect.clear();
  EXPECT_FALSE(effect.isPlaying());
}

TEST_F(RenderParticles, ActivationPlaysOnAwakeAndDeactivationStops) {
  root.setActive(false);
  effect.play();
  EXPECT_FALSE(effect.isPlaying()) << "an inactive effect does not play";
  // playOnAwake still has its default here, so activation starts the effect; the play() refused
  // above is not what starts it. The child follows because its activity depends on its parent.
  root.setActive(true);
  EXPECT_TRUE(effect.isPlaying());
  EXPECT_TRUE(child.isPlaying());
  root.setActive(false);
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  // With the flags off, activation alone must not start the effect again.
  effect.playOnAwake = child.playOnAwake = false;
  root.setActive(true);
  EXPECT_FALSE(effect.isPlaying());
}

TEST(RenderParticleEffect, SceneFilesAuthorSettingsAndSubEmitters) {
  Engine engine;
  Scene& scene = loadObjects(
      engine, {{{"name", "Row"},
                {"components",
                 {{{"type", "ParticleEffect"}, {"playOnAwake", false}, {"burst0Count", 10}, {"shapeScale", {1, 1, 7.5}},
                   {"subEmitters", {{{"ref", "Row/Trail"}}}}}}},
                {"children", {{{"name", "Trail"}, {"components", {{{"type", "ParticleEffect"}, {"playOnAwake", false}}}}}}}}});
  auto* row = scene.findByPath("Row")->getComponent<ParticleEffect>();
  EXPECT_EQ(row->burst0Count, 10);
  EXPECT_EQ(row->shapeScale, Vector3(1, 1, 7.5f));
  // Stops the test here if the list is empty, before the first element is accessed.
  ASSERT_EQ(row->subEmitters.size(), 1u);
  // The scene file refers to an object by path, and the entry resolves to the ParticleEffect on
  // that object.
  EXPECT_EQ(row->subEmitters[0].get(), scene.findByPath("Row/Trail")->getComponent<ParticleEffect>());
  EXPECT_FALSE(row->isPlaying());
}

// ---------------------------------------------------------------- 3D text

TEST(RenderTextMesh, SceneFilesAuthorTextAndAnchor) {
  Engine engine;
  Scene& scene = loadObjects(engine, {{{"name", "Post"},
                                       {"components",
                                        {{{"type", "TextMesh"}, {"text", "x2"}, {"anchor", "MiddleCenter"},
                                          {"color", {1, 1, 0, 1}}, {"fontSize", 40}}}}}});
  auto* text = scene.findByPath("Post")->getComponent<TextMesh>();
  EXPECT_EQ(text->text, "x2");
  // The anchor is written in the file as the enumerator's name and read back as the enum value.
  EXPECT_EQ(text->anchor, TextMesh::Anchor::MiddleCenter);
  EXPECT_EQ(text->fontSize, 40);
  EXPECT_EQ(text->color, Color(1, 1, 0, 1));
}

// ---------------------------------------------------------------- camera

SceneObject& cameraObject(const char* name, const char* tag, Transform* parent = nullptr) {
  SceneObject& o = SceneObject::create(name, parent);
  // Camera::main() chooses by this tag, so passing another tag makes a camera it must skip.
  o.setTag(tag);
  o.addComponent<Camera>();
  return o;
}

TEST(RenderCamera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  // Each of these three cameras fails exactly one condition: the tag, the active object or the
  // enabled component. Together they must still give null.
  cameraObject("Untagged camera", "Untagged");
  SceneObject& inactive = cameraObject("Inactive", "MainCamera");
  inactive.setActive(false);
  SceneObject& disabled = cameraObject("Disabled", "MainCamera");
  disabled.getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);

  // Rig is created before "Later root", and the search goes down into Rig before moving to the
  // next root, so the nested camera wins although it lies deeper.
  SceneObject& rig = SceneObject::create("Rig");
  SceneObject& nested = cameraObject("Nested", "MainCamera", &rig.transform());
  cameraObject("Later root", "MainCamera");
  EXPECT_EQ(Camera::main(), nested.getComponent<Camera>()) << "depth first, roots in order";
  // Nested itself stays switched on, but an inactive parent makes it inactive in the hierarchy, so
  // the search moves on.
  rig.setActive(false);
  EXPECT_EQ(Camera::main()->name(), "Later root");
  // This object was created before Rig and "Later root", so once active it comes first in root
  // order.
  inactive.setActive(true);
  EXPECT_EQ(Camera::main()->name(), "Inactive");

  // A kept object survives the load of a new, empty scene, so the search has to cover more than
  // the objects of that scene.
  engine.dontDestroyOnLoad(inactive);
  loadObjects(engine, json::array());
  EXPECT_EQ(Camera::main()->name(), "Inactive") << "kept objects count too";
}

TEST(RenderCamera, ProjectsWithTheTransformAndTheScreen) {
  Engine engine;
  engine.input().setScreenSize(1000, 2000);
  SceneObject& o = cameraObject("Camera", "MainCamera");
  // An off-centre, turned camera keeps its axes apart from the world's, so a mixed-up axis or a
  // forgotten position shows in the results.
  o.transform().setPosition({1, 2, 3});
  o.transform().setEulerAngles({30, 45, 0});
  const Camera& camera = *o.getComponent<Camera>();
  const Transform& t = o.transform();

  // A point on the viewing axis lands in the middle of the 1000 by 2000 screen, and z carries its
  // depth along that axis, 7.
  expectNear(camera.worldToScreenPoint(t.position() + t.forward() * 7), {500, 1000, 7}, "straight ahead");
  // At depth d, the top edge of a 60 degree view is d * tan(30 degrees) above the axis.
  const float halfHeight = 4 * std::tan(30 * Mathf::Deg2Rad);
  // At depth 4 the half height is about 2.31, which reaches the top at y = 2000. The screen is
  // half as wide as it is high, so half of that, about 1.15, reaches the right edge at x = 1000.
  expectNear(camera.worldToScreenPoint(t.position() + t.forward() * 4 + t.up() * halfHeight), {500, 2000, 4}, "top edge");
  expectNear(camera.worldToScreenPoint(t.position() + t.forward() * 4 + t.right() * (halfHeight / 2)), {1000, 1000, 4},
             "right edge (aspect 1:2)");
  EXPECT_LT(camera.worldToScreenPoint(t.position() - t.forward()).z, 0) << "behind the camera";

  // A round trip: pixel to ray, a point along the ray, and back to a pixel. It checks that the two
  // projections are inverses, at the centre, a corner and an uneven spot.
  for (const Vector2 screen : {Vector2(500, 1000), Vector2(0, 0), Vector2(900, 300)}) {
    const Ray ray = camera.screenPointToRay(screen);
    EXPECT_NEAR(ray.direction.magnitude(), 1, kTolerance);
    const Vector3 back = camera.worldToScreenPoint(ray.pointAt(12));
    // The margin is a tenth of a pixel, wider than elsewhere, since values in the hundreds magnify
    // small float errors.
    EXPECT_NEAR(back.x, screen.x, 0.1f);
    EXPECT_NEAR(back.y, screen.y, 0.1f);
  }
  // Rays start on the near plane and not at the camera's position; at the screen centre that is
  // nearClip straight ahead.
  expectNear(camera.screenPointToRay({500, 1000}).origin, t.position() + t.forward() * camera.nearClip, "near plane");
}

TEST(RenderCamera, OrthographicViewsHaveNoPerspective) {
  Engine engine;
  engine.input().setScreenSize(1000, 2000);
  SceneObject& o = cameraObject("Camera", "MainCamera");
  Camera& camera = *o.getComponent<Camera>();
  camera.orthographic = true;
  // The size is half the visible height: 8 units span 2000 pixels, or 250 pixels per unit. The
  // point 2, 4 lies 500 pixels right of and 1000 above the centre, giving 1000, 2000; the depth of
  // 50 shows only in z.
  camera.orthographicSize = 4;
  expectNear(camera.worldToScreenPoint({2, 4, 50}), {1000, 2000, 50}, "top-right corner at any depth");
  const Ray ray = camera.screenPointToRay({0, 0});
  // Without perspective the rays run parallel to the view direction and the pixel moves the origin
  // instead. Pixel 0, 0 is 500 / 250 = 2 units left and 1000 / 250 = 4 down, starting at the near
  // plane.
  expectNear(ray.direction, {0, 0, 1}, "forward");
  expectNear(ray.origin, {-2, -4, camera.nearClip}, "bottom-left on the near plane");
}

}  // namespace
}  // namespace engine
