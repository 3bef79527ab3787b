// Child process for the durability test: one frame after another, each raising a counter and
// its mirrors in one commit, and telling the parent on stdout (a raw int) once the commit has
// returned. The parent kills it with SIGKILL at moments of its choosing.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/prefs/preference_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PREFS_FILE\n", argv[0]);
    return 2;
  }
  auto store = platform::PreferenceStore::open(
      argv[1], [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  int counter = store->getInt("counter", 0);
  // Bounded so a parent that never kills cannot leave it running for ever.
  for (int frame = 0; frame < 1'000'000; ++frame) {
    ++counter;
    store->setInt("counter", counter);
    for (int mirror = 0; mirror < 8; ++mirror) {
      store->setInt("mirror/" + std::to_string(mirror), counter);
    }
    store->setFloat("half", static_cast<float>(counter) * 0.5f);
    const auto before = store->transactionsCommitted();
    store->commit();
    if (store->transactionsCommitted() != before + 1) return 3;
    if (write(STDOUT_FILENO, &counter, sizeof counter) != sizeof counter) return 4;
  }
  return 0;
}
