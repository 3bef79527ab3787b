// The `missions` command: headless runs of the game on the fixed frame clock.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/demo_scene.h"
#include "app/timeline.h"
#include "game/register_game_classes.h"
#include "platform/core/engine.h"

namespace {

// The store's file: the option, else MISSIONS_PREFS, else the user's data directory.
// Lines the store logs while opening (a bad file moved aside) go to the error stream.
std::unique_ptr<platform::PreferenceStore> openPrefs(const std::string& option) {
  const std::filesystem::path file =
      option.empty() ? platform::defaultPreferencePath(std::getenv) : std::filesystem::path(option);
  return platform::PreferenceStore::open(
      file, [](const std::string& line) { std::cerr << "missions: " << line << '\n'; });
}

int runDemo(double fps, std::uint64_t seed, std::uint64_t maxFrames, const std::string& prefs) {
  platform::EngineConfig config;
  config.seed = seed;
  config.prefs = openPrefs(prefs);
  platform::Engine engine(std::move(config));
  app::Timeline timeline(engine, std::cout);
  engine.setSceneSource(app::makeDemoScenes());
  std::string error;
  if (!engine.loadSceneNow("demo", &error)) {
    std::cerr << "missions: " << error << '\n';
    return 1;
  }
  for (std::uint64_t f = 0; f < maxFrames && !engine.application().quitRequested(); ++f)
    engine.runFrame(1.0 / fps);
  if (engine.application().quitRequested()) timeline.line("quit");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  game::registerGameClasses(platform::ClassRegistry::instance());
  CLI::App cli{"missions: headless runs, level checks and tools for the mission game"};
  cli.require_subcommand(1);

  double fps = 60;
  std::uint64_t seed = 1;
  std::uint64_t frames = 600;
  std::string prefs;
  cli.add_option("--prefs", prefs,
                 "Preference file (default: $MISSIONS_PREFS, else the user's data directory)");
  CLI::App* demo = cli.add_subcommand("demo", "Run the built-in demo scene headless and print its timeline");
  demo->add_option("--fps", fps, "Frames per second of the fixed frame clock")->check(CLI::Range(1.0, 1000.0));
  demo->add_option("--seed", seed, "Random seed");
  demo->add_option("--frames", frames, "Stop after this many frames");

  CLI11_PARSE(cli, argc, argv);
  if (demo->parsed()) return runDemo(fps, seed, frames, prefs);
  return 0;
}
