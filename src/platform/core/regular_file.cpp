/*
 * Reads a file into memory under a byte limit, and tests by path elements whether one path lies
 * under another. The reader opens first, checks kind and size on the open descriptor, and only
 * then reads to the end. The two functions share no state.
 */
#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const char* fileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

struct FileCloser {
  int fd;
  ~FileCloser() { ::close(fd); }
};

}  // namespace

bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string* error) {
  const auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Without O_NONBLOCK opening a pipe would wait for a writer for ever; a regular file reads
  // the same either way.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
  // Made only once the descriptor is valid; each return below then closes it.
  const FileCloser closer{fd};
  struct stat st {};
  // Asks the descriptor, not the path, so the file checked is the one read even if the path is
  // replaced meanwhile.
  if (::fstat(fd, &st) != 0)
    return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode))
    return refuse(std::string("is ") + fileKind(st.st_mode) + ", not a regular file");
  const auto tooLarge = [&] {
    return refuse("is larger than the " + std::to_string(maxBytes >> 20) +
                  " MiB a file of the game may have");
  };
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  // The size is a hint only: the file may grow or shrink while it is read.
  out.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t have = 0;
  for (;;) {
    // A full buffer must grow before read can report the end: an empty file gets 4096 bytes, an
    // unchanged 10000-byte one 15000.
    if (have == out.size()) {
      if (out.size() > maxBytes) return tooLarge();
      out.resize(std::max<std::size_t>(4096, out.size() + out.size() / 2));
    }
    const ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  // The buffer can outgrow the limit, so a file that grew meanwhile may end past it without
  // filling the buffer.
  if (have > maxBytes) return tooLarge();
  out.resize(have);
  return true;
}

bool isWithinFolder(const std::filesystem::path& file, const std::filesystem::path& root) {
  auto f = file.begin();
  // Whole elements are compared, so /a/levels2 is not within /a/levels.
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (f == file.end() || *f != *r) return false;
  }
  return true;
}

}  // namespace platform
