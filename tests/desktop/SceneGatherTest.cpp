/*
 * Loads small scenes from JSON and checks how SceneGather sorts them into a draw list. The list
 * holds the meshes once, and receivers, opaque and transparent are lists of indices into them.
 * Each receiver also gets a shadow pass with the casters that darken it, grouped by mesh. Without
 * a camera no meshes are gathered, but particle effects still are.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/SceneReader.h"
#include "platform/desktop/SceneGather.h"

namespace desktop {
namespace {

using engine::Engine;

// The names of the list's meshes at these indices, in order.
std::vector<std::string> namesOf(const SceneDrawList& list, const std::vector<std::size_t>& indices) {
  std::vector<std::string> names;
  // The indices point into list.meshes, so names come out in drawing order, not scene order.
  for (std::size_t i : indices) names.push_back(list.meshes[i].renderer->sceneObject().name());
  return names;
}

// How many casters of the named mesh darken the pass's receiver.
std::size_t castersOf(const ShadowPass& pass, const char* mesh) {
  // The map is keyed by the mesh's address, which works because Mesh::find gives the same shared
  // mesh that the renderers use. A mesh without casters may have no entry, which counts as zero.
  const auto found = pass.byMesh.find(engine::Mesh::find(mesh).get());
  return found == pass.byMesh.end() ? 0 : found->second.size();
}

void load(Engine& engine, const char* objects) {
  // The objects text must be a whole JSON array; the name before it and the brace after it
  // complete the scene.
  const nlohmann::json scene = nlohmann::json::parse(std::string(R"({ "name": "Gather", "objects": )") + objects + "}");
  engine.addScene(engine::SceneReader::fromJson(scene, "gather.json", -1), engine::LoadSceneMode::Single);
}

// A camera at the origin looking along +z and a sun straight down.
constexpr const char* kViewAndLight = R"(
  { "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera", "backgroundColor": [0.1, 0.2, 0.3, 1] } ] },
  { "name": "Sun", "rotation": [90, 0, 0], "components": [ { "type": "Light", "shadows": true } ] },)";

TEST(SceneGather, SortsWhatTheCameraSeesIntoReceiversOpaqueAndTransparentFarToNear) {
  Engine engine;
  // kViewAndLight ends in a comma and has no brackets, so the opening one is added here and at
  // least one more object must follow.
  load(engine, (std::string("[") + kViewAndLight + R"(
    { "name": "Ground", "position": [0, -1, 10], "scale": [0.3, 1, 0.3], "components": [ { "type": "MeshRenderer", "mesh": "Plane" } ] },
    { "name": "Box", "position": [0, 1, 10], "components": [ { "type": "MeshRenderer", "mesh": "Cube" } ] },
    { "name": "Near glass", "position": [1, 0, 5],
      "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "material": { "color": [1, 1, 1, 0.5] } } ] },
    { "name": "Far glass", "position": [-1, 0, 20],
      "components": [ { "type": "MeshRenderer", "mesh": "Sphere", "material": { "color": [1, 1, 1, 0.5] } } ] },
    { "name": "Behind", "position": [0, 0, -10], "components": [ { "type": "MeshRenderer", "mesh": "Quad" } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "MeshRenderer", "mesh": "Cube" } ] },
    { "name": "No mesh", "position": [0, 0, 10], "components": [ { "type": "MeshRenderer", "mesh": null } ] }
  ])").c_str());
  SceneGather gather;
  const SceneDrawList list = gather.gather(0.5f);
  ASSERT_TRUE(list.hasCamera);
  EXPECT_EQ(list.background, engine::Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(namesOf(list, list.receivers), std::vector<std::string>{"Ground"});
  EXPECT_EQ(namesOf(list, list.opaque), std::vector<std::string>{"Box"});
  // An alpha of 0.5 puts both spheres in this list. Blending needs what lies behind to be drawn
  // first, so the glass at z 20 comes before the one at z 5, although the scene lists them the
  // other way round.
  EXPECT_EQ(namesOf(list, list.transparent), (std::vector<std::string>{"Far glass", "Near glass"}));
  for (const MeshItem& item : list.meshes) {
    EXPECT_NE(item.renderer->sceneObject().name(), "Behind") << "a quad out of view casts no shadow and is skipped";
    EXPECT_NE(item.renderer->sceneObject().name(), "No mesh") << "a renderer without a mesh draws nothing";
  }
  ASSERT_EQ(list.shadows.size(), 1u) << "one shadow pass per receiver";
  // The pass flattens its casters onto the height of its receiver, which stands at y = -1.
  EXPECT_FLOAT_EQ(list.shadows[0].height, -1);
  // The ground is 3 units square (a plane is 10): the box stands over it, the spheres beside it.
  EXPECT_EQ(castersOf(list.shadows[0], "Cube"), 1u);
  // The ground spans z 8.5 to 11.5 and the sun shines straight down, so the shadows of the spheres
  // at z 5 and 20 fall outside it, while the box at z 10 is right above.
  EXPECT_EQ(castersOf(list.shadows[0], "Sphere"), 0u)
      << "only what lands on the ground darkens it";
}

TEST(SceneGather, NoCameraGathersNothingToDrawButTheParticleEffects) {
  Engine engine;
  load(engine, R"([
    { "name": "Box", "components": [ { "type": "MeshRenderer", "mesh": "Cube" } ] },
    { "name": "Sparks", "active": false, "components": [ { "type": "ParticleEffect" } ] }
  ])");
  SceneGather gather;
  const SceneDrawList list = gather.gather(1);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.meshes.empty());
  // Sparks is inactive and there is no camera, yet it must be listed: the simulator clears the
  // particles of an inactive effect only when it is given that effect.
  EXPECT_EQ(list.effects.size(), 1u) << "inactive effects are gathered, so that their particles are cleared";
}

}  // namespace
}  // namespace desktop
