#pragma once
// Progress copies: the in-memory copy of a chapter record that every class dealing with
// chapter progress keeps for itself. Each class owns exactly one copy for the whole run
// (it survives scene loads and lives in the engine's class-wide values), starting at the
// chapter's first level so that a fresh install opens that level. The copies of different
// classes never see each other; they meet only through the chapter record in the store.
//
//   class EndUnlockLevel : public platform::Component {
//     using Copy = game::ProgressCopy<EndUnlockLevel, game::kChapterOne>;
//     void awake() override { Copy::load(engine()); }
//     void unlock() { Copy::raise(engine(), releasedLevel); }
//   };
//
// Load rule (at creation): the copy takes the stored record when there is one, else it
// keeps its value; nothing is written. Raise rule: a level number at or above the copy
// becomes the copy and is written as the record (an equal number writes too, which creates
// the key on a fresh install); a lower one changes nothing, so progress never goes back.
// Nor does it through a copy that lags behind the record (another class of the chapter
// raised it since this copy was loaded): the write keeps the larger of the level and the
// stored record, and the copy takes that value.

#include <string_view>

#include "platform/core/engine.h"

namespace game {

// A chapter record: its preference key and the first level of the chapter.
struct ChapterRecord {
  std::string_view key;
  int initialLevel;
};

inline constexpr ChapterRecord kChapterOne{"Level", 1};
inline constexpr ChapterRecord kChapterTwo{"LevelNew", 16};
inline constexpr ChapterRecord kChapterThree{"LevelNew2", 21};

// The two rules on one copy, whatever holds it.
void loadProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy);
// True when the record was written.
bool raiseProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy,
                       int level);

// The class-wide copy of `Owner` for `Record`. Owner may be incomplete where this is named.
template <class Owner, const ChapterRecord& Record>
class ProgressCopy {
 public:
  static int& value(platform::Engine& engine) { return engine.classValues<Values>().copy; }
  static void load(platform::Engine& engine) {
    loadProgressCopy(engine.prefs(), Record, value(engine));
  }
  static bool raise(platform::Engine& engine, int level) {
    return raiseProgressCopy(engine.prefs(), Record, value(engine), level);
  }

 private:
  struct Values {
    int copy = Record.initialLevel;
  };
};

}  // namespace game
