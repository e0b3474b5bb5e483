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
// draws with the placeholder texture. SceneGather works out what to draw; this
// class makes the OpenGL calls.
#include <array>
#include <memory>
#include <vector>

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/GpuMesh.h"
#include "platform/desktop/Matrix4.h"
#include "platform/desktop/ParticleSimulator.h"
#include "platform/desktop/SceneGather.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/desktop/TextureLibrary.h"
#include "platform/desktop/VertexBatch.h"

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

 private:
  // One mesh's geometry in both levels of detail.
  struct MeshBuffers {
    std::shared_ptr<const engine::Mesh> mesh;
    std::array<std::unique_ptr<GpuMesh>, 2> byDetail;
  };
  // A mesh item with its geometry and texture looked up.
  struct MeshDraw {
    const MeshItem* item;
    const MeshBuffers* buffers;
    GLuint texture;
  };

  const MeshBuffers& buffersOf(const engine::Mesh& mesh) const;
  GLuint textureOf(const MeshItem& item);
  static bool sameDraw(const MeshDraw& a, const MeshDraw& b);
  // Consecutive items of the same mesh, texture and winding go in one draw.
  void drawRuns(const std::vector<MeshDraw>& draws);
  void drawShadows(const std::vector<ShadowPass>& passes, engine::Vector3 light);
  void drawLine(engine::LineRenderer& line, engine::Vector3 cameraPosition);
  void drawTextMesh(engine::TextMesh& text);
  void drawParticles(const std::vector<engine::ParticleEffect*>& effects, engine::Vector3 right, engine::Vector3 up);

  TextureLibrary& textures_;
  VertexBatch& batch_;
  FontLibrary& fonts_;
  SceneGather gather_;
  ParticleSimulator particles_;
  std::vector<MeshBuffers> meshes_;  // every built-in mesh, in their listed order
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
};

}  // namespace desktop
