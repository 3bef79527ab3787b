/*
 * Draws the play mode's windows with ImGui afresh on every call and turns clicks and typed text
 * into calls on the PlayMode it refers to. draw() runs the parts in a fixed order; each window
 * adds its rectangle to one shared list, which goes to the mode at the end together with the
 * typing flag. Edits of object keys and component fields leave here as JSON text, through
 * setObject and setField. Little is kept between frames: the flattened tree rows, the unfolded
 * ids, half-typed text, the filter and file name, and whether the timeline follows its end.
 */
#include "front/play_mode/play_mode_panels.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"
#include "platform/level/field_json.h"
#include "platform/level/level_text.h"
#include "platform/script/value_text.h"

namespace front {

namespace {

// The panels' text size in pixels; the fonts are rasterised larger and scaled down.
constexpr float kTextPixels = 15;
constexpr float kBarHeight = 58;
constexpr float kTreeWidth = 270;
constexpr float kInspectorWidth = 360;
constexpr float kTimelineHeight = 190;
// The hierarchy is listed afresh at least this often, so objects made and destroyed in the
// same frame (the count unchanged) show within half a second.
constexpr std::uint64_t kRowsFrames = 30;

const ImVec4 kRefused{1, 0.45f, 0.4f, 1};
const ImVec4 kDone{0.6f, 0.9f, 0.6f, 1};
const ImVec4 kDim{0.6f, 0.6f, 0.6f, 1};

// The scale is set on the current window, so each panel calls this right after its Begin. A font
// rasterised at 30 pixels would get 15 / 30 = 0.5.
void scaleText() { ImGui::SetWindowFontScale(kTextPixels / ImGui::GetFont()->FontSize); }

std::string vectorJson(const Vec3& v) {
  return platform::level::fieldJson(platform::builtinType(platform::TypeKind::Vec3),
                                    platform::Value(v));
}

// Script words: spaces part them, double quotes keep spaces inside one.
std::vector<std::string> words(const std::string& text) {
  // One pass, with quoted on between double quotes. The text a "b c" "" gives three words: a, then
  // b c, then an empty one. Quotes do not part words, so x"y z" is the single word xy z, and a
  // quote left open takes the rest of the text into its word.
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      // Remembers that the word held a quote, so that "" counts as an empty word instead of
      // vanishing like a run of spaces.
      any = true;
    } else if (c == '\\' && quoted && i + 1 < text.size()) {
      // Inside quotes a backslash takes the next character as it is, which lets a word hold a
      // double quote. Outside quotes, or as the last character, the backslash is an ordinary
      // letter.
      word += text[++i];
    } else if (c == ' ' && !quoted) {
      if (any || !word.empty()) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  // The last word has no space after it to push it out.
  if (any || !word.empty()) out.push_back(word);
  return out;
}

ImU32 axisColour(int axis, bool hot) {
  if (hot) return IM_COL32(255, 230, 60, 255);
  return axis == 0   ? IM_COL32(235, 70, 60, 255)
         : axis == 1 ? IM_COL32(90, 220, 90, 255)
                     : IM_COL32(80, 140, 255, 255);
}

}  // namespace

// Reads the window being drawn, so it has to be called between that window's Begin and End, or
// inside an open combo for the popup's own rectangle.
void PlayModePanels::keepRect() {
  const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  rects_.push_back({p.x, p.y, s.x, s.y});
}

void PlayModePanels::draw(float width, float height) {
  rects_.clear();
  // Drawn first and on the background list, so the panels cover the handles where they overlap.
  gizmo();
  if (!mode_.panelsShown()) {
    note();
  } else {
    toolbar(width);
    const float below = kBarHeight;
    // In a window 1280 wide the timeline gets 1280 - 270 - 360 = 650; a window too narrow for both
    // side panels still leaves it 100.
    const float middle = std::max(100.0f, width - kTreeWidth - kInspectorWidth);
    hierarchy(below, height - below);
    inspector(width, below, height - below);
    // At a height of 720 the timeline starts at 720 - 190 = 530. In a very low window it starts
    // right under the bar instead of over it.
    timeline(kTreeWidth, middle, std::max(below, height - kTimelineHeight), kTimelineHeight);
  }
  // Handed over only after every part has drawn, when the list is complete for this frame.
  mode_.panelRects = rects_;
  // With the panels hidden this is false whatever ImGui reports, so a text field that was active
  // when they closed does not keep the flag on.
  mode_.typing = mode_.panelsShown() && ImGui::GetIO().WantTextInput;
}

void PlayModePanels::note() {
  // A waiting change takes precedence over a disk error when both are present, as there is room
  // for one line only.
  const bool waiting = mode_.changeWaiting();
  if (mode_.diskError().empty() && !waiting) return;
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("##play mode note", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  scaleText();
  ImGui::PushTextWrapPos(600);
  if (waiting)
    ImGui::TextColored(kRefused, "The level changed on disk while it has unsaved edits (F2).");
  else
    ImGui::TextColored(kRefused, "%s", mode_.diskError().c_str());
  ImGui::PopTextWrapPos();
  keepRect();
  ImGui::End();
}

// ---- the bar ----

void PlayModePanels::toolbar(float width) {
  // Condition Always pins the bar to the top and to the window's width on each frame. The other
  // panels use FirstUseEver, so there the designer's own moves and sizes hold.
  ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({width, kBarHeight}, ImGuiCond_Always);
  ImGui::Begin("##play mode bar", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  scaleText();
  platform::Engine& engine = mode_.engine();
  const std::string& scene = engine.sceneName();
  ImGui::SetNextItemWidth(170);
  const std::string shown = scene + (mode_.unsaved(scene) ? " *" : "");
  if (ImGui::BeginCombo("##scene", shown.c_str())) {
    // An open combo is a popup window of its own that reaches below the bar, so its rectangle is
    // recorded apart from the bar's.
    keepRect();
    for (const std::string& s : mode_.scenes().buildList()) {
      const std::string label = s + (mode_.unsaved(s) ? " *" : "");
      if (ImGui::Selectable(label.c_str(), s == scene)) mode_.switchTo(s);
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  if (ImGui::Button("Restart (F5)")) mode_.restart();
  ImGui::SameLine();
  // Null when there are no edits to speak of, hence the test before each use below. Every
  // BeginDisabled is paired with an EndDisabled whatever its condition was.
  LevelEdits* edits = mode_.edits();
  ImGui::BeginDisabled(!edits || !edits->unsaved());
  if (ImGui::Button("Save")) mode_.save();
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!edits || !edits->canUndo());
  if (ImGui::Button("Undo")) mode_.undo();
  // Without AllowWhenDisabled ImGui reports a disabled button as not hovered, and the tooltip
  // would be missing there.
  if (edits && edits->undoable() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", edits->undoable()->label.c_str());
  ImGui::EndDisabled();
  ImGui::SameLine();
  ImGui::BeginDisabled(!edits || !edits->canRedo());
  if (ImGui::Button("Redo")) mode_.redo();
  if (edits && edits->redoable() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", edits->redoable()->label.c_str());
  ImGui::EndDisabled();
  ImGui::SameLine(0, 24);
  // RadioButton works on an int, so the mode is turned into 0 or 1 and back; anything other than
  // Move counts as Turn.
  int gizmo = mode_.gizmoMode == GizmoMode::Move ? 0 : 1;
  ImGui::RadioButton("Move", &gizmo, 0);
  ImGui::SameLine();
  ImGui::RadioButton("Turn", &gizmo, 1);
  mode_.gizmoMode = gizmo == 0 ? GizmoMode::Move : GizmoMode::Rotate;
  ImGui::SameLine();
  ImGui::Checkbox("Snap", &mode_.snap);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(60);
  ImGui::InputFloat("m##grid", &mode_.grid, 0, 0, "%g");
  // A negative step is raised to 0 in the same frame it is typed; the angle step below is held to
  // the same range.
  mode_.grid = std::max(0.0f, mode_.grid);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(60);
  ImGui::InputFloat("deg##angle", &mode_.angleStep, 0, 0, "%g");
  mode_.angleStep = std::max(0.0f, mode_.angleStep);
  if (mode_.changeWaiting()) {
    ImGui::SameLine(0, 24);
    if (ImGui::Button("Reload from disk")) mode_.takeWaitingChange();
    ImGui::SameLine();
    if (ImGui::Button("Keep my edits")) mode_.keepEdits();
  }
  // A disk error hides the last message for as long as it lasts.
  const std::string& said = mode_.diskError().empty() ? mode_.message() : mode_.diskError();
  const bool bad = !mode_.diskError().empty() || mode_.messageIsError();
  // The bar has one line to spare. Without a line break find gives npos and substr the whole text,
  // so the sizes below match and no tooltip is offered; otherwise hovering shows all of it.
  const std::string firstLine = said.substr(0, said.find('\n'));
  ImGui::TextColored(bad ? kRefused : kDone, "%s", firstLine.c_str());
  if (firstLine.size() != said.size() && ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", said.c_str());
  keepRect();
  ImGui::End();
}

// ---- the hierarchy ----

void PlayModePanels::rebuildRows() {
  // Flattens the tree depth first, parents before children, which is what lets the clipper in
  // hierarchy() address a row by number. Changing rows_ while that loop walks it would invalidate
  // the row in hand, so the loop only sets rowsStale_.
  platform::Engine& engine = mode_.engine();
  rows_.clear();
  const auto visit = [&](auto&& self, const platform::GameObject& o, int depth) -> void {
    // A folded object still records that it has children, since its row needs the arrow that
    // unfolds it.
    rows_.push_back({o.ref(), depth, !o.children().empty()});
    // Stopping here keeps the cost to what is unfolded: a folded root with a thousand descendants
    // adds a single row.
    if (!unfolded_.count(o.ref().id())) return;
    for (const platform::ObjectRef& c : o.children())
      if (const platform::GameObject* child = c.get()) self(self, *child, depth + 1);
  };
  for (const platform::GameObject* root : engine.roots()) visit(visit, *root, 0);
  // These three are what hierarchy() compares to notice a change; the frame number is set there by
  // the caller.
  rowsHierarchy_ = engine.hierarchyVersion();
  rowsObjects_ = engine.objectCount();
  rowsScene_ = engine.sceneName();
  rowsStale_ = false;
}

void PlayModePanels::reveal(const platform::GameObject& o) {
  // Unfolds the ancestors only, as the object's own row needs no more than that to appear. Whether
  // its children show is left as it was.
  for (const platform::GameObject* p = o.parent(); p; p = p->parent())
    unfolded_.insert(p->ref().id());
  rowsStale_ = true;
  // Marks this selection as dealt with; otherwise the tree would unfold and scroll to it again on
  // every frame, undoing the designer's folding.
  revealed_ = o.ref();
  scrollToSelected_ = true;
}

void PlayModePanels::hierarchy(float top, float height) {
  platform::Engine& engine = mode_.engine();
  ImGui::SetNextWindowPos({0, top}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({kTreeWidth, height}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Hierarchy", nullptr, ImGuiWindowFlags_NoCollapse);
  scaleText();
  // A pick in the view shows its object in the tree.
  const platform::ObjectRef selected = mode_.selected();
  // Comes before the staleness test below, so the rows are rebuilt with the ancestors open in this
  // same frame and the scroll search can find the object.
  if (const platform::GameObject* s = selected.get(); s && !(revealed_ == selected)) reveal(*s);
  const std::uint64_t frame = engine.time().frameCount;
  // The difference is unsigned: should the frame count drop below rowsFrame_, it wraps to a huge
  // number and the rows are rebuilt as well.
  if (rowsStale_ || rowsHierarchy_ != engine.hierarchyVersion() ||
      rowsObjects_ != engine.objectCount() || rowsScene_ != engine.sceneName() ||
      frame - rowsFrame_ >= kRowsFrames) {
    rebuildRows();
    rowsFrame_ = frame;
  }
  ImGui::TextColored(kDim, "%zu objects", engine.objectCount());
  ImGui::BeginChild("##rows");
  // The height of a row with a checkbox or arrow plus its spacing. The scroll position and the
  // clipper both reckon with it, so the rows have to keep this height.
  const float rowHeight = ImGui::GetFrameHeightWithSpacing();
  if (scrollToSelected_) {
    // Cleared before the search, so an object that has no row costs one look and not one on every
    // frame.
    scrollToSelected_ = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (!(rows_[i].object == selected)) continue;
      const float y = static_cast<float>(i) * rowHeight;
      // Scrolls only when the row is out of view, and then puts it 40% down. Row 100 at 20 pixels
      // a row has y = 2000; in a window 400 high the scroll becomes 2000 - 160 = 1840.
      if (y < ImGui::GetScrollY() || y > ImGui::GetScrollY() + ImGui::GetWindowHeight() - rowHeight)
        ImGui::SetScrollY(std::max(0.0f, y - ImGui::GetWindowHeight() * 0.4f));
      break;
    }
  }
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(rows_.size()), rowHeight);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const Row& row = rows_[static_cast<std::size_t>(i)];
      // The list may be some frames old, so an object can have gone since. The continue comes
      // before PushID and Indent, which leaves nothing to undo.
      platform::GameObject* o = row.object.get();
      if (!o) {
        ImGui::TextColored(kDim, "(gone)");
        continue;
      }
      // The fold and active widgets have the same label on each row; the object's index keeps
      // their ImGui ids apart.
      ImGui::PushID(static_cast<int>(row.object.index()));
      // Indent takes 0 to mean the style's default spacing, so the extra pixel keeps a root at 1
      // and an object of depth 3 at 3 * 14 + 1 = 43. Unindent has to be given the same sum.
      ImGui::Indent(static_cast<float>(row.depth) * 14 + 1);
      if (row.hasChildren) {
        const bool open = unfolded_.count(row.object.id()) > 0;
        if (ImGui::ArrowButton("##fold", open ? ImGuiDir_Down : ImGuiDir_Right)) {
          if (open)
            unfolded_.erase(row.object.id());
          else
            unfolded_.insert(row.object.id());
          rowsStale_ = true;
        }
      } else {
        // A blank the size of the arrow button, so that the checkboxes of objects with and without
        // children line up.
        ImGui::Dummy({ImGui::GetFrameHeight(), ImGui::GetFrameHeight()});
      }
      ImGui::SameLine();
      bool active = o->activeSelf();
      if (ImGui::Checkbox("##active", &active))
        mode_.setObject(*o, ObjectKey::Active, active ? "true" : "false");
      ImGui::SameLine();
      std::string label = o->name();
      if (o->tag() != "Untagged") label += "  [" + o->tag() + "]";
      if (o->layer() != 0) label += "  layer " + std::to_string(o->layer());
      // Dimmed also when only a parent is inactive, while the checkbox shows the object's own
      // flag.
      if (!o->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, kDim);
      if (ImGui::Selectable(label.c_str(), row.object == selected)) {
        mode_.select(row.object);
        // The row clicked is already in view; noting it here keeps the next frame from scrolling
        // or unfolding for it.
        revealed_ = row.object;
      }
      if (!o->activeInHierarchy()) ImGui::PopStyleColor();
      ImGui::Unindent(static_cast<float>(row.depth) * 14 + 1);
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
  keepRect();
  ImGui::End();
}

// ---- the inspector ----

bool PlayModePanels::typed(const char* label, const std::string& live, std::string& text) {
  // The id depends on the ImGui ids pushed around the call, so fields of the same name in two
  // components have separate buffers. It is also the id InputText gives the widget, which is what
  // makes the active test below work.
  const ImGuiID id = ImGui::GetID(label);
  std::string& buffer = buffers_[id];
  // While the designer types, the live value does not overwrite what is typed.
  if (ImGui::GetActiveID() != id) buffer = live;
  // True only on Enter. Text left without Enter is dropped, as the next draw finds the field
  // inactive and copies the live value over it.
  if (!ImGui::InputText(label, &buffer,
                        ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll))
    return false;
  text = buffer;
  return true;
}

void PlayModePanels::objectKeys(platform::GameObject& o) {
  std::string text;
  // setObject takes the new value as JSON text: strings are quoted and escaped by jsonString,
  // flags and numbers written plain.
  if (typed("name", o.name(), text))
    mode_.setObject(o, ObjectKey::Name, platform::level::jsonString(text));
  bool active = o.activeSelf();
  if (ImGui::Checkbox("active", &active))
    mode_.setObject(o, ObjectKey::Active, active ? "true" : "false");
  ImGui::SameLine();
  if (ImGui::BeginCombo("tag", o.tag().c_str())) {
    keepRect();
    // Untagged is put in front by hand, so an object can be returned to it whatever the project's
    // list holds.
    std::vector<std::string> tags{"Untagged"};
    for (const std::string& t : mode_.scenes().folder().project().tags) tags.push_back(t);
    for (const std::string& t : tags)
      if (ImGui::Selectable(t.c_str(), t == o.tag()))
        mode_.setObject(o, ObjectKey::Tag, platform::level::jsonString(t));
    ImGui::EndCombo();
  }
  int layer = o.layer();
  if (ImGui::InputInt("layer", &layer, 1, 1, ImGuiInputTextFlags_EnterReturnsTrue))
    mode_.setObject(o, ObjectKey::Layer, std::to_string(layer));
  // All three numbers are sent even when one was typed: changing y of 1, 2, 3 to 5 sends 1, 5, 3.
  // The %.4g only shortens what is shown; numbers left alone are sent unrounded.
  const auto vector = [&](const char* label, ObjectKey key, Vec3 v) {
    // -0 (a turn's rounding) shows as 0.
    float f[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
    if (ImGui::InputFloat3(label, f, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue))
      mode_.setObject(o, key, vectorJson({f[0], f[1], f[2]}));
  };
  vector("position", ObjectKey::Position, o.localPosition());
  vector("rotation", ObjectKey::Rotation, o.localRotation().eulerAngles());
  vector("scale", ObjectKey::Scale, o.localScale());
}

void PlayModePanels::component(platform::Component& c, int place) {
  const platform::ClassInfo* cls = c.classInfo();
  if (!cls) return;
  // The component's position among its siblings, so that two of the same class do not share ids
  // and buffers.
  ImGui::PushID(place);
  const std::string header = cls->name + "##component";
  const bool open = ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
  ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
  bool enabled = c.enabled();
  if (ImGui::Checkbox("on", &enabled)) mode_.setEnabled(c, enabled);
  if (open) {
    // Each field is read live on every draw and written only when its widget reports a change. The
    // kind picks the widget, and every branch ends in JSON text for setField.
    for (const platform::FieldInfo& f : cls->fields) {
      const platform::Value v = f.get(static_cast<const platform::Component*>(&c));
      const char* name = f.name.c_str();
      std::string text;
      switch (f.type->kind) {
        case platform::TypeKind::Bool: {
          bool b = v.is<bool>() && v.as<bool>();
          if (ImGui::Checkbox(name, &b)) mode_.setField(c, f, b ? "true" : "false");
          break;
        }
        case platform::TypeKind::Enum: {
          const std::string now = v.is<std::string>() ? v.as<std::string>() : v.toString();
          if (ImGui::BeginCombo(name, now.c_str())) {
            keepRect();
            for (const std::string& e : f.type->enumNames)
              if (ImGui::Selectable(e.c_str(), e == now))
                mode_.setField(c, f, platform::level::jsonString(e));
            ImGui::EndCombo();
          }
          break;
        }
        case platform::TypeKind::Float: {
          float x = static_cast<float>(v.asNumber());
          if (ImGui::InputFloat(name, &x, 0, 0, "%.6g", ImGuiInputTextFlags_EnterReturnsTrue))
            mode_.setField(c, f, platform::level::floatJson(x));
          break;
        }
        case platform::TypeKind::Int: {
          int x = static_cast<int>(v.asInt());
          if (ImGui::InputInt(name, &x, 1, 10, ImGuiInputTextFlags_EnterReturnsTrue))
            mode_.setField(c, f, std::to_string(x));
          break;
        }
        case platform::TypeKind::Vec3: {
          // A value that does not hold a Vec3 is shown as zeros and not read as one.
          const Vec3 p = v.is<Vec3>() ? v.as<Vec3>() : Vec3{};
          float x[3] = {p.x, p.y, p.z};
          if (ImGui::InputFloat3(name, x, "%.4g", ImGuiInputTextFlags_EnterReturnsTrue))
            mode_.setField(c, f, vectorJson({x[0], x[1], x[2]}));
          break;
        }
        case platform::TypeKind::String:
          if (typed(name, v.is<std::string>() ? v.as<std::string>() : "", text))
            mode_.setField(c, f, platform::level::jsonString(text));
          break;
        case platform::TypeKind::Object: {
          // A reference is shown and typed as the target's path. One that is unset, or whose
          // target is gone, shows as empty, and applying an empty text writes null.
          const platform::GameObject* target =
              v.is<platform::ObjectRef>() ? v.as<platform::ObjectRef>().get() : nullptr;
          if (typed(name, target ? target->path() : "", text))
            mode_.setField(c, f, text.empty() ? "null" : platform::level::jsonString(text));
          break;
        }
        default:
          // Colours, masks, references to components, arrays, records and events: typed as the
          // level file writes them.
          if (typed(name, platform::level::fieldJson(*f.type, v), text)) mode_.setField(c, f, text);
          break;
      }
    }
    // State has no widget to type into; its text is made anew on each draw, so it follows the
    // running game.
    for (const platform::FieldInfo& s : cls->state) {
      const std::string value =
          platform::script::valueText(*s.type, s.get(static_cast<const platform::Component*>(&c)));
      ImGui::TextColored(kDim, "%s  %s", s.name.c_str(), value.c_str());
    }
    for (const platform::OpInfo& op : cls->ops) {
      // The argument boxes share one hidden label, so the operation's name tells them apart.
      ImGui::PushID(op.name.c_str());
      const std::string label = op.name + platform::opSignature(op);
      if (op.params.empty()) {
        if (ImGui::Button(label.c_str())) mode_.call(c, op, {});
      } else {
        // Kept by class and operation, not by object: arguments typed for one component are still
        // there after selecting another object with the same class.
        std::string& args = arguments_[cls->name + "." + op.name];
        if (ImGui::Button(label.c_str())) mode_.call(c, op, words(args));
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1);
        // Enter in the box runs the operation just as the button does. Typing 3 "two words" passes
        // two arguments.
        if (ImGui::InputText("##arguments", &args, ImGuiInputTextFlags_EnterReturnsTrue))
          mode_.call(c, op, words(args));
      }
      ImGui::PopID();
    }
  }
  ImGui::PopID();
}

void PlayModePanels::inspector(float width, float top, float height) {
  ImGui::SetNextWindowPos({width - kInspectorWidth, top}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({kInspectorWidth, height}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoCollapse);
  scaleText();
  // Looked up afresh on each draw, so an object destroyed since it was selected gives null and the
  // hint below.
  platform::GameObject* o = mode_.selected().get();
  if (!o) {
    ImGui::TextColored(kDim, "Click an object in the view or the hierarchy.");
  } else {
    ImGui::TextUnformatted(o->path().c_str());
    LevelEdits* edits = mode_.edits();
    if (!edits || !edits->map().object(o->ref()))
      ImGui::TextColored(kDim, "Made while playing: edits are live only, not saved.");
    // A negative width leaves that many pixels free at the right edge, here for the labels.
    ImGui::PushItemWidth(-130);
    objectKeys(*o);
    int place = 0;
    for (const auto& c : o->components()) component(*c, place++);
    ImGui::PopItemWidth();
  }
  keepRect();
  ImGui::End();
}

// ---- the timeline ----

void PlayModePanels::timeline(float left, float width, float top, float height) {
  ImGui::SetNextWindowPos({left, top}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({width, height}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Timeline", nullptr, ImGuiWindowFlags_NoCollapse);
  scaleText();
  TimelineLog& log = mode_.timeline();
  ImGui::SetNextItemWidth(220);
  ImGui::InputTextWithHint("##filter", "filter: words every line must hold", &filter_);
  // Called on every draw; an unchanged filter returns at once, so the log is searched again only
  // after typing.
  log.setFilter(filter_);
  ImGui::SameLine();
  ImGui::TextColored(kDim, "%zu of %zu lines", log.shownCount(), log.size());
  ImGui::SameLine();
  // An emptied box gets the suggested name back on the next draw, so the button does not pass an
  // empty one.
  if (recordFile_.empty()) recordFile_ = mode_.recordButtonFile().string();
  if (ImGui::Button("Save input as script")) mode_.writeRecording(recordFile_);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  ImGui::InputText("##record file", &recordFile_);
  if (const auto from = mode_.recorder().inexactFrom())
    ImGui::TextColored(kRefused, "The recording replays exactly up to frame %llu only.",
                       static_cast<unsigned long long>(*from));
  ImGui::BeginChild("##lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(log.shownCount()));
  // Only lines in view are formatted, which keeps a log of many thousands cheap to draw.
  while (clipper.Step())
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
      ImGui::TextUnformatted(app::Timeline::format(log.shown(static_cast<std::size_t>(i))).c_str());
  // Stays with the newest line while it is scrolled to the bottom.
  if (followTimeline_) ImGui::SetScrollHereY(1.0f);
  // Within a pixel of the end counts as the bottom. Scrolling up therefore stops the following and
  // scrolling back down resumes it; the answer is used on the next draw.
  followTimeline_ = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1;
  ImGui::EndChild();
  keepRect();
  ImGui::End();
}

// ---- over the view ----

void PlayModePanels::gizmo() {
  const auto origin = mode_.gizmoOrigin();
  if (!origin || !mode_.panelsShown()) return;
  const GizmoView& view = mode_.view();
  const Mat4 vp = view.viewProjection();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  // Gives no point when a position cannot be placed in the window, so each result is tested before
  // use.
  const auto at = [&](const Vec3& p) { return toWindow(vp, p, view.width, view.height); };
  const auto centre = at(*origin);
  if (!centre) return;
  const float length = gizmoLength(view, *origin);
  // Empty when no handle is hot, and an empty optional equals no axis number.
  const auto hot = mode_.hotHandle();
  for (int axis = 0; axis < 3; ++axis) {
    const ImU32 colour = axisColour(axis, hot == axis);
    const float thickness = hot == axis ? 4.0f : 2.5f;
    if (mode_.gizmoMode == GizmoMode::Move) {
      const auto tip = at(*origin + gizmoAxis(axis) * length);
      if (!tip) continue;
      list.AddLine({centre->x, centre->y}, {tip->x, tip->y}, colour, thickness);
      list.AddCircleFilled({tip->x, tip->y}, 5, colour);
    } else {
      const Vec3 a = gizmoAxis(axis);
      // The cross product needs a direction not parallel to the axis, or it is zero and cannot be
      // normalised. Up serves unless the axis itself is close to vertical.
      const Vec3 reference = std::fabs(a.y) > 0.9f ? Vec3::forward() : Vec3::up();
      const Vec3 first = platform::normalized(platform::cross(a, reference));
      // A quarter turn about the axis gives the second direction of the circle's plane, at right
      // angles to the first and of the same length.
      const Vec3 second = Quat::angleAxis(90, a) * first;
      constexpr int kSteps = 48;
      std::optional<Vec2> last;
      // Runs to kSteps inclusive: 49 points make 48 segments of 7.5 degrees, and the last point
      // falls on the first to close the circle.
      for (int i = 0; i <= kSteps; ++i) {
        const float t = 2 * platform::kPi * static_cast<float>(i) / kSteps;
        const auto p = at(*origin + (first * std::cos(t) + second * std::sin(t)) * length);
        if (p && last) list.AddLine({last->x, last->y}, {p->x, p->y}, colour, thickness);
        // Stored even when empty, so no line is drawn across a stretch of the circle that has no
        // window position.
        last = p;
      }
    }
  }
  list.AddCircle({centre->x, centre->y}, 4, IM_COL32(255, 255, 255, 255), 12, 2);
}

}  // namespace front
