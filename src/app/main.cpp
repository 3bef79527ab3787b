// The `missions` command: headless runs of the game on the fixed frame clock, and the level
// designer's tools.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/autoplay_command.h"
#include "app/platform_setup.h"
#include "app/run_command.h"
#include "app/tool_commands.h"
#include "platform/core/engine.h"

namespace {

// The store's file: the option, else $MISSIONS_PREFS; empty means a fresh in-memory store,
// so that headless runs repeat exactly.
std::string preferenceFile(const std::string& option) {
  // An empty option counts as not given, so --prefs "" still falls back to the environment.
  if (!option.empty()) return option;
  const char* env = std::getenv("MISSIONS_PREFS");
  // getenv() gives null for an unset variable, and a std::string must not be built from null.
  return env ? env : "";
}

// Built navigation meshes: $XDG_CACHE_HOME/missions/navmesh (absolute only), else
// $HOME/.cache/missions/navmesh; without either they stay in memory.
std::string defaultNavCache() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative or empty value is passed over and HOME is tried next: with XDG_CACHE_HOME=cache and
  // HOME=/home/u the result is /home/u/.cache/missions/navmesh.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/missions/navmesh";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/missions/navmesh";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  // The one registry of the process, filled before any command runs; check and components are
  // handed it directly.
  auto& registry = platform::ClassRegistry::instance();
  app::registerAllClasses(registry);
  CLI::App cli{"missions: headless runs, level checks and tools for the mission game"};
  // Exactly one subcommand must be given; with none, parsing fails and prints why.
  cli.require_subcommand(1);

  std::string prefs;
  // The same variable is bound here and in run and autoplay, so the option may stand before or
  // after the subcommand's name.
  cli.add_option("--prefs", prefs,
                 "Preference file (default: $MISSIONS_PREFS, else a fresh in-memory store)");

