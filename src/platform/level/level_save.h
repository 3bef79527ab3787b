#pragma once
// Writes a level file so that a crash or a full disk never leaves half a file: the text goes
// to a temporary file beside it, is flushed to the disk, and is renamed over the level (the
// file a symbolic link names, when the level is one), keeping the level's permissions.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::level {

// False, with the reason, when the file could not be written; the level is then as it was.
bool saveTextFile(const std::filesystem::path& file, std::string_view text, std::string* error);

}  // namespace platform::level
