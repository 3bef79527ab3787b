#pragma once
// Which button a player presses on a screen outside play: the terms dialog is accepted, a
// list of levels is answered with the first open level not played yet in this run, and
// otherwise the button that leads on ("Next Mission", "Next", "Play", "Resume"...). A list
// whose open levels have all been played ends the campaign.

#include <set>
#include <string>
#include <vector>

#include "bot/screen.h"

namespace bot {

struct MenuChoice {
  enum class Kind {
    Wait,          // nothing to press yet (a loading picture, an advert)
    AcceptTerms,   // the terms dialog is up
    Click,         // press `button`
    CampaignOver,  // a level list whose open levels have all been played
  } kind = Kind::Wait;
  ScreenButton button;
  std::string scene;  // for a level entry: the scene it opens
};

// The scene a button opens, when the level data says so: the argument of a bound operation
// that names a scene of the build list (a level-select button), or, for an immediate-mode
// list entry, the label itself. Empty for any other button.
std::string sceneEntry(const ScreenButton& button, const std::vector<std::string>& buildList);

// A screen of the menus. `played`: scenes entered as levels so far; `refused`: buttons
// (by normalizedLabel + object path) pressed before without anything happening.
MenuChoice chooseMenuClick(const Screen& screen, const std::vector<std::string>& buildList,
                           const std::set<std::string>& played,
                           const std::set<std::string>& refused);

// A screen over a level whose game time stands still (paused, a next-mission screen): the
// button that goes on playing or on to the next level; Wait when there is none.
MenuChoice chooseFrozenLevelClick(const Screen& screen, const std::set<std::string>& refused);

// How `refused` names a button.
std::string buttonKey(const ScreenButton& button);

}  // namespace bot
