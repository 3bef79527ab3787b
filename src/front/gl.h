#pragma once
// OpenGL for the presentation, from one code path: 3.3 core in the desktop window (the system
// library exports every entry point, Mesa through the vendor-neutral dispatch, so the
// prototypes are used directly) and OpenGL ES 3.0 in the browser (WebGL2). The drawing uses
// only what both have; the shaders are written once in the GLSL both take, and GlProgram puts
// the one version line each needs in front of them (kGlslHeader).

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

namespace front {

// The version line (Dear ImGui's backend takes it alone) and what goes before every shader.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace front
