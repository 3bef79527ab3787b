#include "platform/script/script_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/event.h"
#include "platform/core/game_object.h"

namespace platform::script {

ScriptPlayer::ScriptPlayer(Engine& engine, Script script, double fps, ScreenHooks hooks)
    : engine_(engine),
      script_(std::move(script)),
      fps_(fps),
      hooks_(std::move(hooks)),
      input_(std::make_shared<ScriptedInput>()) {
  engine_.input().setSource(input_);
  order_.resize(script_.steps.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    return stepFrame(script_.steps[a], fps_) < stepFrame(script_.steps[b], fps_);
  });
}

std::int64_t ScriptPlayer::lastStepFrame() const {
  std::int64_t last = 0;
  for (const Step& s : script_.steps)
    if (!s.atEnd) last = std::max(last, stepFrame(s, fps_));
  return last;
}

bool ScriptPlayer::hasEndSteps() const {
  for (const Step& s : script_.steps)
    if (s.atEnd) return true;
  return false;
}

std::size_t ScriptPlayer::expectationsLeft() const {
  std::size_t n = 0;
  for (std::size_t i = next_; i < order_.size(); ++i)
    n += script_.steps[order_[i]].kind >= StepKind::ExpectActive && !script_.steps[order_[i]].atEnd;
  return n;
}

GameObject* ScriptPlayer::object(const std::string& path, std::string* found) const {
  GameObject* o = engine_.findPath(path);
  if (!o) *found = "no object at " + path;
  return o;
}

