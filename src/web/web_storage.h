#pragma once
// The preference store's file in the browser: /persist/prefs.sqlite lives in memory and is
// copied into IndexedDB (library_web_storage.js) after every frame that committed, so that
// a reload or a killed tab keeps every value committed before the last write finished. A
// browser that refuses the storage (private mode, no quota) is reported once, and the game
// plays on with the values in memory.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class PreferenceStore;
}

namespace web {

inline constexpr const char* kPreferenceFile = "/persist/prefs.sqlite";

class WebStorage {
 public:
  explicit WebStorage(const platform::PreferenceStore& store);
  // After each frame: starts a write when the frame committed.
  void afterFrame();
  // The browser's refusal, the first time it is known.
  std::optional<std::string> takeProblem();
  // A write has been asked for and has not finished.
  static bool busy();

 private:
  const platform::PreferenceStore& store_;
  std::uint64_t written_ = 0;  // transactions committed when the last write started
};

}  // namespace web
