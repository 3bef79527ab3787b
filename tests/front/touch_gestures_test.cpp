// The bot's inputs carried out by fingers: level1 from the campaign played through the
// player's input by touch alone (the stick, the Use and Fire buttons, drags on the view and
// taps on the GUI), as the browser test does in a real browser, here on the headless engine.
// What no finger can give is listed, and the level must still be completed.

#include "front/touch_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/headless_run.h"
#include "app/platform_setup.h"
#include "bot/autoplay.h"
#include "front/gui_layout.h"
#include "front/screen_layout.h"
#include "front/touch_controls.h"
#include "kit/input_names.h"
#include "platform/gui/gui_system.h"

namespace front {
namespace {

// A phone held sideways, in CSS pixels.
constexpr float kWidth = 844, kHeight = 390;

// The game's GUI fitted to the phone's screen, as the shells fit it.
WindowView phoneView(platform::Engine& engine) {
  platform::GuiSystem& g = platform::guiSystem(engine);
  const ScreenLayout layout = ScreenLayout::forWindow(kWidth, kHeight);
  fitGuiScreen(g, layout);
  return {layout.width, layout.height,
          GuiScale(static_cast<float>(g.immediate().screenWidth()),
                   static_cast<float>(g.immediate().screenHeight()), layout.width, layout.height),
          layout.insets};
}

void feed(PlayerInput& input, const std::vector<FingerEvent>& events, const WindowView& view) {
  for (FingerEvent e : events) {
    // The browser hands touch points over in whole CSS pixels.
    e.x = std::round(e.x);
    e.y = std::round(e.y);
    if (e.kind == FingerEvent::Kind::Down) input.fingerDown(e.finger, e.x, e.y, view);
    if (e.kind == FingerEvent::Kind::Move) input.fingerMove(e.finger, e.x, e.y, view);
    if (e.kind == FingerEvent::Kind::Up) input.fingerUp(e.finger, e.x, e.y, view);
  }
}

TEST(TouchGestures, TheBotCompletesLevel1ByTouchAlone) {
  app::registerAllClasses(platform::ClassRegistry::instance());
  app::RunOptions options;
  options.content = std::string(MISSIONS_SOURCE_DIR) + "/content";
  options.scene = "level1";
  std::ostringstream out, err;
  auto run = app::HeadlessRun::open(options, err);
  ASSERT_TRUE(run) << err.str();
  ASSERT_TRUE(run->start(out, err)) << err.str();
  platform::Engine& engine = run->engine();
  std::vector<std::string> said;
  bot::Autoplay bot(engine, {}, [&](const std::string& line) { said.push_back(line); });
  PlayerInput input(engine);  // takes the input back from the bot's hands
  engine.observer().sceneLoaded = [&](const std::string& scene, int) { bot.sceneLoaded(scene); };
  ASSERT_TRUE(run->loadFirstScene(err)) << err.str();

  TouchGestures gestures;
  std::set<std::string> undone;
  for (int frame = 0; frame < 60 * 240; ++frame) {
    if (!bot.levels().empty()) break;
    const WindowView view = phoneView(engine);
    platform::InputChanges wanted;
    if (!input.overlayUp()) {
      if (!bot.beforeFrame()) break;
      bot.hands().poll(0, 0, wanted);
    }
    std::vector<std::string> missing;
    feed(input, gestures.plan(engine, wanted, view, &missing), view);
    undone.insert(missing.begin(), missing.end());
    input.beforeFrame(1.0f / 60);
    engine.runFrame(1.0 / 60);
    input.afterFrame();
  }
  bot.finish();
  ASSERT_FALSE(bot.levels().empty()) << "the bot never closed level1";
  const bot::LevelRecord& level = bot.levels().front();
  std::string lines;
  for (const std::string& l : said) lines += l + "\n";
  for (const std::string& u : undone) lines += "no finger for: " + u + "\n";
  EXPECT_EQ(level.scene, "level1");
  EXPECT_EQ(level.result, bot::LevelRecord::Result::Completed) << level.reason << "\n" << lines;
}

}  // namespace
}  // namespace front
