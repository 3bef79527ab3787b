/*
 * Decides by the text alone, without touching the disk: a path is cut at each slash and every part
 * must pass the name check.
 */
#include "platform/assets/asset_path.h"

namespace platform::assets {

bool isSafeName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.front() != '.' && name.front() != ' ';
}

bool isSafeAssetPath(const std::string& path) {
  if (path.empty() || path.size() > 512 || path.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    // An empty part fails as a name, so "models//crate.glb" and "models/" are both refused, and
    // "models/../x" fails on its middle part.
    if (!isSafeName(path.substr(start, slash == std::string::npos ? slash : slash - start)))
      return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

}  // namespace platform::assets
