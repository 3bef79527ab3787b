#pragma once
// Every picture the sample campaign uses: the surfaces of its models and levels (tiling
// where they cover walls and floors) and the GUI's pictures (the lock, the story, the
// controls pages, the slide shows, buttons, panels and icons).

#include <string>
#include <vector>

#include "canvas.h"

namespace tools {

struct Picture {
  std::string name;  // the texture name: content/textures/NAME.png
  Canvas canvas;
};

std::vector<Picture> surfacePictures();
std::vector<Picture> guiPictures();

}  // namespace tools
