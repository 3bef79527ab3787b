#pragma once
// The benchmarks' real level: a content folder on disk whose scene "real" holds 10,000 objects
// and about 20,000 components of the game's own classes: floor tiles and crates the navigation
// mesh stands on, pick-ups of four kinds with their counters, subtitle boxes, scene triggers
// and the signs they switch, lamps, bodies and walking agents; and "next", almost empty, the
// level a scene change goes to. Made once per process, removed at its end.

#include <cstddef>
#include <filesystem>
#include <string>

namespace bench {

struct Counts {
  int objects = 0;
  int components = 0;
};

class RealLevelFolder {
 public:
  RealLevelFolder();
  ~RealLevelFolder();
  RealLevelFolder(const RealLevelFolder&) = delete;
  RealLevelFolder& operator=(const RealLevelFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path cache(const std::string& name) const { return root_ / name; }
  Counts counts() const { return counts_; }
  std::size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path root_;
  Counts counts_;
  std::size_t bytes_ = 0;
};

const RealLevelFolder& realLevelFolder();

}  // namespace bench
