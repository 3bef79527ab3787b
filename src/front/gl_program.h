#pragma once
// A linked GLSL program from a vertex and a fragment shader, given without their version
// line: the program puts in front the line and precisions of the GL it runs on (gl.h). A
// compile or link failure is an exception carrying the driver's message, since the window
// cannot draw without it.

#include <string>

#include "front/gl.h"

namespace front {

// What is put in front of every shader: the version line of desktop GL 3.3 core, or of OpenGL
// ES 3.0 / WebGL2 with the precisions ES wants. gl.h decides which one this build uses.
inline constexpr const char* kDesktopShaderHeader = "#version 330 core\n";
inline constexpr const char* kEsShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";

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
