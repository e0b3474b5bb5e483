#pragma once
// One built-in mesh in GPU buffers, drawn many times in one call: the vertex
// attributes are position (0), normal (1) and uv (2); each copy's placement
// and look come from MeshInstance attributes 3 to 11.
#include <epoxy/gl.h>

#include <vector>

#include "platform/desktop/MeshBuilder.h"

namespace desktop {

// What one drawn copy of a mesh carries: its world matrix (locations 3-6), the matrix that turns
// its normals (7-9), its colour (10) and its uv scale and offset (11).
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
  float uvTransform[4];
};

class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void draw(const std::vector<MeshInstance>& instances) const;

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint instanceBuffer_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace desktop
