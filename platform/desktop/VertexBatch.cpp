/*
 * Queues vertices in memory and sends them to OpenGL in one draw call at each flush. Changing the
 * transform or the texture flushes first, so queued vertices are drawn with the state they were
 * added under. The user must call flush() after the last quad, since the destructor only frees the
 * buffers. Construction, flushing and destruction need a current OpenGL context.
 */
#include "platform/desktop/VertexBatch.h"

#include <cstddef>

namespace desktop {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 transform;
out vec2 fragmentUv;
out vec4 fragmentColor;
void main() {
  gl_Position = transform * vec4(position, 1.0);
  fragmentUv = uv;
  fragmentColor = color;
})";

// Almost invisible fragments are discarded so that they leave no trace in the depth buffer either.
const char* const kFragmentShader = R"(#version 330 core
in vec2 fragmentUv;
in vec4 fragmentColor;
uniform sampler2D picture;
out vec4 result;
void main() {
  result = texture(picture, fragmentUv) * fragmentColor;
  if (result.a <= 0.002) discard;
})";

}  // namespace

VertexBatch::VertexBatch()
    : program_("batch", kVertexShader, kFragmentShader), transformLocation_(program_.uniform("transform")) {
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
  glEnableVertexAttribArray(0);
  // The last argument is a byte offset into the buffer bound at this moment, which the vertex
  // array remembers, so both must be bound first.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
  glBindVertexArray(0);
}

VertexBatch::~VertexBatch() {
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteVertexArrays(1, &vertexArray_);
}

void VertexBatch::setTransform(const Matrix4& transform) {
  flush();
  transform_ = transform;
}

void VertexBatch::setTexture(GLuint texture) {
  if (texture == texture_) return;
  flush();
  texture_ = texture;
}

void VertexBatch::vertex(engine::Vector3 p, engine::Vector2 uv, engine::Color c) {
  vertices_.push_back({{p.x, p.y, p.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}});
}

void VertexBatch::quad(const engine::Vector3 corners[4], engine::Vector2 uv0, engine::Vector2 uv1, engine::Color color) {
  const engine::Vector2 uvs[4] = {{uv0.x, uv0.y}, {uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}};
  // Two triangles that share the diagonal from corner 0 to corner 2, six vertices in all.
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(corners[i], uvs[i], color);
}

void VertexBatch::flush() {
  // An empty batch costs no draw call and is not counted.
  if (vertices_.empty()) return;
  program_.use();
  glUniformMatrix4fv(transformLocation_, 1, GL_FALSE, transform_.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Gives the buffer new storage each time, so the driver need not wait for an earlier draw that
  // still reads the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

}  // namespace desktop
