// Cost of the preference store's end-of-frame commit. The counters show what the frame cost the
// disk: transactions (from the store) and read/write syscalls of the process (from /proc).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace {

using platform::PreferenceStore;

// Measures what a commit costs in time and disk traffic when a frame writes 100 values that have
// not changed, and when it changes a single one. Each benchmark seeds a store in its own temporary
// directory, notes the transaction and syscall totals, runs its frames and hands both totals to
// reportDiskCost. The ScratchFile is declared before the store, so the store is destroyed first
// and its directory removed afterwards.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer.
    if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path path() const { return dir_ / "prefs.sqlite"; }

 private:
  std::filesystem::path dir_;
};

// read + write syscalls so far (0 where /proc does not say).
double ioSyscalls() {
  std::ifstream io("/proc/self/io");
  std::string name;
  double value = 0;
  double total = 0;
  while (io >> name >> value) {
    // Extraction splits at white space, so the colon stays part of the name.
    if (name == "syscr:" || name == "syscw:") total += value;
  }
  return total;
}

std::vector<std::string> keys(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("settings/key-" + std::to_string(i));
  return names;
}

void reportDiskCost(benchmark::State& state, const PreferenceStore& store,
                    std::uint64_t transactionsBefore, double syscallsBefore) {
  // Reading /proc costs reads of its own: take off what one reading adds to the next.
  const double first = ioSyscalls();
  // If the total was 100 before the frames and the two readings here give 512 and 515, one reading
  // costs 3 and the frames made 512 - 100 - 3 = 409 calls.
  const double readingCost = ioSyscalls() - first;
  const double syscalls = first - syscallsBefore - readingCost;
  const double transactions =
      static_cast<double>(store.transactionsCommitted() - transactionsBefore);
  state.counters["transactions"] = transactions;
  state.counters["tx_per_frame"] =
      benchmark::Counter(transactions, benchmark::Counter::kAvgIterations);
  state.counters["io_syscalls_per_frame"] =
      benchmark::Counter(syscalls, benchmark::Counter::kAvgIterations);
}

void BM_FrameOf100UnchangedWrites(benchmark::State& state) {
  ScratchFile file;
  auto store = PreferenceStore::open(file.path(), {});
  const auto names = keys(100);
  for (int i = 0; i < 100; ++i) store->setInt(names[i], i);
  store->commit();

  // Both baselines follow the seeding commit, which keeps its cost out of the per-frame figures.
  const std::uint64_t transactionsBefore = store->transactionsCommitted();
  const double syscallsBefore = ioSyscalls();
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) store->setInt(names[i], i);
    store->commit();
  }
  reportDiskCost(state, *store, transactionsBefore, syscallsBefore);
}
BENCHMARK(BM_FrameOf100UnchangedWrites);

void BM_FrameOfOneChangedWrite(benchmark::State& state) {
  ScratchFile file;
  auto store = PreferenceStore::open(file.path(), {});
  const auto names = keys(100);
  for (int i = 0; i < 100; ++i) store->setInt(names[i], i);
  store->commit();

  const std::uint64_t transactionsBefore = store->transactionsCommitted();
  const double syscallsBefore = ioSyscalls();
  int value = 0;
  for (auto _ : state) {
    // The key was seeded with 0 and the first write is 1, so the value differs from the stored one
    // in each frame.
    store->setInt(names[0], ++value);
    store->commit();
  }
  reportDiskCost(state, *store, transactionsBefore, syscallsBefore);
}
BENCHMARK(BM_FrameOfOneChangedWrite);

}  // namespace

// Expands to main(), which runs the benchmarks that the BENCHMARK lines registered during static
// initialisation.
BENCHMARK_MAIN();
