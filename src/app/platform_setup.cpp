#include "app/platform_setup.h"

#include "game/register_game_classes.h"

namespace app {

void registerAllClasses(platform::ClassRegistry& registry) { game::registerGameClasses(registry); }

PlatformSetup installPlatform(platform::Engine& engine, ScreenSize /*screen*/) {
  PlatformSetup setup;
  setup.engine = &engine;
  return setup;
}

platform::script::ScreenHooks PlatformSetup::screenHooks() const { return {}; }

std::unique_ptr<platform::PreferenceStore> openPreferenceFile(const std::string& file,
                                                              std::ostream& err) {
  return platform::PreferenceStore::open(
      file, [&err](const std::string& line) { err << "missions: " << line << '\n'; });
}

}  // namespace app
