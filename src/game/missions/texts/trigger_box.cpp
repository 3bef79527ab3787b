#include "game/missions/texts/trigger_box.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_bounds.h"

namespace game {

using platform::FieldUse;

void TriggerBox2::describe(platform::ClassBuilder<TriggerBox2>& c) {
  c.field("animationTarget", &TriggerBox2::animationTarget)
      .uses(FieldUse::Optional)
      .field("audioVolume", &TriggerBox2::audioVolume)
      .field("isEnabled", &TriggerBox2::isEnabled)
      .field("messageTarget", &TriggerBox2::messageTarget)
      .uses(FieldUse::Optional)
      .field("playAnimation", &TriggerBox2::playAnimation)
      .field("playAudio", &TriggerBox2::playAudio)
      .uses(FieldUse::AudioClip)
      .field("sendMessage", &TriggerBox2::sendMessage)
      .field("showText", &TriggerBox2::showText)
      .field("spawnObject", &TriggerBox2::spawnObject)
      .uses(FieldUse::Optional)
      .field("spawnPosition", &TriggerBox2::spawnPosition)
      .field("targetObject", &TriggerBox2::targetObject)
      .uses(FieldUse::Optional)
      .field("textColor", &TriggerBox2::textColor)
      .field("textFont", &TriggerBox2::textFont)
      .field("textFontStyle", &TriggerBox2::textFontStyle)
      .field("textSize", &TriggerBox2::textSize)
      .field("textTime", &TriggerBox2::textTime)
      .field("triggerByTag1", &TriggerBox2::triggerByTag1)
      .field("triggerByTag2", &TriggerBox2::triggerByTag2)
      .field("triggerCount", &TriggerBox2::triggerCount)
      .field("triggerboxColor", &TriggerBox2::triggerboxColor)
      .triggerDriven();
}

void TriggerBox2::awake() {
  style_ = platform::GuiStyle{};
  style_.alignment = platform::TextAnchor::MiddleCenter;
  style_.fontSize = textSize;
  style_.normalTextColor = textColor;
  style_.fontStyle = textFontStyle;
  style_.font = textFont;
}

void TriggerBox2::onTriggerEnter(const platform::TriggerContact& contact) {
  // 1. One firing fewer; past the last one the next entry removes the box.
  --triggerCount;
  if (triggerCount < 0) {
    engine().destroy(gameObject());
    return;
  }
  // 2. Any collider of another tag removes the box before the player gets to it.
  if (contact.otherTag != triggerByTag1 && contact.otherTag != triggerByTag2) {
    engine().destroy(gameObject());
    return;
  }
  fire();
}

void TriggerBox2::fire() {
  platform::Engine& e = engine();
  // 3. The sound, once, on the box's own source.
  if (!playAudio.empty()) {
    if (auto* source = gameObject().getComponent<platform::AudioSource>())
      source->playOneShot(playAudio, audioVolume);
  }
  // 4. The subtitle, unless the box still holds the placeholder line.
  if (showText != kPlaceholderText) {
    gotext_ = true;
    startRoutine(textCount());
  }
  // 5. The named message reaches only operations its receivers' classes registered.
  if (!sendMessage.empty()) {
    if (platform::GameObject* target = messageTarget.get()) e.sendMessage(*target, sendMessage);
  }
  // 6. The animation fades to the clip, the others fade out and stop.
  if (!playAnimation.empty()) {
    if (platform::GameObject* target = animationTarget.get()) {
      if (auto* player = target->getComponent<platform::Animation>())
        player->crossFade(playAnimation, kCrossFade);
    }
  }
  // 7. A copy of the template at the spawn point, unrotated.
  if (platform::GameObject* original = spawnObject.get())
    e.instantiate(*original, spawnPosition, platform::Quat::identity());
  // 8. The target object switched on or off.
  if (platform::GameObject* target = targetObject.get()) target->setActive(isEnabled);
}

platform::Routine TriggerBox2::textCount() {
  co_await platform::seconds(textTime);
  gotext_ = false;
}

platform::Rect TriggerBox2::subtitleRect(int screenWidth, int screenHeight) {
  // Integer arithmetic first, as the screen size is whole pixels; only then floats.
  const int x = screenWidth / 2 - 100;
  const int y = screenHeight - 100;
  return platform::Rect{static_cast<float>(x), static_cast<float>(y), 200.0f, 100.0f};
}

void TriggerBox2::onGui() {
  if (!gotext_) return;
  platform::Gui& g = platform::gui(engine());
  g.label(subtitleRect(g.screenWidth(), g.screenHeight()), showText, &style_);
}

void TriggerBox2::lateUpdate() {
  // Debug shapes only draw: nothing of the level editor's step changes the running game.
  auto* system = engine().system<platform::GuiSystem>();
  if (system && system->debugDraw().enabled()) drawOutline();
}

void TriggerBox2::editorStep() {
  if (spawnObject.get() && !onetime_) {
    onetime_ = true;
    spawnPosition = gameObject().position() + platform::Vec3::forward();
  }
  drawOutline();
}

void TriggerBox2::drawOutline() {
  if (const auto* collider = gameObject().getComponent<platform::Collider>()) {
    const platform::physics::Bounds b = platform::colliderBounds(*collider);
    platform::debugDraw(engine()).wireBox(b.center(), b.size(), triggerboxColor);
  }
}

}  // namespace game
