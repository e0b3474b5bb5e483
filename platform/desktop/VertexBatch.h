#pragma once
// Collects unlit, textured, vertex-coloured triangles (UI, text, lines,
// particles) and draws them in as few calls as the texture changes allow.
// Everything added between two flushes shares one transform and one texture.
#include <epoxy/gl.h>

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "platform/desktop/Matrix4.h"
#include "platform/desktop/ShaderProgram.h"

namespace desktop {

struct BatchVertex {
  float position[3];
  float uv[2];
  float color[4];
};

class VertexBatch {
 public:
  VertexBatch();
  ~VertexBatch();
  VertexBatch(const VertexBatch&) = delete;
  VertexBatch& operator=(const VertexBatch&) = delete;

  // Draws what is pending, then uses this transform from clip space onward.
  void setTransform(const Matrix4& transform);
  // Draws what is pending when the texture changes.
  void setTexture(GLuint texture);
  // A quad of corners bottom-left, top-left, top-right, bottom-right with the uv
  // rectangle (u0, v0) at the bottom left to (u1, v1) at the top right.
  void quad(const engine::Vector3 corners[4], engine::Vector2 uv0, engine::Vector2 uv1, engine::Color color);
  void vertex(engine::Vector3 position, engine::Vector2 uv, engine::Color color);
  void flush();
  // Draw calls made since the last reset (for the debug overlay and the benchmark).
  int drawCalls() const { return drawCalls_; }
  void resetDrawCalls() { drawCalls_ = 0; }

 private:
  ShaderProgram program_;
  GLint transformLocation_;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  std::vector<BatchVertex> vertices_;
  Matrix4 transform_;
  GLuint texture_ = 0;
  int drawCalls_ = 0;
};

}  // namespace desktop
