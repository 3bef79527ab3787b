/*
 * Decides the next press from a snapshot of the screen and keeps no state: what was played and
 * what was refused come in with each call. chooseMenuClick tries the terms dialog first, then
 * level entries found through sceneEntry, and falls back on labels only when the screen has no
 * level entry. Frozen levels go straight to the label search.
 */
#include "bot/menu_choice.h"

#include <algorithm>
#include <iterator>

namespace bot {
namespace {

// Labels that lead on, most wanted first.
constexpr const char* kMenuForward[] = {"next mission", "next level", "next",
                                        "play",         "start",      "continue"};
constexpr const char* kFrozenForward[] = {"next mission", "next level", "next",
                                          "continue",     "resume",     "return"};

// Refusal goes by buttonKey, so a button with the same label at another object path stays
// pressable.
bool pressable(const ScreenButton& b, const std::set<std::string>& refused) {
  return b.interactable && b.clickPoint && refused.count(buttonKey(b)) == 0;
}

template <std::size_t N>
MenuChoice forward(const Screen& screen, const char* const (&labels)[N],
                   const std::set<std::string>& refused) {
  // The labels are the outer loop, so their order beats the order on screen: with "play" first on
  // the screen and "next" second, kMenuForward still picks "next".
  for (const char* wanted : labels)
    for (const ScreenButton& b : screen.buttons)
      if (pressable(b, refused) && normalizedLabel(b.label) == wanted)
        return {MenuChoice::Kind::Click, b, {}};
  return {};
}

}  // namespace

std::string buttonKey(const ScreenButton& button) {
  return normalizedLabel(button.label) + "@" + button.objectPath;
}

std::string sceneEntry(const ScreenButton& button, const std::vector<std::string>& buildList) {
  const auto inBuild = [&](const std::string& s) {
    return std::find(buildList.begin(), buildList.end(), s) != buildList.end();
  };
  if (button.kind == ScreenButton::Kind::Gui) return inBuild(button.label) ? button.label : "";
  for (const platform::EventBinding& b : button.bindings)
    if (b.hasArgument && inBuild(b.argument)) return b.argument;
  return "";
}

MenuChoice chooseMenuClick(const Screen& screen, const std::vector<std::string>& buildList,
                           const std::set<std::string>& played,
                           const std::set<std::string>& refused) {
  if (screen.termsDialogOpen) return {MenuChoice::Kind::AcceptTerms, {}, {}};
  bool anyEntry = false;
  for (const ScreenButton& b : screen.buttons) {
    const std::string scene = sceneEntry(b, buildList);
    if (scene.empty()) continue;
    // Set before the pressable test, so a list whose entries are all locked, refused or played
    // ends as CampaignOver and never reaches the label search.
    anyEntry = true;
    if (pressable(b, refused) && played.count(scene) == 0)
      return {MenuChoice::Kind::Click, b, scene};
  }
  if (anyEntry) return {MenuChoice::Kind::CampaignOver, {}, {}};
  return forward(screen, kMenuForward, refused);
}

MenuChoice chooseFrozenLevelClick(const Screen& screen, const std::set<std::string>& refused) {
  return forward(screen, kFrozenForward, refused);
}

}  // namespace bot
