#pragma once
// Pictures on the GPU: each decoded image uploaded once (RGBA, with mipmaps) and kept while
// the asset library keeps the image, plus a white texel for what has no picture. Needs a
// current GL context.

#include <map>
#include <utility>

#include "front/gl.h"

namespace platform::assets {
struct Image;
}  // namespace platform::assets

namespace front {

class GlTextures {
 public:
  GlTextures();
  ~GlTextures();
  GlTextures(const GlTextures&) = delete;
  GlTextures& operator=(const GlTextures&) = delete;

  // The texture of `image` (null: the white texel). `repeat` wraps it, else clamps it.
  GLuint get(const platform::assets::Image* image, bool repeat = true);
  GLuint white() const { return white_; }
  // Gives back every texture but the white one (the images may be gone).
  void clear();

 private:
  std::map<std::pair<const platform::assets::Image*, bool>, GLuint> textures_;
  GLuint white_ = 0;
};

}  // namespace front
