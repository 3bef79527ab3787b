// What the bot presses on the screens outside play and over a frozen level, by screens
// built by hand: the terms first, then the first open level not played yet, then the
// button that leads on, and the campaign's end when a list has nothing left.

#include "bot/menu_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace bot {
namespace {

// The scene names handed to chooseMenuClick. "Forest" and "Castle" are among them while "Return"
// is not, which is what tells levels from other entries in the immediate-mode list.
const std::vector<std::string> kBuild = {"level0",  "MenuLevel",    "level1", "level2",
                                         "level16", "CampaignMenu", "Forest", "Castle"};

// A button with `opens` set carries a LevelSelect binding with that scene as its argument, as an
// entry of a level list does; without it the button has no binding and only its label says what it
// is for. The path is built from the label, so the refused key for ui("Play") is
// "play@/Canvas/Play".
ScreenButton ui(const std::string& label, bool interactable = true, std::string opens = {}) {
  ScreenButton b;
  b.kind = ScreenButton::Kind::Ui;
  b.label = label;
  b.objectPath = "/Canvas/" + label;
  b.interactable = interactable;
  b.clickPoint = platform::Vec3{10, 10, 0};
  if (!opens.empty())
    b.bindings.push_back({{}, "LevelManagerUnlocked", "LevelSelect", opens, true});
  return b;
}

// These buttons have no bindings and all share the path "/Menu", so the label alone tells one from
// another.
ScreenButton gui(const std::string& label) {
  ScreenButton b;
  b.kind = ScreenButton::Kind::Gui;
  b.label = label;
  b.objectPath = "/Menu";
  b.clickPoint = platform::Vec3{10, 10, 0};
  return b;
}

// Takes a copy and removes its click point, which stands for a button that has no free spot to
// press.
ScreenButton hidden(ScreenButton b) {
  b.clickPoint.reset();
  return b;
}

// One screen and the choice expected for it. Entries of `refused` are the label in lower case, an
// "@" and the object's path. `pressed` and `scene` are empty where no button, or no level, is
// expected.
struct Case {
  const char* name;
  std::vector<ScreenButton> buttons;
  bool terms;
  std::set<std::string> played;
  std::set<std::string> refused;
  MenuChoice::Kind kind;
  std::string pressed;  // label
  std::string scene;
};

TEST(MenuChoice, TermsThenTheNextOpenLevelThenTheWayOn) {
  // The level lists build on each other: with nothing played "Level 1" is chosen; once it is
  // played, "Level 2" is still locked and "Level 16" comes next; without "Level 16" the campaign
  // is over, although "Start the story" could still be pressed. The refused case has two buttons
  // that lead on, so that "Continue" is left when "Play" is ruled out.
  const Case cases[] = {
      {"terms before anything", {ui("Play")}, true, {}, {}, MenuChoice::Kind::AcceptTerms, "", ""},
      {"main menu: play, not the demo levels nor quitting",
       {ui("Quit"), ui("Levels"), ui("Privacy Policy"), ui("Play")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Play",
       ""},
      {"level list: the first open level",
       {ui("Level 1", true, "level1"), ui("Level 2", false, "level2"),
        ui("Level 16", true, "level16"), ui("Start the story")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Level 1",
       "level1"},
      {"level list: played levels are passed over, locked ones too",
       {ui("Level 1", true, "level1"), ui("Level 2", false, "level2"),
        ui("Level 16", true, "level16")},
       false,
       {"level1"},
       {},
       MenuChoice::Kind::Click,
       "Level 16",
       "level16"},
      {"level list with everything open played: the campaign is over",
       {ui("Level 1", true, "level1"), ui("Level 2", false, "level2"), ui("Start the story")},
       false,
       {"level1"},
       {},
       MenuChoice::Kind::CampaignOver,
       "",
       ""},
      {"immediate-mode list: entries are scene names",
       {gui("Forest"), gui("Castle"), gui("Return")},
       false,
       {"Forest"},
       {},
       MenuChoice::Kind::Click,
       "Castle",
       "Castle"},
      {"a slide show leads on with Next",
       {gui("Next")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Next",
       ""},
      {"labels compare without case and outer spaces",
       {ui(" next mission ")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       " next mission ",
       ""},
      {"a button covered everywhere cannot be pressed",
       {hidden(ui("Play"))},
       false,
       {},
       {},
       MenuChoice::Kind::Wait,
       "",
       ""},
      {"a refused button is passed over",
       {ui("Play"), ui("Continue")},
       false,
       {},
       {"play@/Canvas/Play"},
       MenuChoice::Kind::Click,
       "Continue",
       ""},
      {"a loading picture: nothing to press", {}, false, {}, {}, MenuChoice::Kind::Wait, "", ""},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.buttons = c.buttons;
    screen.termsDialogOpen = c.terms;
    // Where no press is expected the choice must carry a default button, whose empty label matches
    // the empty `pressed`. The case name is added to each check because all cases share these
    // lines.
    const MenuChoice choice = chooseMenuClick(screen, kBuild, c.played, c.refused);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    EXPECT_EQ(choice.button.label, c.pressed) << c.name;
    EXPECT_EQ(choice.scene, c.scene) << c.name;
  }
}

TEST(MenuChoice, OverAFrozenLevelOnlyWhatGoesOnIsPressed) {
  // Only the buttons, the refused set, the kind and the label count here; the terms, played and
  // scene fields are filled in just to complete the struct. "Return" is pressed in this test but
  // passed over in the menu list above, and "Play" the other way round, so the two functions need
  // separate word lists.
  const Case cases[] = {
      {"next-mission screen",
       {ui("Main Menu"), ui("Levels"), ui("Next Mission")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Next Mission",
       ""},
      {"pause panel",
       {ui("Pause"), ui("Replay"), ui("Level select"), ui("Main Menu"), ui("Resume")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Resume",
       ""},
      {"immediate-mode pause",
       {gui("Return"), gui("Main Menu")},
       false,
       {},
       {},
       MenuChoice::Kind::Click,
       "Return",
       ""},
      {"the failure screen has nothing that plays on",
       {ui("Replay"), ui("Main Menu")},
       false,
       {},
       {},
       MenuChoice::Kind::Wait,
       "",
       ""},
      {"never the pause button nor play",
       {ui("Pause"), ui("Play")},
       false,
       {},
       {},
       MenuChoice::Kind::Wait,
       "",
       ""},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.buttons = c.buttons;
    // No build list and no played levels are passed: over a frozen level the choice rests on the
    // screen and the refused buttons alone.
    const MenuChoice choice = chooseFrozenLevelClick(screen, c.refused);
    EXPECT_EQ(choice.kind, c.kind) << c.name;
    EXPECT_EQ(choice.button.label, c.pressed) << c.name;
  }
}

}  // namespace
}  // namespace bot
