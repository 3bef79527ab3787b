#pragma once
// Where the window draws the services that stand in front of the game, and where their
// buttons take a press: the consent dialog (its terms and privacy links and the accept
// button) and the ad on screen (its close button). Window pixels, sized for 1280x720 and
// scaled with the window's smaller side, centred.

#include "platform/core/math.h"

namespace front {

struct ConsentLayout {
  platform::Rect panel, terms, privacy, accept;
  static ConsentLayout forWindow(float width, float height);
};

struct AdLayout {
  platform::Rect panel, close;
  static AdLayout forWindow(float width, float height);
};

}  // namespace front
