#pragma once
// Seeded random numbers. The generator is our own (xoshiro128**) rather than a standard
// library distribution, so a seed gives the same numbers with every compiler and library.

#include <cstdint>

namespace platform {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint32_t next();
  // Uniform in [0, 1], both ends included.
  float value();
  // Uniform in [min, max], both ends included.
  float range(float min, float max);
  // Uniform integer in [min, max): the upper end is excluded; an empty range gives min.
  int range(int min, int max);

 private:
  std::uint32_t s_[4] = {};
};

}  // namespace platform
