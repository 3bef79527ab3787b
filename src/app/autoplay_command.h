#pragma once
// `missions autoplay`: the bot plays a content folder headless on the fixed frame clock, from
// the first scene (or the one named) through the menus and the levels, until the campaign
// has no level left to play, a level defeats it or leaves it stuck, or a level's time limit
// runs out. The timeline gets one line per level; a table of every level entered closes the
// output.

#include <ostream>

#include "app/run_command.h"

namespace app {

struct AutoplayCommandOptions {
  RunOptions run;             // content, scene, seed, prefs, screen, navigation cache
  double levelSeconds = 180;  // game time allowed per level
  bool explain = false;       // the bot's decisions on the timeline too
};

// 0: every level entered was completed and the campaign came to its end; 1: a level was
// lost, left the bot stuck or ran out of time, or a screen led nowhere; 2: the content or
// the options could not be used; 3: preference values could not be saved and are lost.
int autoplayContent(const AutoplayCommandOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
