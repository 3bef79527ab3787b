#pragma once
// The bot that plays a campaign from the level data alone. Before every frame of a
// headless run it looks at the screen and the scene and acts through its hands, the
// engine's input source: in the menus it accepts the terms, presses play, picks the next
// open level it has not played and clicks through slide shows; in a level it plays the
// mission (pilot.h) and presses on through pause and next-mission screens. It keeps one
// record per level entered: completed, defeated (the mission failed, the player died) or
// stuck with the reason, the game time it took and the inputs it used.
//
// The run is over when the campaign has no level left to play, a level defeats it or leaves
// it stuck (the time limit per level included), or the game quits.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bot/hands.h"
#include "bot/pilot.h"
#include "bot/screen.h"

namespace platform {
class Engine;
}

namespace bot {

struct AutoplayOptions {
  std::uint64_t seed = 1;
  double fps = 60;
  double levelSeconds = 180;  // game time allowed per level
  double menuSeconds = 60;    // run time allowed on a screen without a way on
  bool explain = false;       // decisions on the timeline too
};

struct LevelRecord {
  enum class Result { Completed, Defeated, Stuck };
  std::string scene;
  Result result = Result::Stuck;
  std::string reason;  // for defeated and stuck
  double gameSeconds = 0;
  std::uint64_t inputs = 0;
};
const char* resultName(LevelRecord::Result r);

class Autoplay {
 public:
  using Say = std::function<void(const std::string&)>;
  // Installs its hands as the engine's input source.
  Autoplay(platform::Engine& engine, AutoplayOptions options, Say say);
  ~Autoplay();

  // The engine loaded a scene (call from the engine's observer).
  void sceneLoaded(const std::string& name);
  // Looks and acts before the next frame. False once the run is over.
  bool beforeFrame();
  // Closes the record of a level still open when the run stops.
  void finish();

  const std::vector<LevelRecord>& levels() const { return levels_; }
  const std::string& endReason() const { return endReason_; }
  // Every level entered was completed (true when none was).
  bool allCompleted() const;
  // The run ended because no open level was left to play, or the game quit.
  bool campaignOver() const { return campaignOver_; }
  std::uint64_t inputsUsed() const { return hands_->inputsUsed(); }
  // What the bot does, for a front-end that carries it out by other means (the browser test
  // turns it into touches) after putting its own input source back.
  Hands& hands() { return *hands_; }

 private:
  void startLevel(const std::string& scene);
  void closeLevel(LevelRecord::Result result, const std::string& reason);
  bool playMenu();
  bool playLevel();
  bool click(const ScreenButton& button, const Screen& screen);
  void end(const std::string& reason);
  // Counts the run time with nothing to press from the first call after a press; true once
  // it is past the time allowed on a screen.
  bool waitedTooLong();

  platform::Engine& engine_;
  AutoplayOptions options_;
  Say say_;
  std::shared_ptr<Hands> hands_;
  std::unique_ptr<Pilot> pilot_;

  std::vector<LevelRecord> levels_;
  bool inLevel_ = false;
  bool sceneFresh_ = false;
  std::string scene_;
  double levelStart_ = 0;
  std::uint64_t inputsAtStart_ = 0;
  bool completionSeen_ = false;
  std::set<std::string> played_;
  bool over_ = false;
  bool campaignOver_ = false;
  std::string endReason_;

  // Screens: a short pause after each click lets the screen answer it; a button pressed
  // again and again with the screen staying the same is set aside.
  std::uint64_t quietUntilFrame_ = 0;
  std::string lastClicked_;
  std::string lastScreen_;
  int sameClicks_ = 0;
  std::set<std::string> refused_;
  double waitingSince_ = -1;  // run time the bot found nothing to press
};

}  // namespace bot
