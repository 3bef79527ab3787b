#pragma once
// The names a content folder's files go by. A name is letters, digits, spaces, '_', '-' and
// '.', without ".." and not starting with '.' or a space; a path is names joined by '/'. Such
// a path can only ever reach a file inside the folder, whatever a level or a model writes.

#include <string>

namespace platform::assets {

bool isSafeName(const std::string& name);
// "models/crate.glb": no leading '/', no empty part, every part a safe name.
bool isSafeAssetPath(const std::string& path);

}  // namespace platform::assets
