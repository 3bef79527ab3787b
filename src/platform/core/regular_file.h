#pragma once
// Reading the game's own files (levels, scripts, sounds) without ever waiting or reading
// too much: only a regular file is read (a pipe, a device or a folder is refused, and
// nothing waits on a pipe), of at most a given size, checked before and while reading.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// The whole file into `out`; false with a message ("cannot be read (No such file or
// directory)", "is a pipe, not a regular file", "is larger than the 32 MiB a file of the game
// may have") otherwise.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string* error);

// True when `file` is `root` or lies below it; both are taken as they are, so pass them with
// every link followed (std::filesystem::canonical) to compare real places.
bool isWithinFolder(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace platform
