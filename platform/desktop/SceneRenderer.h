#pragma once
// Draws the 3D world of the loaded scenes as the main camera sees it: mesh
// renderers lit by the main light (or, without one, a soft light from above)
// over its ambient light, opaque first and then the transparent ones (a
// material colour's alpha below 1) from back to front; planar shadows of the
// shadow-casting meshes (quads and the ground planes cast none) on the upward-facing
// planes under them; then line renderers, 3D texts and particles. Meshes out
// of the camera's view are skipped, small ones (and shadows) use the low level
// of detail, and copies of one mesh with one texture go in one instanced draw.
// A renderer without a material, or a material naming an unknown texture,
// draws with the placeholder texture.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Matrix4.h"
#include "platform/desktop/ParticleSimulator.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/desktop/TextureLibrary.h"
#include "platform/desktop/VertexBatch.h"

namespace engine {
class Camera;
class LineRenderer;
class TextMesh;
class ParticleEffect;
}  // namespace engine

namespace desktop {

class SceneRenderer {
 public:
  struct Stats {
    int meshes = 0;
    int shadows = 0;
    int drawCalls = 0;
  };

  SceneRenderer(TextureLibrary& textures, VertexBatch& batch, FontLibrary& fonts);

  // Clears the viewport to the main camera's background (black without a camera) and draws
  // the world on a screen of the given width over height; particles advance by `step` seconds.
  void draw(float aspect, float step);
  const Stats& stats() const { return stats_; }
  const ParticleSimulator& particles() const { return particles_; }
  // From world points to clip space, as the last frame drew (identity before a camera was seen).
  const Matrix4& viewProjection() const { return viewProjection_; }

  // A transform's placement in the world, through its parents.
  static Matrix4 worldMatrix(const engine::Transform& transform);

 private:
  struct Lighting {
    engine::Vector3 direction;  // the way the light travels
    engine::Color color;
    engine::Color ambient;
    bool shadows = false;
  };
  struct MeshItem {
    engine::MeshRenderer* renderer;
    Matrix4 model;
    float depth;  // along the camera's view, for sorting the transparent ones
    GLuint texture;
    bool mirrored;
    int detail;  // MeshBuilder::Detail
    MeshInstance instance;
  };

  static Lighting lightingOf(const engine::Light* light);
  MeshItem prepare(engine::MeshRenderer& renderer, engine::Vector3 cameraPosition, engine::Vector3 depthAxis, bool small);
  static bool sameDraw(const MeshItem& a, const MeshItem& b);
  // Consecutive items of the same mesh, texture and winding go in one draw.
  void drawRuns(const std::vector<MeshItem>& items);
  void drawShadows(const std::vector<MeshItem>& receivers, const std::vector<MeshItem>& casters, const Lighting& lighting);
  void drawLine(engine::LineRenderer& line, engine::Vector3 cameraPosition);
  void drawTextMesh(engine::TextMesh& text);
  void drawParticles(const std::vector<engine::ParticleEffect*>& effects, const engine::Camera& camera);

  TextureLibrary& textures_;
  VertexBatch& batch_;
  FontLibrary& fonts_;
  ParticleSimulator particles_;
  std::array<std::array<std::unique_ptr<GpuMesh>, 2>, 6> meshes_;  // by mesh and level of detail
  ShaderProgram lit_;
  ShaderProgram shadow_;
  struct {
    GLint viewProjection, toLight, lightColor, ambient;
  } litUniforms_{};
  struct {
    GLint transform, color;
  } shadowUniforms_{};
  Matrix4 viewProjection_;
  Stats stats_;
  bool reportedNoCamera_ = false;
  std::set<std::string> reportedNoMaterial_;
};

}  // namespace desktop
