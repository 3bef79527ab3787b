#include "app/platform_setup.h"

#include "app/debug_view.h"
#include "game/register_game_classes.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui.h"

namespace app {

void registerAllClasses(platform::ClassRegistry& registry) {
  platform::registerUiClasses(registry);
  platform::registerAnimationClasses(registry);
  platform::registerAudioClasses(registry);
  platform::registerNavigationClasses(registry);
  platform::registerPhysicsClasses(registry);
  game::registerGameClasses(registry);
}

namespace {

// The navigation mesh stands on the scene's solid static colliders of the walkable layers.
platform::nav::NavGeometry walkableGeometry(platform::Engine& engine) {
  platform::nav::NavGeometry out;
  auto* physics = engine.system<platform::PhysicsSystem>();
  auto* navigation = engine.system<platform::NavigationSystem>();
  if (!physics) return out;
  const platform::NavMeshSettings* settings =
      navigation ? navigation->sceneSettingsComponent() : nullptr;
  const auto mask = static_cast<std::uint32_t>(settings ? settings->walkableLayers : -1);
  const platform::StaticGeometry g = physics->staticGeometry(mask);
  out.vertices.reserve(g.vertices.size() * 3);
  for (const platform::Vec3& v : g.vertices)
    out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
  out.triangles = g.indices;
  return out;
}

}  // namespace

PlatformSetup installPlatform(platform::Engine& engine, ScreenSize screen,
                              const std::string& navCache) {
  PlatformSetup setup;
  setup.engine = &engine;
  platform::installPhysics(engine);
  platform::installGui(engine, screen.width, screen.height);
  platform::installAnimation(engine);
  platform::installAudio(engine);
  platform::installNavigation(engine, navCache).setGeometryProvider(walkableGeometry);
  engine.addSystem(std::make_unique<DebugView>(engine));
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
