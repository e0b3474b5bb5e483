/*
 * Fills the engine with a fixed, repeatable load for measuring the renderer. replaceLoadedScenes()
 * clears what is there and then runs buildWorld() and buildUi(), which take their amounts from
 * BenchmarkScene::counts(). Positions, colours and turns are computed from the loop index without
 * random numbers, so each run builds the same layout. place() is the shared helper that creates an
 * object and sets its local transform.
 */
#include "platform/desktop/BenchmarkScene.h"

#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace desktop {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

// 2000 meshes in 40 columns make 50 rows; at 1.3 apart they span x from -26 to 24.7 and z from -10
// to 53.7.
constexpr int kColumns = 40;
constexpr float kSpacing = 1.3f;

SceneObject& place(const std::string& name, Vector3 position, Vector3 euler = {}, Vector3 scale = {1, 1, 1},
                   engine::Transform* parent = nullptr) {
  SceneObject& o = SceneObject::create(name, parent);
  o.transform().setLocalPosition(position);
  o.transform().setLocalEulerAngles(euler);
  o.transform().setLocalScale(scale);
  return o;
}

void buildWorld() {
  SceneObject& camera = place("Main Camera", {0, 38, -28}, {50, 0, 0});
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  SceneObject& light = place("Sun", {0, 10, 0}, {50, -30, 0});
  light.addComponent<engine::Light>();

  engine::Material ground;
  ground.mainTexture = "Checker";
  ground.mainTextureScale = {16, 16};
  SceneObject& floor = place("Ground", {0, 0, 20}, {}, {7, 1, 7});
  floor.addComponent<engine::MeshRenderer>().mesh = engine::Mesh::find("Plane");
  floor.getComponent<engine::MeshRenderer>()->setMaterial(engine::Material::define("Benchmark Ground", ground));

  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < 8; ++i) {
    engine::Material m;
    // Red repeats every four materials, green steps up for the second four and blue falls
    // throughout, so all eight differ: material 5 is 0.4, 0.5, 0.4.
    m.color = Color(0.3f + 0.1f * (i % 4), 0.35f + 0.15f * (i / 4), 0.9f - 0.1f * i, 1);
    materials.push_back(engine::Material::define("Benchmark " + std::to_string(i), m));
  }
  const char* const kinds[] = {"Cube", "Sphere", "Capsule", "Cylinder"};
  const int meshes = BenchmarkScene::counts().meshes;
  for (int i = 0; i < meshes; ++i) {
    const int column = i % kColumns, row = i / kColumns;
    const std::shared_ptr<const engine::Mesh> kind = engine::Mesh::find(kinds[i % 4]);
    // Lifts each mesh by its scaled half height so that it stands on the ground: 1 times 0.6 is
    // 0.6, and 0.5 times 0.6 is 0.3.
    const bool tall = kind->extents().y > 0.5f;
    SceneObject& o = place("Mesh " + std::to_string(i),
                           {(column - kColumns / 2) * kSpacing, tall ? 0.6f : 0.3f, row * kSpacing - 10},
                           {0, static_cast<float>(i * 37 % 360), 0}, {0.6f, 0.6f, 0.6f});
    auto& renderer = o.addComponent<engine::MeshRenderer>();
    renderer.mesh = kind;
    // Kinds repeat every 4 and materials every 8, so each kind appears in two materials; cubes
    // take 0 and 4.
    renderer.setMaterial(materials[static_cast<std::size_t>(i) % materials.size()]);
  }

  for (int i = 0; i < BenchmarkScene::counts().particleEffects; ++i) {
    // Five to a row, with x from -12 to 12 and rows 12 apart; 20 effects fill four rows from z -5
    // to 31.
    SceneObject& o = place("Effect " + std::to_string(i), {(i % 5 - 2) * 6.0f, 1.5f, (i / 5) * 12.0f - 5});
    auto& effect = o.addComponent<engine::ParticleEffect>();
    effect.duration = 1;
    effect.startLifetime = 1.5f;
    effect.burst0Count = 30;
    // Green reaches 0.98 at effect 19, so it stays within 1 for the present count.
    effect.startColor = Color(1, 0.6f + 0.02f * i, 0.2f, 1);
    effect.play();
  }
}

void buildUi() {
  SceneObject& canvas = SceneObject::create("Canvas");
  canvas.addComponent<engine::Canvas>();
  // Each button counts as two elements, its own image and its label's text, so 50 elements make 25
  // buttons.
  const int buttons = BenchmarkScene::counts().uiElements / 2;
  for (int i = 0; i < buttons; ++i) {
    // A grid of five columns with steps of 200 by 110 leaves gaps of 20 around the 180 by 90
    // buttons. Button 7 is at 540, 310.
    SceneObject& button = place("Button " + std::to_string(i), {140 + (i % 5) * 200.0f, 200 + (i / 5) * 110.0f, 0}, {},
                                {1, 1, 1}, &canvas.transform());
    button.addComponent<engine::RectTransform>().size = {180, 90};
    auto& image = button.addComponent<engine::Image>();
    image.sprite = engine::Sprite::find("RoundedRect");
    image.color = Color(0.2f, 0.5f, 0.9f, 0.9f);
    button.addComponent<engine::Button>();
    SceneObject& label = place("Label", {}, {}, {1, 1, 1}, &button.transform());
    label.addComponent<engine::RectTransform>().size = {180, 90};
    auto& text = label.addComponent<engine::Text>();
    text.text = "Button " + std::to_string(i + 1);
    text.fontSize = 30;
  }
}

}  // namespace

void BenchmarkScene::replaceLoadedScenes(engine::Engine& engine) {
  // The roots are gathered before any is destroyed, so that destroying them cannot disturb the
  // lists being walked.
  std::vector<SceneObject*> roots;
  for (const auto& scene : engine.scenes())
    for (const auto& root : scene->roots()) roots.push_back(root.get());
  for (const auto& root : engine.keptScene().roots()) roots.push_back(root.get());
  for (SceneObject* root : roots) engine.destroy(*root);
  // The tick comes before building, so the old objects are gone when the new camera, light and
  // canvas are created.
  engine.tick(1.0f / 60);
  buildWorld();
  buildUi();
}

}  // namespace desktop
