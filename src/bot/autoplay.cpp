/*
 * Plays the game by itself, one decision before each frame. beforeFrame sends control to playLevel
 * while a level is open and to playMenu otherwise, and returns false once the run is over.
 * sceneLoaded closes the level that was left, and the next beforeFrame opens a new one if the
 * scene has a player. Both paths act through the shared hands, which the engine uses as its input
 * source, and each level ends as one record and one line of output.
 */
#include "bot/autoplay.h"

#include <cstdio>

#include "bot/level_reading.h"
#include "bot/menu_choice.h"
#include "bot/screen.h"
#include "platform/core/engine.h"
#include "platform/services/consent_dialog.h"

namespace bot {

namespace {
// Frames a screen gets to answer a click before the bot looks again.
constexpr std::uint64_t kQuietFrames = 6;
// A button pressed this often on a screen that stays the same is set aside.
constexpr int kClicksBeforeRefusing = 4;

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", s);
  return buf;
}
}  // namespace

const char* resultName(LevelRecord::Result r) {
  switch (r) {
    case LevelRecord::Result::Completed:
      return "completed";
    case LevelRecord::Result::Defeated:
      return "defeated";
    case LevelRecord::Result::Stuck:
      return "stuck";
  }
  return "?";
}

// The engine is given the same hands the bot moves, so what the bot does with them arrives as the
// game's input.
Autoplay::Autoplay(platform::Engine& engine, AutoplayOptions options, Say say)
    : engine_(engine), options_(options), say_(std::move(say)), hands_(std::make_shared<Hands>()) {
  engine_.input().setSource(hands_);
}

Autoplay::~Autoplay() {
  // A source that someone else has set in the meantime is left alone.
  if (engine_.input().source() == hands_.get()) engine_.input().setSource(nullptr);
}

// A run that recorded no level does not count as completed.
bool Autoplay::allCompleted() const {
  for (const LevelRecord& r : levels_)
    if (r.result != LevelRecord::Result::Completed) return false;
  return !levels_.empty();
}

// The old level has to be closed before `scene_` changes, because its record takes the name from
// there. Refused buttons and click counts belong to the old screen and are dropped with it.
void Autoplay::sceneLoaded(const std::string& name) {
  if (inLevel_) {
    if (completionSeen_)
      closeLevel(LevelRecord::Result::Completed, "");
    else
      closeLevel(LevelRecord::Result::Stuck, "the level was left before it was completed");
  }
  scene_ = name;
  refused_.clear();
  lastClicked_.clear();
  sameClicks_ = 0;
  waitingSince_ = -1;
  quietUntilFrame_ = engine_.time().frameCount + kQuietFrames;
  hands_->letGoOfEverything();
  sceneFresh_ = true;  // its objects are made after this call
}

void Autoplay::startLevel(const std::string& scene) {
  inLevel_ = true;
  completionSeen_ = false;
  played_.insert(scene);
  levelStart_ = engine_.time().levelLoadTime;
  inputsAtStart_ = hands_->inputsUsed();
  Pilot::Say explain;
  // Stays empty unless explanations were asked for.
  if (options_.explain) explain = say_;
  // The number of levels recorded so far is added to the seed: with seed 1 the first level gets 1
  // and the second 2, so levels differ but a run can be repeated.
  pilot_ = std::make_unique<Pilot>(engine_, *hands_, options_.seed + levels_.size(), options_.fps,
                                   explain);
}

// Does nothing outside a level. It destroys the pilot, so callers must pause it or ask it anything
// beforehand.
void Autoplay::closeLevel(LevelRecord::Result result, const std::string& reason) {
  if (!inLevel_) return;
  inLevel_ = false;
  LevelRecord r;
  r.scene = scene_;
  r.result = result;
  r.reason = reason;
  r.gameSeconds = engine_.time().time - levelStart_;
  r.inputs = hands_->inputsUsed() - inputsAtStart_;
  std::string line = "autoplay: " + r.scene + " " + resultName(result) + " after " +
                     seconds(r.gameSeconds) + " s of game time, " + std::to_string(r.inputs) +
                     " inputs";
  if (!reason.empty()) line += ": " + reason;
  say_(line);
  levels_.push_back(std::move(r));
  pilot_.reset();
}

// The first reason stands; later calls change nothing.
void Autoplay::end(const std::string& reason) {
  if (over_) return;
  over_ = true;
  endReason_ = reason;
  hands_->letGoOfEverything();
  say_("autoplay: " + reason);
}

// The level is closed first so that its line comes before the line that ends the run. A level
// still open here is recorded as stuck.
void Autoplay::finish() {
  if (inLevel_) closeLevel(LevelRecord::Result::Stuck, "the run ended during the level");
  if (!over_) end("the run ended");
}

bool Autoplay::beforeFrame() {
  if (over_) return false;
  if (engine_.application().quitRequested()) {
    campaignOver_ = true;
    finish();
    return false;
  }
  // Looks for the player once per scene; a scene without one is treated as a menu.
  if (sceneFresh_) {
    sceneFresh_ = false;
    if (engine_.findWithTag("Player")) startLevel(scene_);
  }
  return inLevel_ ? playLevel() : playMenu();
}

