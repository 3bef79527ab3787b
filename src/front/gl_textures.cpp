/*
 * Uploads an image on first request and answers later requests from a map, with a single white
 * texel standing in for null or empty images. Both the constructor and the destructor call GL, so
 * the context must be current for each.
 */
#include "front/gl_textures.h"

#include "platform/assets/image.h"

namespace front {

GlTextures::GlTextures() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const unsigned char px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter expects mipmaps; without this the one-level texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlTextures::~GlTextures() {
  clear();
  glDeleteTextures(1, &white_);
}

void GlTextures::clear() {
  for (auto& [key, id] : textures_) glDeleteTextures(1, &id);
  textures_.clear();
}

GLuint GlTextures::get(const platform::assets::Image* image, bool repeat) {
  if (!image || image->width <= 0 || image->height <= 0) return white_;
  // The key is the image's address, not its pixels, so clear() has to run before a freed address
  // can be reused. A picture wanted both repeated and clamped is uploaded twice.
  const auto key = std::pair{image, repeat};
  if (auto it = textures_.find(key); it != textures_.end()) return it->second;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  textures_.emplace(key, id);
  return id;
}

}  // namespace front
