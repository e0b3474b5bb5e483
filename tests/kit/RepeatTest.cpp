// The finish stairs: steps built at start with their multiplier labels and materials, coloured one per reach.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/runtime/Engine.h"
#include "kit/gates/Zuro_Repeat.h"

namespace Velk::ZURO_KIT {
namespace {

using engine::SceneObject;
using engine::Vector3;

TEST(RepeatLabels, ShowOneDecimalOfTheMultiplierAsWritten) {
  // Halves round away from zero: 1.25 gives 1.3 and -1.25 gives -1.3. The decimal as written
  // counts, not the stored binary value: 1.05f is stored slightly below 1.05, so rounding the
  // stored value would give 1.0, yet x1.1 is expected. The same holds for 0.95f.
  const std::pair<float, const char*> cases[] = {
      {1.0f, "x1.0"},        {1.2f, "x1.2"},   {1.4000001f, "x1.4"}, {2.0000002f, "x2.0"}, {1.05f, "x1.1"},
      {1.25f, "x1.3"},       {0.95f, "x1.0"},  {12.34f, "x12.3"},    {100.0f, "x100.0"},   {0.0f, "x0.0"},
      {0.04f, "x0.0"},       {0.05f, "x0.1"},  {1e-9f, "x0.0"},      {-1.25f, "x-1.3"},    {123456.7f, "x123456.7"},
  };
  for (const auto& [multiplier, label] : cases) EXPECT_EQ(Zuro_Repeat::multiplierLabel(multiplier), label) << multiplier;
}

// A repeater with a step template holding a coloured "Body" and two labels.
class Stairs : public ::testing::Test {
 protected:
  // Members are already built when this body runs, so the capture covers what happens from here
  // on. The fixture does not tick, which leaves tests free to change Amount, parent or materials
  // before the steps are built in the first tick.
  Stairs() {
    engine::Log::clearCapture();
    engine::Log::startCapture();
    SceneObject::create("Body", &step.transform()).addComponent<engine::MeshRenderer>();
    SceneObject& labels = SceneObject::create("Labels", &step.transform());
    SceneObject::create("Left", &labels.transform()).addComponent<engine::TextMesh>();
    SceneObject::create("Right", &labels.transform()).addComponent<engine::TextMesh>();
    repeat.MultiplayerPrefab = &step;
    repeat.AsChildTo = &holder;
    repeat.Amount = 5;
    repeat.ScoreMultiplayerJump = 0.5f;
    repeat.Offset = {0, 0.5f, 2};
    repeat.StartWorldPosition = {0, 0, 50};
    repeat.TargetColorChangeName = "Body";
    repeat.CollectColor = {1, 0, 0, 1};
    repeat.TextNameInStepChilds = {"Labels/Left", "Labels/Right"};
    repeat.TargetColorMaterialLerpName = "Body";
    engine::Material blue;
    blue.color = {0, 0, 1, 1};
    engine::Material green;
    green.color = {0, 1, 0, 1};
    repeat.MaterialsLerp = {engine::Material::define("Stairs Blue", blue), engine::Material::define("Stairs Green", green)};
    // The holder stands at z 10 while the stairs start at z 50, so a step placed relative to its
    // parent instead of in world space would end up at z 60.
    holder.transform().setPosition({0, 0, 10});
  }
  // Ends the capture even when an assertion leaves the test early, so log lines do not pile up
  // into the next test.
  ~Stairs() override { engine::Log::stopCapture(); }

  static std::string label(const SceneObject& s, const char* path) {
    return s.transform().find(path)->sceneObject().getComponent<engine::TextMesh>()->text;
  }
  static engine::MeshRenderer& body(const SceneObject& s) {
    return *s.transform().find("Body")->sceneObject().getComponent<engine::MeshRenderer>();
  }
  std::vector<SceneObject*> steps() const {
    std::vector<SceneObject*> all;
    for (const auto& s : repeat.steps()) all.push_back(s.get());
    return all;
  }