namespace {
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

bool ScriptPlayer::run(const Step& s, const std::function<void(const std::string&)>& say,
                       std::string* found) {
  const auto& w = s.words;
  switch (s.kind) {
    case StepKind::Press:
      input_->press(w[0]);
      return true;
    case StepKind::Release:
      input_->release(w[0]);
      return true;
    case StepKind::Tap:
      input_->tapKey(w[0]);
      return true;
    case StepKind::Axis:
      input_->setAxis(w[0], s.number);
      return true;
    case StepKind::ClickAt:
      input_->click(s.number, s.number2);
      return true;
    case StepKind::Teleport:
    case StepKind::Move:
    case StepKind::Face:
    case StepKind::Activate:
    case StepKind::Deactivate:
    case StepKind::Destroy: {
      GameObject* o = object(w[0], found);
      if (!o) return false;
      if (s.kind == StepKind::Teleport) o->setPosition(s.vector);
      if (s.kind == StepKind::Move) o->translate(s.vector);
      if (s.kind == StepKind::Activate) o->setActive(true);
      if (s.kind == StepKind::Deactivate) o->setActive(false);
      if (s.kind == StepKind::Destroy) engine_.destroy(*o);
      if (s.kind == StepKind::Face) {
        GameObject* target = object(w[1], found);
        if (!target) return false;
        o->lookAt(target->position());
      }
      return true;
    }
    case StepKind::ClickGui:
      if (!hooks_.clickGui) return *found = "this run has no GUI", false;
      return hooks_.clickGui(w[0], found);
    case StepKind::ClickUi:
      if (!hooks_.clickUi) return *found = "this run has no UI", false;
      return hooks_.clickUi(w[0], found);
    case StepKind::Slider:
      if (!hooks_.setSlider) return *found = "this run has no UI", false;
      return hooks_.setSlider(w[0], s.number, found);
    case StepKind::Screen: {
      if (!hooks_.describeScreen) return true;
      std::istringstream lines(hooks_.describeScreen());
      for (std::string l; std::getline(lines, l);) say("screen " + l);
      return true;
    }
    case StepKind::Stop:
      return true;
    case StepKind::AcceptConsent:
      if (!hooks_.acceptConsent) return *found = "this run has no consent dialog", false;
      return hooks_.acceptConsent(found);
    case StepKind::Call: {
      GameObject* o = object(w[0], found);
      if (!o) return false;
      Component* c = o->getComponent(w[1]);
      if (!c) return *found = o->path() + " has no " + w[1], false;
      if (!c->classInfo() || !c->classInfo()->op(w[2]))
        return *found = w[1] + " has no operation " + w[2], false;
      // The argument reaches the operation as a level file's binding argument would.
      EditorEvent call;
      call.add(EventBinding{o->ref(), w[1], w[2], w.size() > 3 ? w[3] : "", w.size() > 3});
      call.invoke();
      return true;
    }
    case StepKind::SetPref:
      if (w[1].find_first_of(".eE") != std::string::npos)
        engine_.prefs().setFloat(w[0], static_cast<float>(std::strtod(w[1].c_str(), nullptr)));
      else
        engine_.prefs().setInt(w[0], static_cast<int>(std::strtol(w[1].c_str(), nullptr, 10)));
      return true;
    case StepKind::ExpectGui: {
      if (!hooks_.guiTexts) return *found = "this run has no GUI", false;
      const auto texts = hooks_.guiTexts();
      for (const auto& t : texts)
        if (t == w[0]) return true;
      std::string shown;
      for (const auto& t : texts)
        if (!t.empty()) shown += (shown.empty() ? "" : ", ") + inQuotes(t);
      *found = shown.empty() ? "no GUI text" : "GUI texts " + shown;
      return false;
    }
    case StepKind::ExpectMissing:
      if (GameObject* o = engine_.findPath(w[0]); o && !o->destroyPending()) {
        *found = o->activeInHierarchy() ? "an active object" : "an inactive object";
        return false;
      }
      return true;
    case StepKind::ExpectInteractable:
    case StepKind::ExpectLocked: {
      if (!hooks_.uiInteractable) return *found = "this run has no UI", false;
      const auto usable = hooks_.uiInteractable(w[0]);
      if (!usable) return *found = "no UI button or slider at " + w[0], false;
      if (*usable == (s.kind == StepKind::ExpectInteractable)) return true;
      *found = *usable ? "interactable" : "locked";
      return false;
    }
    case StepKind::ExpectActive:
    case StepKind::ExpectInactive: {
      GameObject* o = object(w[0], found);
      if (!o) return false;
      const bool want = s.kind == StepKind::ExpectActive;
      if (o->activeInHierarchy() == want) return true;
      *found = o->activeInHierarchy() ? "active" : "inactive";
      return false;
    }
    case StepKind::ExpectLog: {
      const auto& lines = engine_.log().lines();
      for (const auto& l : lines)
        if (l.text.find(w[0]) != std::string::npos) return true;
      *found = lines.empty() ? "no log lines" : "last log line " + inQuotes(lines.back().text);
      return false;
    }
    case StepKind::ExpectScene:
      if (engine_.sceneName() == w[0]) return true;
      *found = "scene " + inQuotes(engine_.sceneName());
      return false;
    case StepKind::ExpectPref: {
      const std::string& key = w[0];
      if (!engine_.prefs().hasKey(key)) return *found = "no value under " + inQuotes(key), false;
      const double want = std::strtod(w[1].c_str(), nullptr);
      const bool isFloat = w[1].find_first_of(".eE") != std::string::npos;
      if (isFloat) {
        const float got = engine_.prefs().getFloat(key, NAN);
        if (std::fabs(static_cast<double>(got) - want) <= 1e-6 * std::max(1.0, std::fabs(want)))
          return true;
        *found = std::isnan(got) ? "an integer " + std::to_string(engine_.prefs().getInt(key, 0))
                                 : "the float " + std::to_string(got);
        return false;
      }
      constexpr int kMissing = -2147483647 - 1;
      const int got = engine_.prefs().getInt(key, kMissing);
      if (got != kMissing && static_cast<double>(got) == want) return true;
      *found = got == kMissing ? "a float " + std::to_string(engine_.prefs().getFloat(key, 0))
                               : "the integer " + std::to_string(got);
      return false;
    }
    case StepKind::ExpectText: {
      if (!hooks_.uiText) return *found = "this run has no UI", false;
      auto text = hooks_.uiText(w[0]);
      if (!text) return *found = "no UI text at " + w[0], false;
      if (*text == w[1]) return true;
      *found = inQuotes(*text);
      return false;
    }
  }
  return true;
}

ScriptPlayer::Outcome ScriptPlayer::finish(const std::function<void(const std::string&)>& say) {
  while (next_ < order_.size() && !script_.steps[order_[next_]].atEnd) ++next_;
  return beforeFrame(INT64_MAX, say);
}

ScriptPlayer::Outcome ScriptPlayer::beforeFrame(
    std::int64_t framesRun, const std::function<void(const std::string&)>& say) {
  while (next_ < order_.size()) {
    const Step& s = script_.steps[order_[next_]];
    if (stepFrame(s, fps_) > framesRun || (s.atEnd && framesRun != INT64_MAX)) break;
    ++next_;
    say("script " + s.source.substr(s.source.find_first_not_of(" \t")));
    std::string found;
    if (!run(s, say, &found)) {
      failure_ = script_.file + ":" + std::to_string(s.line) + ": " +
                 s.source.substr(s.source.find_first_not_of(" \t")) + ": " +
                 (found.empty() ? "failed" : "found " + found);
      return Outcome::Failed;
    }
    if (s.kind == StepKind::Stop) return Outcome::Stop;
  }
  return Outcome::Continue;
}

}  // namespace platform::script
