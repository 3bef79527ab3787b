/*
 * Asks the page for a write when the store's commit count has moved since the last request, and
 * passes on the page's problem text as an owned string.
 */
#include "web/web_storage.h"

#include <cstdlib>

#include "platform/prefs/preference_store.h"

extern "C" {
void web_storage_write();
int web_storage_busy();
char* web_storage_take_problem();
}

namespace web {

WebStorage::WebStorage(const platform::PreferenceStore& store)
    : store_(store), written_(store.transactionsCommitted()) {}

void WebStorage::afterFrame() {
  const std::uint64_t committed = store_.transactionsCommitted();
  if (committed == written_) return;
  // Noted before the write starts, so a later commit asks for another.
  written_ = committed;
  web_storage_write();
}

std::optional<std::string> WebStorage::takeProblem() {
  char* text = web_storage_take_problem();
  if (!text) return std::nullopt;
  std::string problem(text);
  std::free(text);
  return problem;
}

bool WebStorage::busy() { return web_storage_busy() != 0; }

}  // namespace web
