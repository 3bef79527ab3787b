#pragma once
// What every run of the game sets up in a fresh engine: the registered classes, the engine
// systems (physics, navigation, animation, audio, GUI) and the hooks scripts use to reach
// the screen.

#include <memory>
#include <ostream>
#include <string>

#include "app/run_command.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/script/script_player.h"
#include "platform/services/web_links.h"

namespace app {

// Registers every engine and game class, and the engine's own demo classes the content
// uses, with the registry. Safe to call again.
void registerAllClasses(platform::ClassRegistry& registry);

// What the navigation mesh stands on: the scene's solid static colliders on `layers`.
platform::nav::NavGeometry walkableGeometry(platform::Engine& engine, std::uint32_t layers);

struct ScreenSize {
  int width = 1280;
  int height = 720;
};

struct PlatformSetup {
  platform::Engine* engine = nullptr;
  platform::script::ScreenHooks screenHooks() const;
};

// Installs the engine systems and the platform services. The services read the project
// settings of the engine's content folder, when it has one:
//   "links": {"privacy": URL, "terms": URL, "moreGames": URL}  pages the game opens: web
//                                  addresses, or "pages/NAME.html" for content/pages/NAME.html
//   "allowedLinkHosts": ["example.org"]                       hosts those may point at
//   "ads": {"available", "fillRate", "videoSeconds", "interstitialSeconds", "closeEarly",
//           "closeAfterSeconds", "advertisers",
//           "whileShowing": "queue" | "refuse"}               the ads stand-in's answers
//   "physics": {"queriesHitTriggers": bool}                   rays and casts hit triggers
//                                                             (true unless set)
// `ads` overrides the "ads" settings. Web pages open as a log line ("Open web page: URL").
// `navCache`: the folder for built navigation meshes ("" keeps them in memory only).
// `browser` opens the pages that pass the link check; without one a page is a log line.
// "1280x720": both sides 1 to 16384 pixels; false for anything else.
bool parseScreenSize(const std::string& text, int& width, int& height);

PlatformSetup installPlatform(platform::Engine& engine, ScreenSize screen,
                              const std::string& navCache = "", const AdsOverrides& ads = {},
                              platform::Browser browser = {});

// Opens the preference file. Lines the store logs while opening (a bad file moved aside) wait
// for the engine that takes the store and go to its log; `err` is no longer written.
std::unique_ptr<platform::PreferenceStore> openPreferenceFile(const std::string& file,
                                                              std::ostream& err);

}  // namespace app
