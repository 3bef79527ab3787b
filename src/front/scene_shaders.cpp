/*
 * Holds the GLSL source of every pass as plain strings, in vertex and fragment halves that meet
 * through outputs and inputs of the same name, such as vWorld and vNormal. Attribute locations are
 * fixed and shared, so position is 0 wherever a buffer is read and one vertex layout can feed both
 * a lit program and its depth twin. The lighting text is pasted into both lit fragment stages,
 * which call it in one order: facing turns the normal to the viewer, shade adds sun and ambient
 * light, and hazed comes last so that distance fades the lit colour. Both depth vertex stages fit
 * the one depth fragment stage.
 */
#include "front/scene_shaders.h"

namespace front::shaders {

// Shared by the lit programs: the sun with its shadow, the sky and ground light, the haze.
#define MISSIONS_LIGHTING                                                                   \
  "uniform vec3 uEye;\n"                                                                    \
  "uniform vec3 uLight;\n"                                                                  \
  "uniform vec3 uSky;\n"                                                                    \
  "uniform vec3 uGround;\n"                                                                 \
  "uniform vec3 uHaze;\n"                                                                   \
  "uniform float uHazeDensity;\n"                                                           \
  "uniform mat4 uLightMatrix;\n"                                                            \
  "uniform sampler2DShadow uShadow;\n"                                                      \
  "uniform float uShadowTexel;\n"                                                           \
  "float sunlight(vec3 world, vec3 n) {\n"                                                  \
  "  vec4 l = uLightMatrix * vec4(world, 1.0);\n"                                           \
  "  vec3 p = l.xyz / l.w * 0.5 + 0.5;\n"                                                   \
  "  // Beyond the shadow map (no border clamp on every GPU) the sun shines.\n"             \
  "  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;\n" \
  "  float bias = 0.0015 * (1.0 + 2.0 * (1.0 - max(dot(n, uLight), 0.0)));\n"               \
  "  float s = 0.0;\n"                                                                      \
  "  for (int i = 0; i < 4; ++i) {\n"                                                       \
  "    vec2 o = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * uShadowTexel * 1.5;\n"       \
  "    s += texture(uShadow, vec3(p.xy + o, p.z - bias));\n"                                \
  "  }\n"                                                                                   \
  "  return s * 0.25;\n"                                                                    \
  "}\n"                                                                                     \
  "vec3 shade(vec3 albedo, vec3 world, vec3 n) {\n"                                         \
  "  float sun = max(dot(n, uLight), 0.0);\n"                                               \
  "  if (sun > 0.0) sun *= sunlight(world, n);\n"                                           \
  "  vec3 ambient = mix(uGround, uSky, 0.5 + 0.5 * n.y) * 0.55;\n"                          \
  "  return albedo * (ambient + vec3(1.0, 0.96, 0.88) * sun * 0.75);\n"                     \
  "}\n"                                                                                     \
  "vec3 hazed(vec3 c, vec3 world) {\n"                                                      \
  "  float haze = 1.0 - exp(-uHazeDensity * length(uEye - world));\n"                       \
  "  return mix(c, uHaze, haze);\n"                                                         \
  "}\n"                                                                                     \
  "vec3 facing(vec3 normal, vec3 world) {\n"                                                \
  "  float len = length(normal);\n"                                                         \
  "  vec3 n = len > 1e-8 ? normal / len : vec3(0.0, 1.0, 0.0);\n"                           \
  "  // Open surfaces are lit on the side that is seen.\n"                                  \
  "  return dot(n, uEye - world) < 0.0 ? -n : n;\n"                                         \
  "}\n"

// The cofactors of a linear part turn normals as the inverse transpose does, and stay sound
// for a shape squashed flat along one axis.
#define MISSIONS_COFACTORS                                                    \
  "mat3 cofactors(mat3 m) {\n"                                                \
  "  return mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));\n" \
  "}\n"

// Each instance brings the three rows of its 3x4 matrix, and a dot product with (position, 1)
// gives one world coordinate: row (2, 0, 0, 5) takes x = 3 to 11. The transpose is needed because
// mat3 takes its arguments as columns while these are rows. The normal leaves here with any
// length, and a mirrored shape gets it reversed; facing in the fragment stage settles both. A
// shape flattened in y keeps its up normal, while its side normals become zero and facing replaces
// them with up.
const char* const kShapeVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aRow0;\n"
    "layout(location = 3) in vec4 aRow1;\n"
    "layout(location = 4) in vec4 aRow2;\n"
    "layout(location = 5) in vec4 aColor;\n"
    "layout(location = 9) in float aSurface;\n"
    "uniform mat4 uViewProjection;\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec4 vColor;\n"
    "out float vSurface;\n" MISSIONS_COFACTORS
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  vWorld = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));\n"
    "  vNormal = cofactors(transpose(mat3(aRow0.xyz, aRow1.xyz, aRow2.xyz))) * aNormal;\n"
    "  vColor = aColor;\n"
    "  vSurface = aSurface;\n"
    "  gl_Position = uViewProjection * vec4(vWorld, 1.0);\n"
    "}\n";

