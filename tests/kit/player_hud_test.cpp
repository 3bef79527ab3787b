// What the HUD role says to show, read off the kit in a level: health and the weapon in hand,
// the crosshair and its spread, the reload, hit and kill markers fading, the damage flash and
// where the blow came from, the use prompt, the order line, and nothing without a player,
// once dead, or while the game is frozen.

#include "kit/player_hud.h"

#include <gtest/gtest.h>

#include "kit/input_names.h"
#include "kit_scene.h"

namespace {

using namespace kit_scene;
using platform::Vec3;

constexpr float kFrame = 1.0f / 60;
const std::string kHud = R"({"name": "PlayerHud", "components": [{"class": "PlayerHud"}]})";

class Hud : public KitScene {
 protected:
  void start(const std::string& objects = "", RigOptions rig = {}) {
    load(floorBox() + "," + kHud + (objects.empty() ? "" : "," + objects), rig);
    frames(3);
  }
  kit::PlayerHud& hud() { return get<kit::PlayerHud>("/PlayerHud"); }
  kit::CharacterHealth& health() { return get<kit::CharacterHealth>("/Player"); }
};

TEST_F(Hud, ShowsHealthTheWeaponAndACrosshairAsWideAsItsSpread) {
  start();
  EXPECT_TRUE(hud().visible);
  EXPECT_FLOAT_EQ(hud().health, 100);
  EXPECT_FLOAT_EQ(hud().maxHealth, 100);
  EXPECT_EQ(hud().weaponName, "Pistol");
  EXPECT_TRUE(hud().showsAmmo);
  EXPECT_EQ(hud().ammo, 12);
  EXPECT_EQ(hud().magazineSize, 12);
  EXPECT_EQ(hud().reserveAmmo, 48);
  EXPECT_TRUE(hud().crosshair);
  EXPECT_FLOAT_EQ(hud().crosshairSpread, 1);  // the pistol's spread from the hip
  tap(kit::kFireButton);
  EXPECT_EQ(hud().ammo, 11);
  // Down the sights the crosshair goes and the spread is the aimed one.
  press(kit::kAimButton);
  frames(1);
  EXPECT_FALSE(hud().crosshair);
  EXPECT_FLOAT_EQ(hud().crosshairSpread, 0.1f);
  release(kit::kAimButton);
  frames(1);
  EXPECT_TRUE(hud().crosshair);
  // The knife shows no ammunition and aims at a point.
  tap(kit::kNextWeaponButton);
  EXPECT_EQ(hud().weaponName, "Knife");
  EXPECT_FALSE(hud().showsAmmo);
  EXPECT_FLOAT_EQ(hud().crosshairSpread, 0);
}

TEST_F(Hud, TheReloadShowsHowFarItHasCome) {
  start();
  tap(kit::kFireButton);
  tap(kit::kReloadButton);  // began in the first frame of the tap, one frame ago
  EXPECT_TRUE(hud().reloading);
  EXPECT_NEAR(hud().reloadProgress, kFrame / 1.2f, 1e-4f);
  frames(35);  // 36 frames of the 72 the pistol's 1.2 s take
  EXPECT_NEAR(hud().reloadProgress, 0.5f, 1e-4f);
  frames(37);
  EXPECT_FALSE(hud().reloading);
  EXPECT_EQ(hud().ammo, 12);
}

TEST_F(Hud, HitMarkersFadeAndAKillShowsLonger) {
  start(target("Target", {0, 0, 5}, 50));
  tap(kit::kFireButton);  // hit one frame ago: 1 - (1/60) / 0.25
  EXPECT_NEAR(hud().hitMarker, 1 - kFrame / 0.25f, 1e-4f);
  EXPECT_FALSE(hud().killMarker);
  frames(5);  // 0.1 s after the hit
  EXPECT_NEAR(hud().hitMarker, 0.6f, 1e-4f);
  frames(9);  // 0.25 s: gone
  EXPECT_EQ(hud().hitMarker, 0);
  tap(kit::kFireButton);  // the second 25 kills
  EXPECT_TRUE(hud().killMarker);
  frames(17);  // 0.3 s of the kill's 0.6
  EXPECT_NEAR(hud().hitMarker, 0.5f, 1e-4f);
  EXPECT_TRUE(hud().killMarker);
}

struct Blow {
  const char* name;
  Vec3 attacker;  // where the attacker stands; nobody when zero
  Vec3 direction;
  bool arrow;
  float degrees;
};
void PrintTo(const Blow& b, std::ostream* os) { *os << b.name; }

class HudBlow : public Hud, public ::testing::WithParamInterface<Blow> {};

TEST_P(HudBlow, FlashesAndPointsToWhereItCameFrom) {
  const Blow& c = GetParam();
  start(R"({"name": "Attacker", "position": [)" + std::to_string(c.attacker.x) + ", 0, " +
        std::to_string(c.attacker.z) + "]}");
  const bool someone = platform::length(c.attacker) > 0;
  health().applyDamage(
      {10, someone ? object("/Attacker").ref() : platform::ObjectRef{}, {}, c.direction});
  frames(1);
  EXPECT_NEAR(hud().damageFlash, 1 - kFrame / 0.7f, 1e-4f);
  EXPECT_EQ(hud().damageFromSomewhere, c.arrow);
  if (c.arrow) {
    EXPECT_NEAR(hud().damageDirection, c.degrees, 0.5f);
  }
  frames(42);  // just over 0.7 s after the blow: gone
  EXPECT_EQ(hud().damageFlash, 0);
  EXPECT_FALSE(hud().damageFromSomewhere);
}

// The player faces +z; degrees run clockwise seen from above.
INSTANTIATE_TEST_SUITE_P(
    Cases, HudBlow,
    ::testing::Values(Blow{"FromTheRight", {5, 0, 0}, {}, true, 90},
                      Blow{"FromBehind", {0, 0, -5}, {}, true, 180},
                      Blow{"FromAheadLeft", {-5, 0, 5}, {}, true, -45},
                      // A shot from nobody known, travelling toward the player from ahead.
                      Blow{"AlongItsWay", {}, {0, 0, -1}, true, 0},
                      Blow{"FromNowhere", {}, {}, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hud, APromptWhileTheViewRestsOnSomethingToUse) {
  // The lever 2 m ahead at eye height, beyond a trigger volume without a use of its own.
  start(lever("Lever", {0, 1.6f, 2}) + "," + triggerBox("Zone", {0, 1.6f, 1}, {2, 2, 0.5f}));
  EXPECT_EQ(hud().prompt, "Use");
  EXPECT_EQ(hud().promptTarget, "Lever");
  // Turned away there is nothing in reach.
  axis(kit::kLookXAxis, 90);
  frames(1);
  axis(kit::kLookXAxis, 0);
  frames(1);
  EXPECT_EQ(hud().prompt, "");
  EXPECT_EQ(hud().promptTarget, "");
}

TEST_F(Hud, AnOrderLeavesALineForAWhile) {
  start();
  EXPECT_EQ(hud().line, "");
  tap(kit::kOrderButton);
  EXPECT_EQ(hud().line, "No ally follows you");  // the level has no allies
  frames(150);                                   // just over 2.5 s after the order
  EXPECT_EQ(hud().line, "");
}

TEST_F(Hud, NothingShowsWhileFrozenOrOnceDead) {
  start(lever("Lever", {0, 1.6f, 2}));
  engine_->setTimeScale(0);
  frames(1);
  EXPECT_FALSE(hud().visible);
  EXPECT_FALSE(hud().crosshair);
  EXPECT_EQ(hud().prompt, "");
  engine_->setTimeScale(1);
  frames(1);
  EXPECT_TRUE(hud().visible);
  health().Damage(1000);
  frames(1);
  EXPECT_TRUE(hud().dead);
  EXPECT_FALSE(hud().visible);
  EXPECT_FALSE(hud().crosshair);
  EXPECT_FLOAT_EQ(hud().health, 0);
}

TEST_F(Hud, WithoutAPlayerItSaysSoOnceAndShowsNothing) {
  load(floorBox() + R"(, {"name": "PlayerHud", "components": [{"class": "PlayerHud",
    "fields": {"player": "/Floor"}}]})");
  frames(3);
  EXPECT_FALSE(hud().visible);
  EXPECT_EQ(hud().weaponName, "");
  std::size_t said = 0;
  for (const auto& l : engine_->log().lines())
    said += l.text ==
            "PlayerHud on /PlayerHud: no player (an object tagged \"Player\" with "
            "PlayerVitals): the HUD shows nothing";
  EXPECT_EQ(said, 1u);
}

}  // namespace
