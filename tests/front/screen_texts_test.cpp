// No two texts of a screen overlap, at a laptop's 1280x720, a wide phone's 2400x1080 and a
// phone held upright at 720x1280: every screen a player meets in the sample levels (a level
// with its HUD, counters and messages, a prompt and an order line, the pause panel, the death
// screen, the main menu and the level list) is played to its moment headless, then drawn as
// the window draws it, without a window, and the boxes its texts landed in are compared.

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/platform_setup.h"
#include "app/scripted_run.h"
#include "front/gui_layout.h"
#include "front/imgui_text.h"
#include "front/player_input.h"
#include "front/screen_drawing.h"
#include "kit/player_hud.h"
#include "platform/core/engine.h"
#include "platform/gui/gui_system.h"

namespace front {
namespace {

const std::string kContent = std::string(MISSIONS_SOURCE_DIR) + "/content";

struct Moment {
  const char* name;
  const char* scene;
  std::string script;  // a script of the content, or the steps themselves
  double seconds;
  const char* mustShow;  // a text the screen must hold at that moment, so that it is the one meant
};

struct Size {
  float width, height;
};

class ScreenTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app::registerAllClasses(platform::ClassRegistry::instance());
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    fonts_ = new Fonts();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  static void TearDownTestSuite() {
    delete fonts_;
    ImGui::DestroyContext();
  }

  // The texts of the screen at the moment, in window pixels.
  std::vector<DrawnText> textsAt(const Moment& m, Size size) {
    const ScreenLayout screen = ScreenLayout::forWindow(size.width, size.height);
    app::RunOptions o;
    o.content = kContent;
    o.scene = m.scene;
    o.frames = static_cast<std::int64_t>(m.seconds * 60);
    const GuiScreen g = guiScreenFor(screen);
    o.screenWidth = g.width;
    o.screenHeight = g.height;
    std::string script = m.script;
    if (script.find('\n') != std::string::npos) {
      script = (std::filesystem::temp_directory_path() /
                ("missions-texts-" + std::to_string(::getpid()) + ".txt"))
                   .string();
      std::ofstream(script) << m.script;
    } else if (!script.empty()) {
      script = kContent + "/scripts/" + script + ".txt";
    }
    o.script = script;
    std::ostringstream out, err;
    auto run = app::ScriptedRun::open(o, out, err);
    EXPECT_TRUE(run && run->start()) << err.str();
    if (!run) return {};
    fitGuiScreen(platform::guiSystem(run->engine()), screen);
    run->play();
    while (run->beforeFrame()) run->runFrame();
    EXPECT_EQ(err.str(), "") << m.name;

    PlayerInput input(run->engine());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {size.width, size.height};
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    std::vector<DrawnText> texts;
    {
      const TextRecord record(texts);
      // The test draws without a graphics context: no pictures.
      ScreenDrawing drawing("/nonexistent/textures", *fonts_);
      drawing.setPicturesShown(false);
      drawing.draw(run->engine(), input, screen, m.seconds, {});
    }
    ImGui::EndFrame();
    return texts;
  }

  static Fonts* fonts_;
};

Fonts* ScreenTexts::fonts_ = nullptr;

std::string describe(const DrawnText& t) {
  std::ostringstream s;
  s << '"' << t.text << "\" at (" << t.box.x << ", " << t.box.y << ", " << t.box.width << " x "
    << t.box.height << ")";
  return s.str();
}

TEST_F(ScreenTexts, NoTwoTextsOverlapOnAnyScreenAtAnySize) {
  const Moment moments[] = {
      {"the kit course with its hint, counters and the pick-up's message", "kit", "kit", 3.8,
       "Ammunition taken"},
      {"the kill mission's counter and its cleared message", "npc_kill", "npc_kill", 6.5,
       "Enemies down: the way out opens"},
      {"the death screen", "npc_kill", "at 1 call /Player CharacterHealth.Damage 1000\n", 1.5,
       "Mission failed"},
      {"a prompt on an ally and the line of the command just given", "npc_allies", "npc_allies",
       1.3, "Ally follows you"},
      {"a level's title, counters, notes and pause button", "level1", "", 1, "Pause"},
      {"a level's pause panel", "level1", "at 0.5 tap Escape\n", 1, "Level select"},
      {"the level list", "MenuLevel", "", 1, "Select a level"},
      {"the main menu", "level0", "at 0.2 accept-consent\n", 1, "More Games"},
      {"the pause demo's panel with its volume", "PauseDemo", "at 0.5 tap Escape\n", 1, "Volume"},
  };
  const Size sizes[] = {{1280, 720}, {2400, 1080}, {720, 1280}};
  for (const Moment& m : moments) {
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(int(size.width)) + "x" +
                   std::to_string(int(size.height)));
      const std::vector<DrawnText> texts = textsAt(m, size);
      bool shown = false;
      for (const DrawnText& t : texts) shown = shown || t.text == m.mustShow;
      EXPECT_TRUE(shown) << "the screen lacks \"" << m.mustShow << "\"";
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const platform::Rect& a = texts[i].box;
        EXPECT_GE(a.x, -0.5f) << describe(texts[i]) << " leaves the screen";
        EXPECT_GE(a.y, -0.5f) << describe(texts[i]) << " leaves the screen";
        EXPECT_LE(a.x + a.width, size.width + 0.5f) << describe(texts[i]) << " leaves the screen";
        EXPECT_LE(a.y + a.height, size.height + 0.5f) << describe(texts[i]) << " leaves the screen";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(overlaps(a, texts[j].box))
              << describe(texts[i]) << " overlaps " << describe(texts[j]);
      }
    }
  }
}

}  // namespace
}  // namespace front
