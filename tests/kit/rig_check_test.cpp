// Bad player rigs: what the loader refuses, what the level checker reports, and that a level
// the checker complains about still runs without a crash, saying once what is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "kit/input_names.h"
#include "kit_scene.h"
#include "platform/level/level_checker.h"

namespace {

using namespace kit_scene;

// One scene in a fresh temporary content folder.
class Folder {
 public:
  // Takes the objects as a comma-separated JSON list without the surrounding brackets, since the
  // text is pasted straight into the scene's array. The generator is seeded once per process and
  // shared by all folders, so each test gets its own random folder name and runs side by side do
  // not collide.
  explicit Folder(const std::string& objects) {
    static std::mt19937_64 names(std::random_device{}());
    root_ = std::filesystem::temp_directory_path() / ("missions-kit-" + std::to_string(names()));
    // Has to come before the writes, because an output stream creates files but no folders.
    std::filesystem::create_directories(root_ / "scenes");
    write("build.json", R"({"scenes": ["main"]})");
    write("project.json", R"({"tags": ["Player", "MainCamera"]})");
    write("scenes/main.json", R"({"objects": [)" + objects + "]}");
  }
  ~Folder() {
    // With an error code the removal reports failure instead of throwing, and an exception leaving
    // a destructor would end the whole test run. A folder that cannot be removed is left behind.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Runs the level checker over the folder and flattens each finding to "path: text". A finding
  // about the scene as a whole has an empty path, so its line starts with the colon.
  std::vector<std::string> findings(const platform::ClassRegistry& registry) const {
    platform::level::LevelError error;
    const auto folder = platform::level::ContentFolder::open(root_, &error);
    EXPECT_TRUE(folder) << error.toString();
    std::vector<std::string> out;
    // These rigs are about the player, not the level's way out (the kit has no scene loads).
    for (const auto& f : platform::level::checkContent(*folder, registry))
      if (!f.objectPath.empty() || f.what.find("can never leave it") == std::string::npos)
        out.push_back(f.objectPath + ": " + f.what);
    return out;
  }

 private:
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before the checker opens it.
  void write(const std::string& file, const std::string& text) const {
    std::ofstream(root_ / file) << text;
  }
  std::filesystem::path root_;
};

// Matches whole lines, path included, so a change in a message's wording or in an object's name
// fails the test.
bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each object lacks something different, and /Gun counts twice: as the player's weapon object
// without an arsenal, and as a weapon with no object above it. Only the presence of the expected
// lines is tested, so further findings do no harm.
TEST(RigCheck, TheCheckerNamesWhatThePlayerLacks) {
  const Folder folder(R"(
    {"name": "Player", "components": [
      {"class": "InputState"},
      {"class": "PlayerMotor", "fields": {"input": {"path": "/Player", "class": "InputState"}}},
      {"class": "PlayerVitals", "fields": {"weaponObj": "/Gun",
        "input": {"path": "/Player", "class": "InputState"},
        "motor": {"path": "/Player", "class": "PlayerMotor"}}}]},
    {"name": "Other", "components": [{"class": "CharacterController"}, {"class": "InputState"},
      {"class": "PlayerMotor", "fields": {"input": {"path": "/Other", "class": "InputState"},
        "capsule": {"path": "/Player2", "class": "CharacterController"}}}]},
    {"name": "Player2", "components": [{"class": "CharacterController", "fields": {"radius": 0.5}}]},
    {"name": "Gun", "components": [{"class": "WeaponState"}]},
    {"name": "Pack", "components": [{"class": "PlayerArsenal",
      "fields": {"input": {"path": "/Player", "class": "InputState"}}}]})");
  const auto lines = folder.findings(registry());
  EXPECT_TRUE(has(lines, "/Player: PlayerMotor.capsule is an empty component reference"));
  EXPECT_TRUE(has(lines, "/Player: PlayerVitals: the weapon object /Gun carries no PlayerArsenal"));
  EXPECT_TRUE(has(
      lines, "/Player: PlayerVitals: no CharacterHealth on /Player: the player can never be hurt"));
  EXPECT_TRUE(
      has(lines,
          "/Other: PlayerMotor: the capsule /Player2 must sit on the motor's own object /Other"));
  EXPECT_TRUE(has(
      lines,
      "/Gun: WeaponState: no PlayerArsenal on the object above /Gun: the weapon is never used"));
  EXPECT_TRUE(has(lines, "/Pack: PlayerArsenal: no child of /Pack carries a WeaponState"));
  // All the input references in this rig lead to an object that has an InputState, so a line
  // naming it would be a false alarm.
  for (const auto& l : lines) EXPECT_EQ(l.find("InputState"), std::string::npos) << l;
}

// A capsule cannot be lower than its own diameter. Radius 0.5 makes it 1.0 wide, more than the
// default prone height of 0.6, while a radius of 0.3 would just fit.
TEST(RigCheck, ProneLowerThanTheCapsuleIsWideIsReported) {
  const Folder folder(R"(
    {"name": "Player", "components": [{"class": "CharacterController", "fields": {"radius": 0.5}},
      {"class": "InputState"},
      {"class": "PlayerMotor", "fields": {"capsule": {"path": "/Player", "class": "CharacterController"},
        "input": {"path": "/Player", "class": "InputState"}}}]})");
  const auto lines = folder.findings(registry());
  // Stops the test here if the count is wrong, since the next line reads the first entry. Exactly
  // one finding also shows that the rest of the rig is accepted.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("proneHeight 0.6"), std::string::npos) << lines[0];
}

// One component with a single bad value, and a part of the message it must cause. The name becomes
// the end of the test's name, so it must be unique and hold only letters and digits.
struct Refused {
  const char* name;
  std::string component;
  std::string says;
};
// GoogleTest finds this through the type's namespace; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RigRefused : public ::testing::TestWithParam<Refused> {};

// The motor cases also leave the capsule empty, which is a finding in the rig above, yet one line
// is expected here: the refused value is the only thing reported.
TEST_P(RigRefused, TheLoaderSaysWhy) {
  const Folder folder(R"({"name": "X", "components": [)" + GetParam().component + "]}");
  const auto lines = folder.findings(registry());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
}

// Fields not given keep their defaults, and some cases lean on them: 13 rounds are too many only
// while the default magazine holds fewer, and the swing delay is wrong only while the default
// weapon is a gun.
INSTANTIATE_TEST_SUITE_P(
    Kit, RigRefused,
    ::testing::Values(
        Refused{"CrouchTallerThanStanding",
                R"({"class": "PlayerMotor", "fields": {"crouchHeight": 2.5}})",
                "PlayerMotor: the stance heights must be"},
        Refused{"EyesAboveTheHead",
                R"({"class": "PlayerMotor", "fields": {"standEyeHeight": 2.2}})",
                "an eye height lies above"},
        Refused{"NoSkin", R"({"class": "PlayerMotor", "fields": {"skinWidth": 0}})", "skinWidth"},
        Refused{"UprightSlopes", R"({"class": "PlayerMotor", "fields": {"slopeLimit": 90}})",
                "slopeLimit"},
        Refused{"NoFireInterval", R"({"class": "WeaponState", "fields": {"fireInterval": 0}})",
                "WeaponState: fireInterval must be above 0"},
        Refused{"OverfullMagazine", R"({"class": "WeaponState", "fields": {"ammo": 13}})",
                "ammo must lie from 0 to magazineSize"},
        Refused{"AGunThatSwings", R"({"class": "WeaponState", "fields": {"meleeSwingDelay": 0.2}})",
                "a gun's meleeSwingDelay must be 0"},
        Refused{"PitchBeyondUpright", R"({"class": "LookController", "fields": {"maxPitch": 95}})",
                "LookController: the pitch limits"}),
    [](const auto& info) { return info.param.name; });

class RigRuns : public KitScene {};

// The scene brings its own incomplete /Player. Walking, firing and using are all tried, so the
// code behind each meets the missing parts.
TEST_F(RigRuns, AMotorWithoutACapsuleSaysSoOnceAndStays) {
  loadLevel(floorBox() + R"(, {"name": "Player", "components": [{"class": "InputState"},
    {"class": "PlayerMotor", "fields": {"input": {"path": "/Player", "class": "InputState"}}},
    {"class": "PlayerVitals", "fields": {"weaponObj": "/Gun",
      "input": {"path": "/Player", "class": "InputState"}, "motor": {"path": "/Player", "class": "PlayerMotor"}}}]},
    {"name": "Gun", "components": [{"class": "WeaponState"}]})");
  axis(kit::kMoveYAxis, 1);
  tap(kit::kFireButton);
  tap(kit::kUseButton);
  frames(30);
  // Exactly the origin: a working motor would have settled one skin, 0.02, above the floor and
  // walked forward.
  EXPECT_EQ(player().position(), platform::Vec3{});
  // Counted over more than 30 frames, so a message repeated every frame would show.
  int said = 0;
  for (const auto& l : engine_->log().lines())
    said += l.text ==
            "PlayerMotor on /Player: no capsule (CharacterController): the player cannot move";
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(logged("WeaponState on /Gun: no PlayerArsenal on the object above"));
  EXPECT_TRUE(logged("PlayerVitals on /Player: no CharacterHealth"));
}

}  // namespace
