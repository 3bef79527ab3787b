#include "app/platform_setup.h"

#include "game/register_game_classes.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/navigation.h"
#include "platform/ui/ui.h"

namespace app {

void registerAllClasses(platform::ClassRegistry& registry) {
  platform::registerUiClasses(registry);
  platform::registerAnimationClasses(registry);
  platform::registerAudioClasses(registry);
  platform::registerNavigationClasses(registry);
  game::registerGameClasses(registry);
}

PlatformSetup installPlatform(platform::Engine& engine, ScreenSize screen) {
  PlatformSetup setup;
  setup.engine = &engine;
  platform::installGui(engine, screen.width, screen.height);
  platform::installAnimation(engine);
  platform::installAudio(engine);
  platform::installNavigation(engine, "");
  return setup;
}

platform::script::ScreenHooks PlatformSetup::screenHooks() const {
  platform::Engine* e = engine;
  platform::script::ScreenHooks hooks;
  hooks.clickGui = [e](const std::string& text, platform::ScriptedInput&, std::string* error) {
    return platform::guiSystem(*e).clickGuiButton(text, error);
  };
  hooks.clickUi = [e](const std::string& path, std::string* error) {
    return platform::ui(*e).click(path, error);
  };
  hooks.setSlider = [e](const std::string& path, float value, std::string* error) {
    return platform::ui(*e).setSlider(path, value, error);
  };
  hooks.uiText = [e](const std::string& path) -> std::optional<std::string> {
    platform::GameObject* o = e->findPath(path);
    auto* text = o ? o->getComponent<platform::UiText>() : nullptr;
    if (!text) return std::nullopt;
    return text->text;
  };
  hooks.describeScreen = [e] { return platform::guiSystem(*e).describeScreen(); };
  return hooks;
}

std::unique_ptr<platform::PreferenceStore> openPreferenceFile(const std::string& file,
                                                              std::ostream& err) {
  return platform::PreferenceStore::open(
      file, [&err](const std::string& line) { err << "missions: " << line << '\n'; });
}

}  // namespace app
