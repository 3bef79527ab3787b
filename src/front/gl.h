#pragma once
// The OpenGL the presentation draws with: OpenGL ES 3.0 (WebGL2 in a browser) or desktop
// OpenGL 3.3 core, from one code path. Only calls and enums both have are used: the ES 3.0
// list is the rule (no polygon modes, no quads, no border clamping, no buffer mapping), and
// shaders are written in the GLSL both `#version 330 core` and `#version 300 es` accept,
// with the version line and precisions put in front by GlProgram alone.

#if defined(__EMSCRIPTEN__) || defined(MISSIONS_GLES)
#include <GLES3/gl3.h>
#define MISSIONS_GL_ES 1
#else
// The system library exports every entry point (Mesa through the vendor-neutral dispatch), so
// the prototypes are used directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#define MISSIONS_GL_ES 0
#endif