// Instances with aSurface above 0.5 take the pictures, tinted by their colour; the others keep the
// plain colour and may get the grid. With uTileMetres at 2, a wall point at z = 3 samples u = 1.5,
// so neighbouring pieces line up without any texture coordinates. In the grid, x = 2.9 gives 0.1,
// the distance to the nearest whole metre; dividing by fwidth turns that into pixels, which keeps
// lines about equally thin near and far, and the 1e-4 floor prevents a division by zero. Haze
// leaves alpha alone, so see-through shapes keep their opacity.
const char* const kShapeFragment =
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec4 vColor;\n"
    "in float vSurface;\n"
    "uniform sampler2D uWall;\n"
    "uniform sampler2D uFloor;\n"
    "uniform float uTileMetres;\n"
    "out vec4 fragColor;\n" MISSIONS_LIGHTING
    "void main() {\n"
    "  vec3 n = facing(vNormal, vWorld);\n"
    "  vec3 albedo = vColor.rgb;\n"
    "  if (vSurface > 0.5) {\n"
    "    // Scenery wears the level's pictures laid in the world, so that a long wall and a\n"
    "    // small step repeat them at the same size: floors on what faces up or down, walls\n"
    "    // on the sides, each projected along the axis it faces.\n"
    "    vec3 a = abs(n);\n"
    "    vec3 t;\n"
    "    if (a.y > 0.7) t = texture(uFloor, vWorld.xz / uTileMetres).rgb;\n"
    "    else if (a.x > a.z) t = texture(uWall, vec2(vWorld.z, -vWorld.y) / uTileMetres).rgb;\n"
    "    else t = texture(uWall, vec2(vWorld.x, -vWorld.y) / uTileMetres).rgb;\n"
    "    albedo = t * vColor.rgb * 1.55;\n"
    "  } else if (n.y > 0.9) {\n"
    "    // A metre grid on what faces up, so that walking over a floor shows.\n"
    "    vec2 cell = abs(fract(vWorld.xz + 0.5) - 0.5) / max(fwidth(vWorld.xz), vec2(1e-4));\n"
    "    float line = 1.0 - min(min(cell.x, cell.y), 1.0);\n"
    "    albedo *= 1.0 - 0.14 * line;\n"
    "  }\n"
    "  fragColor = vec4(hazed(shade(albedo, vWorld, n), vWorld), vColor.a);\n"
    "}\n";