  // Declared ahead of the objects below so that it is constructed before they are created and
  // destroyed after these references are gone.
  engine::Engine engine;
  SceneObject& step = SceneObject::create("Step");
  SceneObject& holder = SceneObject::create("Stairs");
  Zuro_Repeat& repeat = SceneObject::create("Game").addComponent<Zuro_Repeat>();
};

TEST_F(Stairs, BuildsTheStepsAtStartWithTheirMultipliersPlacesAndMaterials) {
  engine.tick(1.0f / 60);
  const std::vector<SceneObject*> built = steps();
  ASSERT_EQ(built.size(), 5u);
  // Step i is worth 1 + i * ScoreMultiplayerJump; with a jump of 0.5, step 3 shows 1 + 1.5 = 2.5.
  const char* labels[] = {"x1.0", "x1.5", "x2.0", "x2.5", "x3.0"};
  for (std::size_t i = 0; i < built.size(); ++i) {
    const SceneObject& s = *built[i];
    EXPECT_EQ(label(s, "Labels/Left"), labels[i]);
    EXPECT_EQ(label(s, "Labels/Right"), labels[i]);
    // World position, start plus i times Offset: step 4 is at (0, 2, 58), with nothing added for
    // the holder.
    EXPECT_EQ(s.transform().position(), Vector3(0, 0.5f * i, 50 + 2.0f * i));
    EXPECT_EQ(s.parent(), &holder);
    // Two materials over five steps are dealt out in turn, so steps 0, 2 and 4 share one material
    // and steps 1 and 3 the other.
    EXPECT_EQ(body(s).sharedMaterial()->name, i % 2 == 0 ? "Stairs Blue" : "Stairs Green");
  }
}

TEST_F(Stairs, WithoutAParentTheStepsAreRoots) {
  repeat.AsChildTo = engine::Ref<SceneObject>();
  repeat.Amount = 2;
  engine.tick(1.0f / 60);
  ASSERT_EQ(steps().size(), 2u);
  // An empty parent handle is a valid setting: the steps are still built at the same world
  // positions, just without a parent.
  EXPECT_EQ(steps()[1]->parent(), nullptr);
  EXPECT_EQ(steps()[1]->transform().position(), Vector3(0, 0.5f, 52));
}

TEST_F(Stairs, ColoursTheNextStepInBuildOrderForEachNewReachingObject) {
  engine.tick(1.0f / 60);
  const engine::Color red{1, 0, 0, 1};
  repeat.Collected(steps()[3]);  // the step reached does not matter: the first one is coloured
  repeat.Collected(steps()[3]);
  // The second call passes the same object as the first, so it is not counted as a new reach.
  EXPECT_EQ(repeat.coloured(), 1);
  EXPECT_EQ(body(*steps()[0]).sharedMaterial()->color, red);
  EXPECT_NE(body(*steps()[1]).sharedMaterial()->color, red);
  // Step 2 was built with the same material as step 0. If colouring changed that shared material
  // instead of giving step 0 its own, step 2 would turn red as well.
  EXPECT_NE(body(*steps()[2]).sharedMaterial()->color, red) << "the shared material stays as it was";
}

TEST_F(Stairs, TheSameObjectTwiceInARowColoursOneStep) {
  engine.tick(1.0f / 60);
  SceneObject& figure = SceneObject::create("Figure");
  SceneObject& other = SceneObject::create("Other");
  repeat.Collected(&figure);
  repeat.Collected(&figure);
  EXPECT_EQ(repeat.coloured(), 1);
  repeat.Collected(&other);
  repeat.Collected(&figure);
  // Just the latest object is remembered, not a set of earlier ones: figure counts once for two
  // calls, other makes it 2, and figure coming back makes it 3.
  EXPECT_EQ(repeat.coloured(), 3);
}

TEST_F(Stairs, ReachesPastTheLastStepAreIgnored) {
  repeat.Amount = 2;
  engine.tick(1.0f / 60);
  std::vector<SceneObject*> figures;
  for (int i = 0; i < 4; ++i) figures.push_back(&SceneObject::create("Figure " + std::to_string(i)));
  for (SceneObject* f : figures) repeat.Collected(f);
  // Four different objects reach a stair of two steps; the count stops at the number of steps.
  EXPECT_EQ(repeat.coloured(), 2);
  engine.destroy(*steps()[0]);
  engine.tick(1.0f / 60);
  // A destroyed step does not free a place: with both steps already used, a further reach leaves
  // the count at 2.
  repeat.Collected(figures[0]);
  EXPECT_EQ(repeat.coloured(), 2);
}

TEST_F(Stairs, ADestroyedStepStillCountsAsColoured) {
  engine.tick(1.0f / 60);
  engine.destroy(*steps()[0]);
  engine.tick(1.0f / 60);
  SceneObject& figure = SceneObject::create("Figure");
  repeat.Collected(&figure);
  // The count moves on although the step due to be coloured no longer exists, so a missing step
  // must be passed over rather than looked for again or dereferenced.
  EXPECT_EQ(repeat.coloured(), 1);
}

TEST_F(Stairs, WarnsOnceAboutAMissingChildAndAnEmptyMaterialList) {
  repeat.TextNameInStepChilds = {"Nope"};
  repeat.MaterialsLerp.clear();
  engine.tick(1.0f / 60);
  EXPECT_EQ(steps().size(), 5u);
  int missing = 0;
  for (const auto& line : engine::Log::captured())
    if (line.text.find("no child \"Nope\"") != std::string::npos) ++missing;
  // Five steps lack the child, yet the warning appears once for the repeater and not five times.
  // The steps are built in spite of both missing settings.
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(engine::Log::capturedContains(engine::LogLevel::Warning, "MaterialsLerp is empty"));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
