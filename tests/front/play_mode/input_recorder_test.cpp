// The session written down as a script: each frame's input changes at the frame before the
// one that took them, the play mode's own steps between frames, and what no step replays
// marked as such.

#include "front/play_mode/input_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/script/input_script.h"

namespace front {
namespace {

TEST(InputRecorder, EachFramesChangesAndStepsBecomeScriptLines) {
  auto window = std::make_shared<platform::ScriptedInput>();
  InputRecorder recorder(window);
  platform::InputChanges changes;

  window->press("Use");
  window->setAxis("Look X", 0.15f);
  window->pointerDown(10.5f, 20);
  recorder.poll(3, 0.05, changes);  // the third frame takes them: made after two frames
  EXPECT_EQ(changes.pressed, std::vector<std::string>{"Use"});
  recorder.step(3, "load level1");
  recorder.inexact(3, "/Door rotation");
  changes = {};
  window->release("Use");
  window->tapKey("Escape");
  window->pointerUp(11, 21);
  recorder.poll(4, 0.067, changes);
  changes = {};
  recorder.poll(5, 0.083, changes);  // a frame without changes writes nothing

  EXPECT_EQ(recorder.inexactFrom(), 3u);
  EXPECT_EQ(recorder.script(6, "# header\n"),
            "# header\n"
            "at frame 2 press Use\n"
            "at frame 2 axis \"Look X\" 0.15\n"
            "at frame 2 pointer down 10.5 20\n"
            "at frame 3 load level1\n"
            "# at frame 3, not replayed: /Door rotation\n"
            "at frame 3 release Use\n"
            "at frame 3 tap Escape\n"
            "at frame 3 pointer up 11 21\n"
            "at frame 6 stop\n");
}

TEST(InputRecorder, WhatItWritesTheScriptReadsBack) {
  auto window = std::make_shared<platform::ScriptedInput>();
  InputRecorder recorder(window);
  platform::InputChanges changes;
  window->press("Lean Left");
  window->setAxis("Vertical", 1.0f / 3.0f);
  window->setAxis("Look Y", -1e-7f);
  recorder.poll(1, 0, changes);
  recorder.step(1, "set /Door BoxCollider.size 1 2.5 3");
  platform::script::ScriptError error;
  const auto script = platform::script::parseScript(recorder.script(2, ""), "rec.txt", &error);
  ASSERT_TRUE(script) << error.toString();
  ASSERT_EQ(script->steps.size(), 5u);
  EXPECT_EQ(script->steps[0].words, std::vector<std::string>{"Lean Left"});
  // The axes in the order the frame's changes hold them, each as the very float it was.
  EXPECT_EQ(script->steps[1].words, std::vector<std::string>{"Look Y"});
  EXPECT_EQ(script->steps[1].number, -1e-7f);
  EXPECT_EQ(script->steps[2].number, 1.0f / 3.0f);
  EXPECT_EQ(script->steps[3].frames, 1);
  EXPECT_EQ(script->steps[4].kind, platform::script::StepKind::Stop);
  EXPECT_EQ(script->steps[4].frames, 2);
}

TEST(InputRecorder, WordsAreQuotedWhenTheScriptWouldSplitThem) {
  EXPECT_EQ(scriptWord("Use"), "Use");
  EXPECT_EQ(scriptWord("/Main Camera"), "\"/Main Camera\"");
  EXPECT_EQ(scriptWord("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(scriptWord("a#b"), "\"a#b\"");
  EXPECT_EQ(scriptWord(""), "\"\"");
  for (const float v : {0.1f, 1.0f / 3.0f, -123456.79f, 3.4e38f, 1e-38f})
    EXPECT_EQ(static_cast<float>(std::strtod(scriptFloat(v).c_str(), nullptr)), v) << v;
}

}  // namespace
}  // namespace front
