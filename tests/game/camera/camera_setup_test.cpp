// Set-up: the controller finds the player's roles through the player object, the rig and the
// weapon object the vitals name; without one of them it does nothing at all.

#include <gtest/gtest.h>

#include "camera_rig.h"
#include "platform/level/scene_document.h"

namespace {

using namespace camera_testing;

class CameraSetUp : public CameraRig {};

// A level of one main camera whose controller carries FIELDS (the inside of its "fields").
std::unique_ptr<platform::level::SceneDocument> parseCamera(const std::string& fields,
                                                            platform::level::LevelError* error) {
  return platform::level::SceneDocument::parse(
      R"({"objects": [{"name": "Main Camera", "components": [{"class": "CameraControl",
         "fields": {)" +
          fields + "}}]}]}",
      "camera.json", {}, cameraRegistry(), error);
}

TEST_F(CameraSetUp, FindsTheRolesAndTakesTheWeaponObjectTheVitalsName) {
  GameObject& elsewhere = engine->createObject("Elsewhere");
  build([&](CameraControl& c) {
    c.weaponObj = elsewhere.ref();
    c.offset = {0.5f, 1.2f};
    c.zoomDistance = 4;
    c.currentDistance = -1;
  });
  frame();
  EXPECT_EQ(control->weaponObj.get(), weapons);
  EXPECT_EQ(control->playerMotor.get(), motor);
  EXPECT_EQ(control->lookController.get(), look);
  EXPECT_EQ(control->viewAnimValues.get(), anim);
  EXPECT_EQ(control->weaponSway.get(), sway);
  EXPECT_EQ(control->playerArsenal.get(), arsenal);
  EXPECT_EQ(control->InputComponent.get(), inputState);
  EXPECT_EQ(control->mainCameraTransform.get(), camera);
  EXPECT_FALSE(control->originShifter);  // the player has none
  EXPECT_EQ(control->offsetAmt, (platform::Vec2{0.5f, 1.2f}));
  EXPECT_EQ(control->zoomDistance, 0);
  EXPECT_EQ(control->currentDistance, 0);
  EXPECT_EQ(game::mainCameraControl(*engine), control);
}

TEST_F(CameraSetUp, NoControllerWithoutAMainCamera) {
  build();
  camera->setTag("Untagged");
  EXPECT_EQ(game::mainCameraControl(*engine), nullptr);
}

// Without a role the camera stays where it is and switches nothing, frame after frame.
TEST_F(CameraSetUp, WithoutAPartTheFrameStepDoesNothing) {
  for (const char* omit :
       {"player", "PlayerMotor", "InputState", "LookController", "PlayerArsenal", "rig"}) {
    SCOPED_TRACE(omit);
    restart();
    RigOptions options;
    options.omit = omit;
    build(
        [&](CameraControl& c) {
          if (options.omit == "player") c.playerObj = {};
        },
        options);
    player->setPosition({3, 0, 4});
    pressCamera();
    frames(30);
    EXPECT_EQ(camera->position(), Vec3{});
    EXPECT_FALSE(control->thirdPersonActive);
    EXPECT_EQ(bob->landBob, 0);
  }
}

// The shoulder offset is a 2-vector: {"x": ..., "y": ...} in the level file, a part left out
// keeping its default, any other key refused with the place it is at.
TEST_F(CameraSetUp, TheShoulderOffsetIsWrittenAsAnXYRecord) {
  const auto parse = [](const std::string& offset, platform::level::LevelError* error) {
    return parseCamera(R"("offset": )" + offset, error);
  };
  struct Case {
    const char* json;
    platform::Vec2 want;
  };
  for (const Case& c :
       {Case{R"({"x": 0.6, "y": 1.2})", {0.6f, 1.2f}}, Case{R"({"y": 2})", {0, 2}}}) {
    SCOPED_TRACE(c.json);
    platform::level::LevelError error;
    const auto doc = parse(c.json, &error);
    ASSERT_TRUE(doc) << error.toString();
    engine->beginSceneBuild();
    doc->build(*engine);
    engine->endSceneBuild();
    const auto* control = engine->find("Main Camera")->getComponent<CameraControl>();
    EXPECT_EQ(control->offset, c.want);
    engine->destroy(*engine->find("Main Camera"));
    frame();
  }
  platform::level::LevelError error;
  EXPECT_FALSE(parse(R"({"x": 1, "z": 2})", &error));
  EXPECT_NE(error.toString().find("offset/z"), std::string::npos) << error.toString();
}

// The clip mask is a layer mask like the kit's: every one of the 32 layers can be in it, the
// sample levels' 8193 is layers 0 and 13, and a level that names none leaves it empty, so
// that nothing pulls the camera in.
TEST_F(CameraSetUp, TheClipMaskHoldsAnyOfTheThirtyTwoLayers) {
  struct Case {
    const char* fields;
    std::uint32_t want;
  };
  for (const Case& c : {Case{R"("clipMask": 8193)", (1u << 0) | (1u << 13)},
                        Case{R"("clipMask": 4294967295)", 0xFFFFFFFFu},
                        Case{R"("clipMask": 2147483648)", 1u << 31}, Case{R"("minZoom": 2)", 0u}}) {
    SCOPED_TRACE(c.fields);
    platform::level::LevelError error;
    const auto doc = parseCamera(c.fields, &error);
    ASSERT_TRUE(doc) << error.toString();
    engine->beginSceneBuild();
    doc->build(*engine);
    engine->endSceneBuild();
    EXPECT_EQ(engine->find("Main Camera")->getComponent<CameraControl>()->clipMask, c.want);
    engine->destroy(*engine->find("Main Camera"));
    frame();
  }
}

}  // namespace
