#pragma once
// The campaign counter: the stored number of levels the immediate-mode campaign menus list,
// raised by the end-of-level fades.

namespace game {

inline constexpr const char* kCampaignCounterKey = "level";

}  // namespace game
