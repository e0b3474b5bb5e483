/*
 * Uploads a mesh once and records its whole attribute layout in a vertex array, so that drawing
 * needs just that array and fresh instance data. Vertices and indices stay fixed after
 * construction, while draw() replaces the instance buffer's content at each call. A current OpenGL
 * context is needed from construction to destruction.
 */
#include "platform/desktop/GpuMesh.h"

#include <cstddef>

namespace desktop {

GpuMesh::GpuMesh(const MeshData& data) : indexCount_(static_cast<GLsizei>(data.indices.size())) {
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &indexBuffer_);
  // The index buffer binding is stored in the bound vertex array, which is why draw() never binds
  // it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));

  glGenBuffers(1, &instanceBuffer_);
  // glVertexAttribPointer captures the array buffer bound at that moment, so this bind must come
  // before the per-instance attributes are described.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto instanceStride = static_cast<GLsizei>(sizeof(MeshInstance));
  auto perInstance = [&](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, instanceStride, reinterpret_cast<void*>(offset));
    // A divisor of 1 advances the attribute once per copy instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  };
  // A matrix attribute takes one location per column: column 2 of the model matrix is location 5,
  // 32 bytes into `model`.
  for (GLuint column = 0; column < 4; ++column)
    perInstance(3 + column, 4, offsetof(MeshInstance, model) + column * 4 * sizeof(float));
  for (GLuint column = 0; column < 3; ++column)
    perInstance(7 + column, 3, offsetof(MeshInstance, normal) + column * 3 * sizeof(float));
  perInstance(10, 4, offsetof(MeshInstance, color));
  perInstance(11, 4, offsetof(MeshInstance, uvTransform));
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void GpuMesh::draw(const std::vector<MeshInstance>& instances) const {
  if (instances.empty()) return;
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Respecifying the whole store lets the driver hand out new memory rather than wait for an
  // earlier draw that still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(),
               GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(instances.size()));
}

}  // namespace desktop
