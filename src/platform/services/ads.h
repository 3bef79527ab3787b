#pragma once
// The ads service: interstitial and rewarded videos from an advertising network, and the
// user's consent to personalised ads. Game code reaches it only through this interface:
// `platform::ads(engine())`.
//
// The engine's own network stands in for a real one. Whether an ad is available, how long
// a video plays and whether the viewer closes it early come from AdsSettings and are
// decided with the service's own seeded generator, so a headless run repeats exactly.
// Every answer reaches the game on the main thread, from the end of a later frame — never
// inside the call that asked for it — so a caller may request again from its callback.
//
// An ad takes time on screen, as a real one does: from the moment it is shown until it
// closes, its length later on the unscaled clock, across scene loads. One ad is on screen at
// a time. A request made meanwhile (a level's interstitial asked for while the main menu's
// video still plays) waits for the screen and is shown when the ad before it closes, or,
// with AdsOverlap::Refuse, is answered as unavailable at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Engine;

// Told when a rewarded video closes: whether it was watched to the end, and which
// advertiser filled it ("" when no ad was available).
using RewardedCallback = std::function<void(bool completed, const std::string& advertiser)>;

// The ad in front of the game, for a front-end that draws it.
struct AdOnScreen {
  bool rewarded = false;  // a rewarded video, else an interstitial
  std::string advertiser;
  float seconds = 0;      // how long it plays
  float secondsLeft = 0;  // until it closes by itself
};

class AdsService {
 public:
  virtual ~AdsService() = default;

  // Starts the network; requests before it are answered as unavailable.
  virtual void initialize() = 0;
  virtual bool initialized() const = 0;
  // Shows a full-screen ad when one is available; nothing is reported back.
  virtual void showInterstitial() = 0;
  // Shows a rewarded video. `onClosed` is called exactly once: when the video closes, or
  // with completed = false and no advertiser when none could be shown.
  virtual void showRewardedVideo(RewardedCallback onClosed) = 0;
  // The user's answer to the consent prompt; kept in the preference store.
  virtual void setUserConsent(bool granted) = 0;
  virtual bool userConsent() const = 0;

  // ---- the viewer's side (the window draws the ad and its close button) ----
  virtual std::optional<AdOnScreen> onScreen() const = 0;
  // The viewer closes the ad on screen: an interstitial closes, a rewarded video closes
  // unwatched (completed = false). The answer comes as for any close, from the end of the
  // next frame. False when no ad is on screen.
  virtual bool closeOnScreen() = 0;
};

// What a request made while another ad is on screen gets.
enum class AdsOverlap {
  Queue,   // it waits, and is shown (or found unavailable) when the screen is free
  Refuse,  // unavailable ("another ad is showing"); a rewarded video's callback says so
};

struct AdsSettings {
  // An explicit answer wins over the fill rate.
  std::optional<bool> available;
  // Chance that a request is filled, 0 to 1.
  float fillRate = 1.0f;
  // Seconds of unscaled time: a frozen game still watches its ads to the end.
  float videoSeconds = 30.0f;
  float interstitialSeconds = 5.0f;
  // The viewer closes rewarded videos after `closeAfterSeconds` instead of watching them.
  bool closeEarly = false;
  float closeAfterSeconds = 5.0f;
  // Filled requests name one of these, chosen at random.
  std::vector<std::string> advertisers = {"Stand-in Network"};
  // 0: drawn from the engine's generator when the service is installed.
  std::uint64_t seed = 0;
  AdsOverlap whileShowing = AdsOverlap::Queue;
};

// The preference key under which the service keeps the user's consent (1 or 0).
inline constexpr const char* kAdsConsentKey = "ads.userConsent";

// Installs the service once per engine; a later call returns the installed one and keeps
// its settings. `observer` receives one line per request, answer and callback.
AdsService& installAds(Engine& engine, AdsSettings settings = {},
                       std::function<void(const std::string&)> observer = {});
// Replaces the observer of the installed service (the runner's timeline).
void setAdsObserver(Engine& engine, std::function<void(const std::string&)> observer);

// For game code. ads() throws std::logic_error without an installed service.
AdsService* findAds(Engine& engine);
AdsService& ads(Engine& engine);

}  // namespace platform
