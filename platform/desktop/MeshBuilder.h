#pragma once
// The vertices of the built-in meshes, sized as engine/render/Mesh.h says:
// Cube 1 x 1 x 1, Sphere of diameter 1, Capsule and Cylinder of diameter 1 and
// height 2 along y, Plane 10 x 10 facing +y, Quad 1 x 1 facing -z. Triangles
// wind so that (b - a) x (c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace desktop {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

class MeshBuilder {
 public:
  // Round meshes come in two levels of detail: Low for what is small on the screen, and for shadows.
  enum class Detail { High, Low };

  // Throws std::invalid_argument for a mesh that is not built in.
  static MeshData build(const engine::Mesh& mesh, Detail detail = Detail::High);
};

}  // namespace desktop
