#pragma once
// The scene's GLSL, without version lines (GlProgram puts the right one in front): shapes and
// scenery lit by the sun with its shadow map, the sky and ground light and a haze with
// distance, scenery textured in world space; models the same way, skinned on the GPU from
// three rows per joint; the depth-only passes of both into the shadow map; lines; the sky.

namespace front::shaders {

extern const char* const kShapeVertex;
extern const char* const kShapeFragment;
extern const char* const kModelVertex;
extern const char* const kModelFragment;
extern const char* const kShapeDepthVertex;
extern const char* const kModelDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace front::shaders