// Blends the matrix rows of up to four joints by weight, then applies uWorld to the skinned point.
// Joint numbers arrive as floats, so 0.5 is added before the cut to int, and times 3 gives the
// first row: joint 2 reads entries 6 to 8. The array's 192 rows hold 64 joints, so 63 is the
// highest index a vertex may carry. The weights have to add up to 1, since a sum of 0.5 would pull
// the vertex halfway to the model's origin.
const char* const kModelVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 6) in vec2 aUv;\n"
    "layout(location = 7) in vec4 aJoints;\n"
    "layout(location = 8) in vec4 aWeights;\n"
    "uniform mat4 uViewProjection;\n"
    "uniform mat4 uWorld;\n"
    "// Three rows of each joint's matrix; a rigid mesh has its node's matrix as joint 0.\n"
    "uniform vec4 uJoints[192];\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec2 vUv;\n" MISSIONS_COFACTORS
    "void main() {\n"
    "  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);\n"
    "  for (int i = 0; i < 4; ++i) {\n"
    "    int j = int(aJoints[i] + 0.5) * 3;\n"
    "    r0 += aWeights[i] * uJoints[j];\n"
    "    r1 += aWeights[i] * uJoints[j + 1];\n"
    "    r2 += aWeights[i] * uJoints[j + 2];\n"
    "  }\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  vec3 skinned = vec3(dot(r0, p), dot(r1, p), dot(r2, p));\n"
    "  vec4 world = uWorld * vec4(skinned, 1.0);\n"
    "  mat3 skin = transpose(mat3(r0.xyz, r1.xyz, r2.xyz));\n"
    "  vNormal = cofactors(mat3(uWorld) * skin) * aNormal;\n"
    "  vWorld = world.xyz;\n"
    "  vUv = aUv;\n"
    "  gl_Position = uViewProjection * world;\n"
    "}\n";

const char* const kModelFragment =
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec2 vUv;\n"
    "uniform sampler2D uBase;\n"
    "uniform vec4 uBaseColor;\n"
    "uniform float uAlphaCutoff;\n"
    "out vec4 fragColor;\n" MISSIONS_LIGHTING
    "void main() {\n"
    "  vec4 albedo = texture(uBase, vUv) * uBaseColor;\n"
    "  if (albedo.a < uAlphaCutoff) discard;\n"
    "  vec3 n = facing(vNormal, vWorld);\n"
    "  fragColor = vec4(hazed(shade(albedo.rgb, vWorld, n), vWorld), albedo.a);\n"
    "}\n";

// Places vertices with the same row arithmetic as kShapeVertex, so a shadow has the outline of the
// shape that casts it; a change to the position there has to be repeated here. For the shadow map,
// uViewProjection has to carry the light's matrix, the one the lit stages read back as
// uLightMatrix. Normal and colour play no part in depth and aren't declared.
const char* const kShapeDepthVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 2) in vec4 aRow0;\n"
    "layout(location = 3) in vec4 aRow1;\n"
    "layout(location = 4) in vec4 aRow2;\n"
    "uniform mat4 uViewProjection;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = uViewProjection * vec4(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p), 1.0);\n"
    "}\n";

// Repeats the skinning of kModelVertex so that the shadow follows the animated pose and not the
// rest pose. The joint array has the same size and row order, which lets the same joint data be
// uploaded to either program. Any change to the blending or the joint limit belongs in both.
const char* const kModelDepthVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 7) in vec4 aJoints;\n"
    "layout(location = 8) in vec4 aWeights;\n"
    "uniform mat4 uViewProjection;\n"
    "uniform mat4 uWorld;\n"
    "uniform vec4 uJoints[192];\n"
    "void main() {\n"
    "  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);\n"
    "  for (int i = 0; i < 4; ++i) {\n"
    "    int j = int(aJoints[i] + 0.5) * 3;\n"
    "    r0 += aWeights[i] * uJoints[j];\n"
    "    r1 += aWeights[i] * uJoints[j + 1];\n"
    "    r2 += aWeights[i] * uJoints[j + 2];\n"
    "  }\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  gl_Position = uViewProjection * (uWorld * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0));\n"
    "}\n";

// Depth only; ES still wants a fragment stage.
const char* const kDepthFragment =
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(1.0); }\n";

