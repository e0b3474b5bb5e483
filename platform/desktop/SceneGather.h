#pragma once
// What one frame of the 3D world draws, gathered from the loaded scenes without
// any OpenGL call: the main camera's view, the main light, the mesh renderers
// (with a mesh) in view sorted into shadow receivers (upward-facing planes), opaque and
// transparent meshes (far to near), the shadows each receiver gets, and the
// line renderers, 3D texts and particle effects. SceneRenderer submits it.
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Matrix4.h"

namespace engine {
class LineRenderer;
class ParticleEffect;
class TextMesh;
class Transform;
}  // namespace engine

namespace desktop {

struct SceneLighting {
  engine::Vector3 direction;  // the way the light travels
  engine::Color color;
  engine::Color ambient;
  bool shadows = false;
};

// One mesh renderer as it is drawn this frame.
struct MeshItem {
  enum class Texture { White, Placeholder, Named };

  engine::MeshRenderer* renderer;
  Matrix4 model;
  float depth;  // along the camera's view, for sorting the transparent ones
  Texture texture;
  const std::string* textureName;  // the material's, for Texture::Named
  bool mirrored;
  int detail;  // MeshBuilder::Detail
  MeshInstance instance;
};

// The flattened casters that darken one receiver, by mesh, in the low level of detail.
struct ShadowPass {
  float height;  // of the receiving plane
  std::map<const engine::Mesh*, std::vector<MeshInstance>> byMesh;
};

struct SceneDrawList {
  bool hasCamera = false;
  engine::Color background;
  Matrix4 viewProjection;
  engine::Vector3 cameraPosition;
  engine::Vector3 cameraRight;
  engine::Vector3 cameraUp;
  SceneLighting lighting;
  std::vector<MeshItem> meshes;  // in scene order
  // Indices into `meshes`: each receiver marks its own pixels, the opaque ones draw next, the
  // transparent ones last (far to near).
  std::vector<std::size_t> receivers;
  std::vector<std::size_t> opaque;
  std::vector<std::size_t> transparent;
  std::vector<ShadowPass> shadows;  // one per receiver, when the light throws shadows
  std::vector<engine::LineRenderer*> lines;
  std::vector<engine::TextMesh*> texts;
  std::vector<engine::ParticleEffect*> effects;  // inactive ones too: their particles are to be cleared
};

class SceneGather {
 public:
  // Walks the loaded scenes for a screen of the given width over height.
  SceneDrawList gather(float aspect);

  // A transform's placement in the world, through its parents.
  static Matrix4 worldMatrix(const engine::Transform& transform);

 private:
  static SceneLighting lightingOf(const engine::Light* light);
  MeshItem itemOf(engine::MeshRenderer& renderer, engine::Vector3 cameraPosition, engine::Vector3 depthAxis, bool small);
  static void gatherShadows(SceneDrawList& list, const std::vector<MeshItem>& casters);

  bool reportedNoCamera_ = false;
  std::set<std::string> reportedNoMaterial_;
};

}  // namespace desktop
