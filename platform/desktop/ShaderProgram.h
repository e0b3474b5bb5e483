#pragma once
// A linked OpenGL program of one vertex and one fragment shader (GLSL 3.30).
#include <epoxy/gl.h>

#include <string>

namespace desktop {

class ShaderProgram {
 public:
  // Throws std::runtime_error with the compiler's log when a shader does not build.
  ShaderProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const { glUseProgram(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace desktop
