#pragma once
// `missions run`: a headless run of a content folder on the fixed frame clock, driven by an
// optional input script, printing its timeline.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/services/ads.h"

namespace app {

// How the ads stand-in answers, over the project's "ads" settings.
struct AdsOverrides {
  std::optional<bool> available;  // every request filled, or none
  std::optional<float> fillRate;
  std::optional<float> videoSeconds;
  std::optional<bool> closeEarly;                    // the viewer closes rewarded videos early
  std::optional<platform::AdsOverlap> whileShowing;  // a request while another ad is on screen
};

struct RunOptions {
  std::string content = "content";
  std::string scene;  // empty: the first scene of the build list
  std::string script;
  std::optional<double> seconds;
  std::optional<std::int64_t> frames;
  double fps = 60;
  std::uint64_t seed = 1;
  std::string prefs;  // empty: an in-memory store
  int screenWidth = 1280, screenHeight = 720;
  std::string navCache;  // built navigation meshes; empty: kept in memory only
  AdsOverrides ads;
  std::string audioOut;  // a 16-bit 48 kHz stereo WAV of the run's sound; empty: none
};

// 0: the run ended normally; 1: a script expectation failed; 2: the content, the script or
// the options could not be used, or the sound file could not be written; 3: preference
// values could not be saved and are lost.
int runContent(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
