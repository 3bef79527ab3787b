// tinygltf's implementation, compiled once with the engine's settings. Its writer refers to
// file streams even where the engine never writes, so they are declared first.
#include <fstream>

#define TINYGLTF_IMPLEMENTATION
#include "platform/assets/tiny_gltf_config.h"