// The bias is multiplied by w because the GPU divides z by w afterwards, which makes the shift the
// same in normalised depth at every distance. With z = 9, w = 10 and a bias of 0.001, depth goes
// from 0.9 to 0.899, a little nearer the eye. A bias of 0 leaves the line at its true depth.
const char* const kLineVertex =
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 2) in vec4 aRow0;\n"
    "layout(location = 3) in vec4 aRow1;\n"
    "layout(location = 4) in vec4 aRow2;\n"
    "layout(location = 5) in vec4 aColor;\n"
    "uniform mat4 uViewProjection;\n"
    "uniform float uDepthBias;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vec4 p = vec4(aPosition, 1.0);\n"
    "  vec3 world = vec3(dot(aRow0, p), dot(aRow1, p), dot(aRow2, p));\n"
    "  vColor = aColor;\n"
    "  gl_Position = uViewProjection * vec4(world, 1.0);\n"
    "  // Drawn on the faces they outline without fighting them for the depth.\n"
    "  gl_Position.z -= uDepthBias * gl_Position.w;\n"
    "}\n";

// One pair of factors adjusts a whole draw without touching the instance colours: x scales
// brightness and y scales opacity. For example, (0.5, 1) halves the brightness of the lines and
// leaves their alpha as it was.
const char* const kLineFragment =
    "in vec4 vColor;\n"
    "uniform vec2 uShade;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(vColor.rgb * uShade.x, vColor.a * uShade.y); }\n";

// Reads no attributes: the corners (-1, -1), (3, -1) and (-1, 3) come from the vertex number
// alone, so the draw must be three vertices starting at 0. The long edge passes through (1, 1),
// which is just enough to cover the view. Its z of 0 lies in the middle of the depth range, so
// depth writes must be off while it is drawn, or it would hide geometry farther away.
const char* const kSkyVertex =
    "out vec2 vScreen;\n"
    "void main() {\n"
    "  // One triangle over the whole view.\n"
    "  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
    "  vScreen = p;\n"
    "  gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";

// Rebuilds the view ray of each pixel from the camera's axes; uSpread is the tangent of half the
// view angle, so 1 means 90 degrees across. Both branches of the gradient give exactly uHaze at
// d.y = 0, so the horizon has no seam and matches hazed ground; below it, the full ground tone is
// reached at d.y = -0.2. Adding 0.15 to the cloud divisor limits stretching near the horizon,
// where smoothstep also fades the clouds in. The max before the sun's pow is needed because GLSL
// leaves pow undefined for a negative base.
const char* const kSkyFragment =
    "in vec2 vScreen;\n"
    "uniform vec3 uRight;\n"
    "uniform vec3 uUp;\n"
    "uniform vec3 uForward;\n"
    "uniform vec2 uSpread;\n"
    "uniform vec3 uLight;\n"
    "uniform vec3 uHaze;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec3 d = normalize(uForward + vScreen.x * uSpread.x * uRight + vScreen.y * uSpread.y * "
    "uUp);\n"
    "  vec3 zenith = vec3(0.27, 0.45, 0.76);\n"
    "  vec3 below = vec3(0.50, 0.54, 0.50);\n"
    "  vec3 c = d.y > 0.0 ? mix(uHaze, zenith, pow(d.y, 0.55)) : mix(uHaze, below, min(-d.y * 5.0, "
    "1.0));\n"
    "  // Soft clouds: bands of value noise on a dome over the view.\n"
    "  if (d.y > 0.02) {\n"
    "    vec2 q = d.xz / (d.y + 0.15) * 1.6;\n"
    "    float n = sin(q.x * 1.7 + sin(q.y * 1.3)) * sin(q.y * 2.1 + sin(q.x * 0.9)) * 0.5 + 0.5;\n"
    "    n *= sin(q.x * 4.3 + q.y * 3.1) * 0.25 + 0.75;\n"
    "    float cover = smoothstep(0.55, 0.85, n) * smoothstep(0.02, 0.25, d.y);\n"
    "    c = mix(c, vec3(0.96, 0.97, 1.0), cover * 0.55);\n"
    "  }\n"
    "  c += vec3(1.0, 0.9, 0.7) * pow(max(dot(d, uLight), 0.0), 48.0) * 0.35;\n"
    "  fragColor = vec4(c, 1.0);\n"
    "}\n";

}  // namespace front::shaders
