#pragma once
// The play mode's panels, drawn with Dear ImGui between NewFrame and Render:
//   - the bar along the top: the scene list, restart, save, undo and redo, the gizmo's mode
//     and snap, and the last thing done or refused;
//   - the hierarchy on the left: the scene's objects as a tree (only what is unfolded is
//     listed, so a scene of ten thousand objects costs the rows on screen), each with its
//     active flag, tag and layer;
//   - the inspector on the right: the selected object's own keys and every component's
//     fields (edited with the checks of level data; Enter applies a typed value), its
//     read-only state, and its operations with their arguments;
//   - the timeline along the bottom, filterable, and the button that writes the input
//     recorded so far as a script.
// Over the view: the gizmo's handles on the selected object. While the panels are hidden,
// only a note of a level on disk that does not load, or of an outside change waiting.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "front/play_mode/play_mode.h"

namespace front {

class PlayModePanels {
 public:
  explicit PlayModePanels(PlayMode& mode) : mode_(mode) {}
  // Draws into the current ImGui frame of a `width` x `height` window.
  void draw(float width, float height);

 private:
  struct Row {
    platform::ObjectRef object;
    int depth = 0;
    bool hasChildren = false;
  };

  void toolbar(float width);
  void hierarchy(float top, float height);
  void inspector(float width, float top, float height);
  void timeline(float left, float width, float top, float height);
  void gizmo();
  void note();
  void objectKeys(platform::GameObject& o);
  void component(platform::Component& c, int place);
  // A value typed as a level file writes it; true (and `text` the typed text) when Enter
  // applied it.
  bool typed(const char* label, const std::string& live, std::string& text);
  void rebuildRows();
  void reveal(const platform::GameObject& o);
  void keepRect();

  PlayMode& mode_;
  std::vector<Row> rows_;
  std::set<std::uint64_t> unfolded_;  // ObjectRef::id of the unfolded objects
  std::uint64_t rowsHierarchy_ = ~std::uint64_t{0};
  std::size_t rowsObjects_ = 0;
  std::string rowsScene_;
  bool rowsStale_ = true;
  std::uint64_t rowsFrame_ = 0;
  platform::ObjectRef revealed_;  // the selection the tree last unfolded to
  bool scrollToSelected_ = false;
  std::map<unsigned, std::string> buffers_;  // text being typed, by widget
  std::map<std::string, std::string> arguments_;
  std::string filter_;
  std::string recordFile_;
  bool followTimeline_ = true;
  std::vector<PlayMode::Rect> rects_;
};

}  // namespace front
