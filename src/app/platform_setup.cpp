/*
 * Prepares an engine for a run: registers the classes content may name, installs the systems and
 * services, and hands scripts a set of hooks onto the screen. Project settings come from the
 * content folder behind the engine's scene source, are laid over the built-in defaults, and give
 * way to the caller's ad overrides. The hooks look up their objects and dialogs at the time they
 * are called, so they follow scene changes.
 */
#include "app/platform_setup.h"

#include "app/debug_view.h"
#include "app/demo_classes.h"
#include "game/register_game_classes.h"
#include "kit/look_controller.h"
#include "kit/player_motor.h"
#include "platform/animation/animation_system.h"
#include "platform/assets/model_renderer.h"
#include "platform/audio/audio_system.h"
#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/navigation/nav_geometry_shapes.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "platform/services/web_links.h"
#include "platform/ui/ui.h"

namespace app {

void registerAllClasses(platform::ClassRegistry& registry) {
  platform::registerCameraClass(registry);
  platform::registerUiClasses(registry);
  platform::registerAnimationClasses(registry);
  platform::registerAssetClasses(registry);
  platform::registerAudioClasses(registry);
  platform::registerNavigationClasses(registry);
  platform::registerPhysicsClasses(registry);
  game::registerGameClasses(registry);
  registerDemoClasses(registry);
}

// The physics system is looked up on each call, so the result reflects the colliders present at
// that moment. An engine without physics yields empty geometry rather than an error.
platform::nav::NavGeometry walkableGeometry(platform::Engine& engine, std::uint32_t layers) {
  platform::nav::NavGeometry out;
  auto* physics = engine.system<platform::PhysicsSystem>();
  if (!physics) return out;
  const platform::StaticGeometry g = physics->staticGeometry(layers);
  platform::nav::appendTriangleMesh(out, g.vertices, g.indices);
  return out;
}

namespace {

// A null project, as for an engine that does not run from a content folder, reads like a project
// with no settings, so callers need one null check for both cases.
const platform::Value* setting(const platform::level::ProjectSettings* project,
                               const std::string& path) {
  return project ? project->setting(path) : nullptr;
}

// Leaves out as it was when the setting is missing or not a number, which is how the defaults
// survive.
void readNumber(const platform::Value* v, float& out) {
  if (v && v->isNumber()) out = static_cast<float>(v->asNumber());
}

// Works in three layers: the defaults of AdsSettings, then the project's values where their type
// fits, then the overrides. A value of the wrong type is passed over without a message.
platform::AdsSettings adsSettings(const platform::level::ProjectSettings* project,
                                  const AdsOverrides& overrides) {
  platform::AdsSettings s;
  if (const auto* v = setting(project, "ads.available"); v && v->is<bool>())
    s.available = v->as<bool>();
  readNumber(setting(project, "ads.fillRate"), s.fillRate);
  readNumber(setting(project, "ads.videoSeconds"), s.videoSeconds);
  readNumber(setting(project, "ads.interstitialSeconds"), s.interstitialSeconds);
  readNumber(setting(project, "ads.closeAfterSeconds"), s.closeAfterSeconds);
  if (const auto* v = setting(project, "ads.closeEarly"); v && v->is<bool>())
    s.closeEarly = v->as<bool>();
  if (const auto* v = setting(project, "ads.advertisers"); v && v->is<platform::ValueList>()) {
    // A list in the project replaces the default advertisers instead of adding to them, so an
    // empty list leaves none. Entries that are not strings are skipped.
    s.advertisers.clear();
    for (const auto& a : v->as<platform::ValueList>())
      if (a.is<std::string>()) s.advertisers.push_back(a.as<std::string>());
  }
  if (const auto* v = setting(project, "ads.whileShowing"); v && v->is<std::string>()) {
    // Other words leave the default overlap behaviour in place.
    if (v->as<std::string>() == "refuse") s.whileShowing = platform::AdsOverlap::Refuse;
    if (v->as<std::string>() == "queue") s.whileShowing = platform::AdsOverlap::Queue;
  }
  // Applied last so that they win over the project. The optionals tell "not given" from a given
  // false or 0: an override of fillRate 0 still takes effect.
  if (overrides.available) s.available = *overrides.available;
  if (overrides.fillRate) s.fillRate = *overrides.fillRate;
  if (overrides.videoSeconds) s.videoSeconds = *overrides.videoSeconds;
  if (overrides.closeEarly) s.closeEarly = *overrides.closeEarly;
  if (overrides.whileShowing) s.whileShowing = *overrides.whileShowing;
  return s;
}

// Gathers the page addresses and permitted hosts as written, without checking them here. Entries
// that are not strings are dropped, and without a project both keep their defaults.
platform::LinkSettings linkSettings(const platform::level::ProjectSettings* project,
                                    const std::filesystem::path& contentRoot) {
  platform::LinkSettings s;
  s.contentRoot = contentRoot;
  if (const auto* v = setting(project, "links"); v && v->is<platform::ValueRecord>())
    for (const auto& [page, url] : v->as<platform::ValueRecord>())
      if (url.is<std::string>()) s.addresses[page] = url.as<std::string>();
  if (const auto* v = setting(project, "allowedLinkHosts"); v && v->is<platform::ValueList>())
    for (const auto& host : v->as<platform::ValueList>())
      if (host.is<std::string>()) s.allowedHosts.push_back(host.as<std::string>());
  return s;
}

}  // namespace

// Splits at the first 'x' and requires both halves to be used up by the number parser. The outputs
// may already have been changed when the result is false, so callers should read them only on
// success.
bool parseScreenSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    w = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    h = std::stoi(text.substr(x + 1), &used);
    // For "1280x720" the second number uses 3 characters and 8 - 4 - 1 is 3, so it passes. For
    // "1280x720p" it still uses 3, but 4 remain after the 'x', so the text is refused.
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    // std::stoi throws when a half has no digits, as in "x720", or does not fit an int. Both count
    // as a malformed size.
    return false;
  }
  return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// Physics goes in first and the services last. The browser is taken by value and moved on to the
