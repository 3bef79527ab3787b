#pragma once
// What the game's classes ask of a player, by class name: the bot's knowledge of the rules,
// as a player learns them from playing. A class the table does not name means nothing to
// the bot, except that a trigger-driven one is worth walking into when nothing else leads
// on.

#include <string_view>

namespace bot {

enum class Role {
  None,
  Pickup,       // stand in its volume holding the button
  Exit,         // a completion trigger: reach it and press what it needs
  AutoExit,     // ends the level by itself once active
  NextMission,  // a next-mission screen: freezes the level behind its buttons
  Failure,      // the mission-failed screen
  LookScript,   // takes the tagged items the view rests on while "Use" is held
  KillCounter,  // done when no active object bears its tag
  LeaveZone,    // counts down while the player is outside, after having been inside
  StayZone,     // counts down while the player is inside; done at zero
  Trigger,      // a scene or text trigger: switches objects when walked into
  TagTrigger,   // a trigger fired by the tags it names: the player's, or an ally's (a plate)
  MoveTrigger,  // leads a guide on while the player stands in it
};

// What to hold while in the volume.
enum class Press { None, Use, Fire };

struct ClassRole {
  std::string_view className;
  Role role = Role::None;
  Press press = Press::None;
  std::string_view tag;  // the tag a look script takes or a kill counter waits on
};

// The row for a class; a row with Role::None for a class the table lacks.
const ClassRole& roleOf(std::string_view className);

}  // namespace bot
