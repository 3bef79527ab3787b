#include "game/progression/progress_copy.h"

#include <string>

namespace game {

void loadProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy) {
  // The copy is the default: a missing record (or one stored as a float) leaves it as it is.
  copy = store.getInt(std::string(record.key), copy);
}

bool raiseProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy,
                       int level) {
  if (level < copy) return false;
  copy = level;
  store.setInt(std::string(record.key), copy);
  return true;
}

}  // namespace game
