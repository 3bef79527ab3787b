#pragma once
// OpenGL 3.3 core for the window's own drawing. The system library exports every entry point
// (Mesa through the vendor-neutral dispatch), so the prototypes are used directly.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
