// Writes every scene shader twice into the folder given, as desktop GL 3.3 core and as OpenGL
// ES 3.0 reads it (GlProgram's own headers in front), one file per stage: NAME.330.vert,
// NAME.300es.frag ... for glslangValidator to check (shader_check.cmake).

#include <fstream>
#include <iostream>
#include <string>

#include "front/gl_program.h"
#include "front/scene_shaders.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shader_sources FOLDER\n";
    return 2;
  }
  namespace s = front::shaders;
  const struct {
    const char* name;
    const char* vertex;
    const char* fragment;
  } programs[] = {{"shape", s::kShapeVertex, s::kShapeFragment},
                  {"model", s::kModelVertex, s::kModelFragment},
                  {"shape_depth", s::kShapeDepthVertex, s::kDepthFragment},
                  {"model_depth", s::kModelDepthVertex, s::kDepthFragment},
                  {"line", s::kLineVertex, s::kLineFragment},
                  {"sky", s::kSkyVertex, s::kSkyFragment}};
  for (const auto& p : programs)
    for (const auto& [dialect, header] : {std::pair{"330", front::kDesktopShaderHeader},
                                          std::pair{"300es", front::kEsShaderHeader}})
      for (const auto& [stage, body] :
           {std::pair{"vert", p.vertex}, std::pair{"frag", p.fragment}}) {
        std::ofstream out(std::string(argv[1]) + "/" + p.name + "." + dialect + "." + stage);
        out << header << body;
        if (!out) return 1;
      }
  return 0;
}
