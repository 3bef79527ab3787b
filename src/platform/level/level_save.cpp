/*
 * Replaces a file in steps whose order matters: the text is written in full to a temporary file,
 * flushed, and only then renamed over the target. Flushing first keeps the new name from reaching
 * the disk ahead of its contents. The temporary file shares the target's folder because rename()
 * cannot cross file systems.
 */
#include "platform/level/level_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::level {

namespace {

// Reads errno, so callers must reach it before another call changes that. It returns false so that
// they can return its result directly.
bool fail(const std::filesystem::path& file, const char* what, std::string* error) {
  if (error) *error = file.string() + ": could not " + what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool saveTextFile(const std::filesystem::path& file, std::string_view text, std::string* error) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
  const std::filesystem::path level = ec ? file : target;
  const std::filesystem::path temporary =
      level.parent_path() / ("." + level.filename().string() + ".saving-" +
                             std::to_string(static_cast<long long>(::getpid())));
  struct stat before {};
  // Keeps the permission bits of an existing file; a new one gets 0644.
  const mode_t mode = ::stat(level.c_str(), &before) == 0 ? (before.st_mode & 07777) : 0644;

  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return fail(temporary, "create the temporary file", error);
  const auto abandon = [&](const char* what) {
    // Closing and unlinking may overwrite errno, so the cause is saved first and put back for the
    // message.
    const int saved = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = saved;
    return fail(level, what, error);
  };
  ::fchmod(fd, mode);  // the umask narrowed what open() gave
  // write() may take only part of the text, so each round continues after the bytes already
  // accepted.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon("write the level");
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("flush the level to the disk");
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    return fail(level, "write the level", error);
  }
  if (::rename(temporary.c_str(), level.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return fail(level, "replace the level", error);
  }
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(level.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform::level