// Returns false when the button is set aside instead of pressed. With the limit of 4, the first
// four calls for the same button on an unchanged screen press it, and the fifth counts 5 and
// refuses it. The button must have a click point.
bool Autoplay::click(const ScreenButton& button, const Screen& screen) {
  const std::string key = buttonKey(button);
  // The same button again on the same screen: the last press did nothing.
  sameClicks_ = key == lastClicked_ && screen.signature == lastScreen_ ? sameClicks_ + 1 : 1;
  lastClicked_ = key;
  lastScreen_ = screen.signature;
  if (sameClicks_ > kClicksBeforeRefusing) {
    refused_.insert(key);
    return false;
  }
  hands_->click(button.clickPoint->x, button.clickPoint->y);
  quietUntilFrame_ = engine_.time().frameCount + kQuietFrames;
  if (options_.explain) say_("bot: presses \"" + button.label + "\"");
  return true;
}

// A negative start means that no wait is under way, so the first call starts the clock and reports
// false for any limit of zero or more. Unscaled time is used because game time stands still while
// the game is paused.
bool Autoplay::waitedTooLong() {
  const double now = engine_.time().unscaledTime;
  if (waitingSince_ < 0) waitingSince_ = now;
  return now - waitingSince_ > options_.menuSeconds;
}

bool Autoplay::playMenu() {
  // The screen gets time to react to the last press before it is read again.
  if (engine_.time().frameCount < quietUntilFrame_) return true;
  const Screen screen = readScreen(engine_);
  const std::vector<std::string> buildList =
      engine_.sceneSource() ? engine_.sceneSource()->buildList() : std::vector<std::string>{};
  const MenuChoice choice = chooseMenuClick(screen, buildList, played_, refused_);
  switch (choice.kind) {
    case MenuChoice::Kind::AcceptTerms:
      if (auto* consent = platform::findConsentDialog(engine_)) consent->accept();
      quietUntilFrame_ = engine_.time().frameCount + kQuietFrames;
      waitingSince_ = -1;
      return true;
    case MenuChoice::Kind::Click:
      // The result can be ignored: a button refused here is in `refused_`, which the next choice
      // is given.
      click(choice.button, screen);
      waitingSince_ = -1;
      return true;
    case MenuChoice::Kind::CampaignOver:
      campaignOver_ = true;
      end("the campaign is over: every open level has been played");
      return false;
    case MenuChoice::Kind::Wait:
      break;
  }
  if (waitedTooLong()) {
    end("stuck on the screen of " + scene_ + ": nothing on it leads on");
    return false;
  }
  return true;
}

// The order of the checks decides the verdict: a failure screen comes before the player's death,
// then the time limit, then a frozen game, and the pilot moves only when none of them applies.
bool Autoplay::playLevel() {
  const LevelReading level = readLevel(engine_);
  // Kept for sceneLoaded, which judges by it whether leaving the level was a success.
  completionSeen_ = level.completionSeen();
  if (!level.failureScreen.empty()) {
    pilot_->pause();
    closeLevel(LevelRecord::Result::Defeated, "the mission failed (" + level.failureScreen + ")");
    end("a level defeated the bot");
    return false;
  }
  std::string cannotMove;
  const Body body = findBody(engine_, &cannotMove);
  if (body.dead()) {
    pilot_->pause();
    closeLevel(LevelRecord::Result::Defeated, "the player died");
    end("a level defeated the bot");
    return false;
  }
  if (engine_.time().time - levelStart_ > options_.levelSeconds) {
    // Asked before the pause, so that the reason names what the pilot was busy with when time ran
    // out.
    const std::string doing = pilot_->doing();
    pilot_->pause();
    closeLevel(LevelRecord::Result::Stuck,
               "the time limit of " + seconds(options_.levelSeconds) + " s ran out while " + doing);
    end("a level left the bot stuck");
    return false;
  }
  // Game time does not advance at time scale 0, so the level limit above cannot end a frozen
  // level; the wait measured in unscaled time further down does.
  const bool frozen = engine_.timeScale() == 0 || !level.nextMissionScreen.empty();
  if (frozen) {
    pilot_->pause();
    if (engine_.time().frameCount < quietUntilFrame_) return true;
    const Screen screen = readScreen(engine_);
    const MenuChoice choice = chooseFrozenLevelClick(screen, refused_);
    // A refused button falls through to the waiting clock, so a dead screen ends the run in time.
    if (choice.kind == MenuChoice::Kind::Click && click(choice.button, screen)) {
      waitingSince_ = -1;
      return true;
    }
    if (waitedTooLong()) {
      closeLevel(LevelRecord::Result::Stuck,
                 "the game stands still and nothing on the screen leads on");
      end("a level left the bot stuck");
      return false;
    }
    return true;
  }
  // The game is moving again, so the next freeze starts its wait from zero.
  waitingSince_ = -1;
  if (!body.player) return true;  // a level without its player yet
  // A returned text is the pilot's reason for giving up; no value means it carries on.
  if (const std::optional<std::string> stuck = pilot_->frame(level, body, cannotMove)) {
    pilot_->pause();
    closeLevel(LevelRecord::Result::Stuck, *stuck);
    end("a level left the bot stuck");
    return false;
  }
  return true;
}

}  // namespace bot
