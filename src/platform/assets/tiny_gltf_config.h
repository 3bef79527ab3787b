#pragma once
// How the engine builds tinygltf, the same in every file that includes it: its JSON is the
// nlohmann-json the level loader uses; it decodes no pictures (the engine's own decoder
// does, with its size limit) and writes none; and it has no file access of its own, so every
// file it reads comes through the content folder's checked reads.

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>
