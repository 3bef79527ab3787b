#pragma once
// A linked GLSL program from a vertex and a fragment shader, each written without a version
// line (kGlslHeader, front/gl.h, goes in front of both); a compile or link failure is an
// exception carrying the driver's message, since the window cannot draw without it.

#include <string>

#include "front/gl.h"

namespace front {

class GlProgram {
 public:
  GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace front