  app::RunOptions run;
  double seconds = 0;
  std::int64_t frames = 0;
  // Taken as text and split only after parsing, since width and height go into two separate
  // options.
  std::string screen = "1280x720";
  CLI::App* runCmd =
      cli.add_subcommand("run", "Run a content folder headless and print its timeline");
  runCmd->add_option("--content", run.content, "Content folder")->capture_default_str();
  runCmd->add_option("--scene", run.scene, "First scene (default: the first of the build list)");
  runCmd->add_option("--script", run.script, "Input script");
  auto* secondsOpt = runCmd->add_option("--seconds", seconds, "Run this many seconds of run time")
                         ->check(CLI::Range(0.0, 1e7));
  // The upper limit is 2^40, or 1,099,511,627,776 frames. The shift is done in 64 bits because a
  // 32-bit int could not hold it.
  auto* framesOpt = runCmd->add_option("--frames", frames, "Run this many frames")
                        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 40));
  // Giving both lengths is a parse error, so no rule is needed for which one wins.
  secondsOpt->excludes(framesOpt);
  runCmd->add_option("--fps", run.fps, "Frames per second of the fixed frame clock")
      ->check(CLI::Range(1.0, 1000.0))
      ->capture_default_str();
  runCmd->add_option("--seed", run.seed, "Random seed")->capture_default_str();
  runCmd->add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
  runCmd->add_option("--prefs", prefs, "Preference file");
  // Must be set before the option is added: capture_default_str() takes the value for the help
  // text at that moment.
  run.navCache = defaultNavCache();
  runCmd
      ->add_option("--nav-cache", run.navCache,
                   "Folder for built navigation meshes (\"\": memory only)")
      ->capture_default_str();
  runCmd->add_option("--audio-out", run.audioOut,
                     "Render the run's sound offline, on the frame clock, to this 16-bit 48 kHz "
                     "stereo WAV file");
  // Empty stands for "not given"; the check lets only yes or no in, so an empty value cannot come
  // from the command line.
  std::string adsAvailable;
  runCmd->add_option("--ads-available", adsAvailable, "Ads stand-in: every request filled or none")
      ->check(CLI::IsMember({"yes", "no"}));
  // These starting values never reach the run by themselves: they are copied into its options only
  // when the matching option was given.
  float adsFillRate = 1, adsVideoSeconds = 30;
  auto* adsFillOpt =
      runCmd->add_option("--ads-fill-rate", adsFillRate, "Ads stand-in: chance of a fill, 0 to 1")
          ->check(CLI::Range(0.0, 1.0));
  auto* adsVideoOpt = runCmd
                          ->add_option("--ads-video-seconds", adsVideoSeconds,
                                       "Ads stand-in: length of a rewarded video in seconds")
                          ->check(CLI::Range(0.0, 3600.0));
  std::string adsCloseEarly;
  runCmd
      ->add_option("--ads-close-early", adsCloseEarly,
                   "Ads stand-in: the viewer closes rewarded videos early")
      ->check(CLI::IsMember({"yes", "no"}));

  std::string adsWhileShowing;
  runCmd
      ->add_option("--ads-while-showing", adsWhileShowing,
                   "Ads stand-in: a request while another ad is on screen waits for it (queue) "
                   "or is refused")
      ->check(CLI::IsMember({"queue", "refuse"}));

  // Has run options of its own, so nothing set for run leaks into autoplay. Those without an
  // autoplay option, such as the screen size and the ads settings, keep their RunOptions defaults.
  app::AutoplayCommandOptions autoplay;
  CLI::App* autoplayCmd = cli.add_subcommand(
      "autoplay",
      "Let the bot play a content folder headless, by input alone, and report every level");
  autoplayCmd->add_option("--content", autoplay.run.content, "Content folder")
      ->capture_default_str();
  autoplayCmd->add_option("--scene", autoplay.run.scene,
                          "First scene (default: the first of the build list)");
  autoplayCmd->add_option("--seed", autoplay.run.seed, "Random seed")->capture_default_str();
  autoplayCmd->add_option("--prefs", prefs, "Preference file");
  autoplayCmd
      ->add_option("--level-seconds", autoplay.levelSeconds,
                   "Game time allowed per level before the bot counts as stuck")
      ->check(CLI::Range(1.0, 86400.0))
      ->capture_default_str();
  autoplayCmd->add_flag("--explain", autoplay.explain, "Write the bot's decisions on the timeline");
  // As for run, set ahead of the option so that the help shows the real folder.
  autoplay.run.navCache = defaultNavCache();
  autoplayCmd
      ->add_option("--nav-cache", autoplay.run.navCache,
                   "Folder for built navigation meshes (\"\": memory only)")
      ->capture_default_str();

  std::string checkDir = "content";
  CLI::App* checkCmd = cli.add_subcommand("check", "Check every scene of a content folder");
  checkCmd->add_option("--content", checkDir, "Content folder")->capture_default_str();

  CLI::App* componentsCmd = cli.add_subcommand(
      "components", "List every registered class with its fields and operations");

  // The macro returns from main on a parse error and also after --help, so the code below sees
  // only arguments that passed the checks above.
  CLI11_PARSE(cli, argc, argv);
  if (runCmd->parsed()) {
    // The one option whose form is checked here and not by the parser, hence the message and the
    // status 2.
    if (!app::parseScreenSize(screen, run.screenWidth, run.screenHeight)) {
      std::cerr << "missions: --screen expects WIDTHxHEIGHT (like 1280x720), found \"" << screen
                << "\"\n";
      return 2;
    }
    // Tests whether the option was given, not its value: --seconds 0 is passed on as a length of
    // zero, while leaving it out keeps the default in RunOptions.
    if (secondsOpt->count()) run.seconds = seconds;
    if (framesOpt->count()) run.frames = frames;
    run.prefs = preferenceFile(prefs);
    // Overrides the ads default only when given; the value is then yes or no, so anything but yes
    // means no.
    if (!adsAvailable.empty()) run.ads.available = adsAvailable == "yes";
    if (!adsCloseEarly.empty()) run.ads.closeEarly = adsCloseEarly == "yes";
    if (!adsWhileShowing.empty())
      run.ads.whileShowing =
          adsWhileShowing == "queue" ? platform::AdsOverlap::Queue : platform::AdsOverlap::Refuse;
    if (adsFillOpt->count()) run.ads.fillRate = adsFillRate;
    if (adsVideoOpt->count()) run.ads.videoSeconds = adsVideoSeconds;
    return app::runContent(run, std::cout, std::cerr);
  }
  if (autoplayCmd->parsed()) {
    // Resolved after parsing, because the option may have been given on either level.
    autoplay.run.prefs = preferenceFile(prefs);
    return app::autoplayContent(autoplay, std::cout, std::cerr);
  }
  if (checkCmd->parsed()) return app::checkContentFolder(checkDir, registry, std::cout, std::cerr);
  // Needs no content folder or engine, only the registry filled at the top.
  if (componentsCmd->parsed()) {
    app::listComponents(registry, std::cout);
    return 0;
  }
  return 0;
}