// link service.
PlatformSetup installPlatform(platform::Engine& engine, ScreenSize screen,
                              const std::string& navCache, const AdsOverrides& ads,
                              platform::Browser browser) {
  PlatformSetup setup;
  setup.engine = &engine;
  // The cast gives null when the scene source is absent or of another kind. Then project is null
  // too, the settings keep their defaults and the sound folder is not set.
  const auto* content = dynamic_cast<const platform::level::ContentScenes*>(engine.sceneSource());
  const platform::level::ProjectSettings* project =
      content ? &content->folder().project() : nullptr;
  platform::PhysicsSystem& physics = platform::installPhysics(engine);
  if (const auto* v = setting(project, "physics.queriesHitTriggers"); v && v->is<bool>())
    physics.setQueriesHitTriggers(v->as<bool>());
  platform::installGui(engine, screen.width, screen.height);
  platform::installAnimation(engine);
  platform::AudioSystem& audio = platform::installAudio(engine);
  if (content) audio.clips().setFolder(content->folder().root() / "sounds");
  // Hands over the function itself, not geometry, so colliders are collected when navigation calls
  // it and not during setup.
  platform::installNavigation(engine, navCache).setGeometryProvider(walkableGeometry);
  engine.addSystem(std::make_unique<DebugView>(engine));
  platform::installAds(engine, adsSettings(project, ads));
  platform::installConsentDialog(engine);
  // An empty browser function tests false and is replaced by the logging one, so the link service
  // gets a callable in either case.
  platform::installLinks(
      engine, linkSettings(project, content ? content->folder().root() : std::filesystem::path()),
      browser ? std::move(browser) : platform::loggingBrowser(engine));
  return setup;
}

// Each hook captures a copy of the engine pointer, not this object. The hooks may therefore
// outlive the PlatformSetup, but not the engine.
platform::script::ScreenHooks PlatformSetup::screenHooks() const {
  platform::Engine* e = engine;
  platform::script::ScreenHooks hooks;
  hooks.clickGui = [e](const std::string& text, std::string* error) {
    return platform::guiSystem(*e).clickGuiButton(text, error);
  };
  hooks.clickUi = [e](const std::string& path, std::string* error) {
    return platform::ui(*e).click(path, error);
  };
  hooks.setSlider = [e](const std::string& path, float value, std::string* error) {
    return platform::ui(*e).setSlider(path, value, error);
  };
  // No value means there is no such object or it has no UiText. An existing text that is empty
  // comes back as an empty string, so a script can tell the two apart.
  hooks.uiText = [e](const std::string& path) -> std::optional<std::string> {
    platform::GameObject* o = e->findPath(path);
    auto* text = o ? o->getComponent<platform::UiText>() : nullptr;
    if (!text) return std::nullopt;
    return text->text;
  };
  // Reports what the last GUI repaint drew, so a change made since then does not show until the
  // next repaint.
  hooks.guiTexts = [e] {
    std::vector<std::string> texts;
    for (const auto& el : platform::guiSystem(*e).lastRepaint()) texts.push_back(el.text);
    return texts;
  };
  // A button is looked for before a slider, so an object with both answers for its button. An
  // object with neither gives no value, the same as a missing one.
  hooks.uiInteractable = [e](const std::string& path) -> std::optional<bool> {
    platform::GameObject* o = e->findPath(path);
    if (!o) return std::nullopt;
    if (auto* b = o->getComponent<platform::UiButton>()) return b->interactable;
    if (auto* s = o->getComponent<platform::UiSlider>()) return s->interactable;
    return std::nullopt;
  };
  hooks.describeScreen = [e] {
    std::string screen = platform::guiSystem(*e).describeScreen();
    // The dialog's line is added only while one is up; having the consent service installed is not
    // enough.
    if (auto* consent = platform::findConsentDialog(*e)) {
      if (auto dialog = consent->dialog())
        screen +=
            "consent dialog terms " + dialog->termsUrl + " privacy " + dialog->privacyUrl + "\n";
    }
    return screen;
  };
  hooks.look = [e](float yaw, float pitch, std::string* error) {
    // The view of the main camera's rig, else the one the player's motor walks by.
    kit::LookController* look = nullptr;
    if (const platform::GameObject* camera = platform::mainCamera(*e))
      if (const platform::GameObject* rig = camera->parent())
        look = rig->getComponent<kit::LookController>();
    if (!look)
      if (const platform::GameObject* player = e->findWithTag("Player"))
        if (const auto* motor = player->getComponent<kit::PlayerMotor>()) look = motor->look.get();
    // The comma expression stores the message and then returns false, so error must not be null
    // here.
    if (!look) return *error = "no LookController on the main camera's rig or the player", false;
    look->setView(yaw, pitch);
    return true;
  };
  hooks.acceptConsent = [e](std::string* error) {
    auto* consent = platform::findConsentDialog(*e);
    if (!consent) return *error = "this run has no consent dialog", false;
    return consent->accept(error);
  };
  return hooks;
}

// The empty second argument means no log is handed over.
std::unique_ptr<platform::PreferenceStore> openPreferenceFile(const std::string& file,
                                                              std::ostream& /*err*/) {
  // Without a log of its own the store keeps its lines until the engine takes it; they land
  // on the engine's log, which the timeline prints and the window copies to stderr.
  return platform::PreferenceStore::open(file, {});
}

}  // namespace app
