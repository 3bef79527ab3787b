// The `missions` command: headless runs of the game on the fixed frame clock.

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/demo_scene.h"
#include "app/timeline.h"
#include "game/register_game_classes.h"
#include "platform/core/engine.h"

namespace {

int runDemo(double fps, std::uint64_t seed, std::uint64_t maxFrames) {
  platform::EngineConfig config;
  config.seed = seed;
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
  CLI::App* demo = cli.add_subcommand("demo", "Run the built-in demo scene headless and print its timeline");
  demo->add_option("--fps", fps, "Frames per second of the fixed frame clock")->check(CLI::Range(1.0, 1000.0));
  demo->add_option("--seed", seed, "Random seed");
  demo->add_option("--frames", frames, "Stop after this many frames");

  CLI11_PARSE(cli, argc, argv);
  if (demo->parsed()) return runDemo(fps, seed, frames);
  return 0;
}
