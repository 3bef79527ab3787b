// Where the HUD goes: the crosshair's gap worked from the spread and the field of view, the
// corners' texts and their order, the prompt under the crosshair, the arrow toward a blow,
// and nothing but the flash when the HUD is not shown.

#include "front/hud_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/player_hud.h"

namespace front {
namespace {

// Half the size a character, the size a line: easy to work out by hand.
Vec2 measure(const std::string& text, float size, bool) {
  return {0.5f * size * static_cast<float>(text.size()), size};
}

void shown(kit::PlayerHud& h) {
  h.visible = h.crosshair = h.showsAmmo = true;
  h.health = 75;
  h.maxHealth = 100;
  h.weaponName = "Pistol";
  h.ammo = 11;
  h.magazineSize = 12;
  h.reserveAmmo = 48;
  h.crosshairSpread = 1;
}

const HudText* find(const HudLayout& l, const std::string& text) {
  for (const HudText& t : l.texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST(HudLayout, TheCrosshairOpensAsFarAsTheSpreadReachesOnScreen) {
  // tan(1) / tan(30) x 360 = 0.0174551 / 0.5773503 x 360 = 10.8841 px at 1280x720, 60 degrees;
  // 640 / 360 times that upright; an aimed 0.1 degrees falls under the 5-unit least gap.
  const struct {
    float w, h, spread, fov, gap;
  } cases[] = {{1280, 720, 1, 60, 10.8841f},
               {720, 1280, 1, 60, 19.3495f},
               {1280, 720, 0.1f, 60, 5},
               {2400, 1080, 0.1f, 60, 7.5f},  // 5 units of 1.5 px
               {1280, 720, 1, 90, 6.2838f}};  // 0.0174551 x 360
  for (const auto& c : cases) {
    kit::PlayerHud h;
    shown(h);
    h.crosshairSpread = c.spread;
    const HudLayout l = layoutHud(h, ScreenLayout::forWindow(c.w, c.h), c.fov, measure);
    EXPECT_NEAR(l.gap, c.gap, 1e-3f) << c.w << "x" << c.h << " spread " << c.spread;
    EXPECT_EQ(l.centre.x, c.w / 2);
    EXPECT_EQ(l.centre.y, c.h / 2);
  }
}

TEST(HudLayout, HealthBottomLeftTheWeaponBottomRightThePromptUnderTheCrosshair) {
  kit::PlayerHud h;
  shown(h);
  h.prompt = "Use";
  h.promptTarget = "Lever";
  const HudLayout l = layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure);
  EXPECT_FLOAT_EQ(l.healthFill, 0.75f);
  const HudText* health = find(l, "75");
  ASSERT_TRUE(health);
  EXPECT_FLOAT_EQ(health->box.x, 18);
  // The row 30 units high, 18 up from the bottom: its middle at 720 - 18 - 15.
  EXPECT_FLOAT_EQ(health->box.y + health->box.height / 2, 687);
  // Name, magazine and reserve from left to right, the last ending 18 in from the right.
  const HudText *name = find(l, "Pistol"), *mag = find(l, "11"), *reserve = find(l, "/ 48");
  ASSERT_TRUE(name && mag && reserve);
  EXPECT_LT(name->box.x + name->box.width, mag->box.x);
  EXPECT_LT(mag->box.x + mag->box.width, reserve->box.x);
  EXPECT_FLOAT_EQ(reserve->box.x + reserve->box.width, 1280 - 18);
  // "Use Lever": 9 characters of 17 px, centred, its middle 70 below the centre.
  const HudText* prompt = find(l, "Use Lever");
  ASSERT_TRUE(prompt);
  EXPECT_FLOAT_EQ(prompt->box.x, 640 - 9 * 8.5f / 2);
  EXPECT_FLOAT_EQ(prompt->box.y + prompt->box.height / 2, 360 + 70);

  h.reloading = true;
  const HudLayout reloading = layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure);
  EXPECT_TRUE(find(reloading, "Reloading"));
  EXPECT_FALSE(find(reloading, "11"));
  h.showsAmmo = false;  // a knife
  const HudLayout knife = layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure);
  EXPECT_FALSE(find(knife, "/ 48"));
}

TEST(HudLayout, TheArrowPointsTheWayTheBlowCameFrom) {
  kit::PlayerHud h;
  shown(h);
  h.damageFlash = 1;
  h.damageFromSomewhere = true;
  const struct {
    float degrees;
    Vec2 tip;  // 138 units out from the centre
  } cases[] = {{0, {640, 360 - 138}},
               {90, {640 + 138, 360}},
               {180, {640, 360 + 138}},
               {-90, {640 - 138, 360}}};
  for (const auto& c : cases) {
    h.damageDirection = c.degrees;
    const HudLayout l = layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure);
    ASSERT_TRUE(l.arrow);
    EXPECT_NEAR(l.arrowTip.x, c.tip.x, 1e-3f) << c.degrees;
    EXPECT_NEAR(l.arrowTip.y, c.tip.y, 1e-3f) << c.degrees;
  }
  h.damageFromSomewhere = false;
  EXPECT_FALSE(layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure).arrow);
}

TEST(HudLayout, AHiddenHudLeavesOnlyTheFlash) {
  kit::PlayerHud h;
  shown(h);
  h.visible = false;
  h.damageFlash = 0.5f;
  const HudLayout l = layoutHud(h, ScreenLayout::forWindow(1280, 720), 60, measure);
  EXPECT_FALSE(l.visible);
  EXPECT_FALSE(l.crosshair);
  EXPECT_TRUE(l.texts.empty());
  EXPECT_EQ(l.flash, 0.5f);
}

TEST(HudLayout, HealthGoesFromGreenToRed) {
  const Color full = healthColor(1), low = healthColor(0.1f);
  EXPECT_GT(full.g, full.r + 0.4f);
  EXPECT_GT(low.r, low.g + 0.4f);
}

}  // namespace
}  // namespace front
