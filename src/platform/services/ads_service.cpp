/*
 * Simulates an advertising network: requests are filled or refused by a seeded generator, and the
 * outcome is held until enough unscaled time has passed. A request is refused, put in the waiting
 * list or shown; shown ads and refused rewarded videos become pending entries stamped with the
 * current frame. endOfFrame ages those entries, delivers the ones that are due and then gives a
 * free screen to the waiting requests. showing_ is the gate between these steps, set when an ad is
 * filled and cleared when it is delivered. initialize must come before a request for it to be
 * filled.
 */
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/engine.h"
#include "platform/services/ads.h"

namespace platform {

namespace {

// The engine's stand-in network. Requests are answered at once in the record (shown or
// unavailable) and their callbacks queued; the frame loop's end delivers them once the
// video has run its length on the unscaled clock, and never in the requesting frame.
class StandInAds final : public EngineSystem, public AdsService {
 public:
  // With seed 0, two draws from the engine's generator form the seed; any other seed takes none
  // from it.
  StandInAds(Engine& engine, AdsSettings settings, std::function<void(const std::string&)> observer)
      : engine_(engine),
        settings_(std::move(settings)),
        observer_(std::move(observer)),
        random_(settings_.seed != 0
                    ? settings_.seed
                    : (std::uint64_t{engine.random().next()} << 32) | engine.random().next()) {}

  void setObserver(std::function<void(const std::string&)> observer) {
    observer_ = std::move(observer);
  }

  void initialize() override {
    initialized_ = true;
    say("ads initialise");
  }
  bool initialized() const override { return initialized_; }

  void showInterstitial() override { request(Kind::Interstitial, {}); }
  void showRewardedVideo(RewardedCallback onClosed) override {
    request(Kind::Rewarded, std::move(onClosed));
  }

  void setUserConsent(bool granted) override {
    engine_.prefs().setInt(kAdsConsentKey, granted ? 1 : 0);
    say(std::string("ads user consent ") + (granted ? "true" : "false"));
  }
  // A preference that was never stored reads as 0, so consent counts as not given until the user
  // grants it.
  bool userConsent() const override { return engine_.prefs().getInt(kAdsConsentKey, 0) == 1; }

  std::optional<AdOnScreen> onScreen() const override {
    const Pending* shown = shownAd();
    if (!shown) return std::nullopt;
    // elapsed moves only in endOfFrame, so the time left stands still within a frame. For a video
    // set to close early, the length reported is the shortened one.
    const double left = std::max(0.0, static_cast<double>(shown->seconds) - shown->elapsed);
    return AdOnScreen{shown->kind == Kind::Rewarded, shown->advertiser, shown->seconds,
                      static_cast<float>(left)};
  }

  bool closeOnScreen() override {
    Pending* shown = shownAd();
    if (!shown || shown->closedByViewer) return false;
    // Only marks the entry. It stays pending and showing_ stays set until endOfFrame delivers it,
    // so another ad cannot start in between, and a second close of the same ad returns false.
    shown->closedByViewer = true;
    shown->completed = false;
    say(std::string(shown->kind == Kind::Rewarded ? "ads rewarded video" : "ads interstitial") +
        " closed by the viewer");
    return true;
  }

  void endOfFrame() override {
    const Time& t = engine_.time();
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      // An entry queued in this frame is passed over, so the frame time that preceded the request
      // does not count towards its length.
      if (it->requestFrame < t.frameCount) {
        it->elapsed += t.unscaledDeltaTime;
        // The small margin lets a sum of frame times that lands a hair under the length close the
        // ad now instead of one frame later. An unavailable answer has length 0 and is due on its
        // first turn.
        if (it->closedByViewer || it->elapsed + 1e-7 >= static_cast<double>(it->seconds)) {
          due.push_back(std::move(*it));
          it = pending_.erase(it);
          continue;
        }
      }
      ++it;
    }
    // Delivered from a local list: a callback may request the next ad.
    for (Pending& p : due) deliver(p);
    // The screen is free: the ad that waited longest comes on now.
    while (!showing_ && !waiting_.empty()) {
      // Taken off the list before show runs. A filled ad sets showing_ and ends the loop; an
      // unfilled one leaves it clear, so the next in line gets its try in the same frame.
      Waiting next = std::move(waiting_.front());
      waiting_.erase(waiting_.begin());
      show(next.kind, std::move(next.onClosed));
    }
  }

 private:
  enum class Kind { Interstitial, Rewarded };
  // Either an ad on screen or the answer to a rewarded request that could not be filled, told
  // apart by the empty advertiser. The brace initialisers below fill the first five fields by
  // position, so their order matters.
  struct Pending {
    Kind kind;
    float seconds;
    // The outcome planned when the ad is shown; closing by the viewer overrides it.
    bool completed;
    std::string advertiser;
    RewardedCallback onClosed;
    std::uint64_t requestFrame = 0;
    double elapsed = 0;
    bool closedByViewer = false;
  };

  // The filled request still playing; one at most, since a second waits or is refused meanwhile.
  template <class List>
  static auto shownIn(List& pending) -> decltype(&pending.front()) {
    // Entries without an advertiser are unavailable answers on their way to a callback and never
    // occupy the screen.
    for (auto& p : pending)
      if (!p.advertiser.empty()) return &p;
    return nullptr;
  }
  Pending* shownAd() { return shownIn(pending_); }
  const Pending* shownAd() const { return shownIn(pending_); }

  // Nothing is drawn for a waiting request; whether it is filled is settled when its turn comes.
  struct Waiting {
    Kind kind;
    RewardedCallback onClosed;
  };

  static const char* name(Kind kind) {
    return kind == Kind::Interstitial ? "ads interstitial" : "ads rewarded video";
  }

  void request(Kind kind, RewardedCallback onClosed) {
    say(std::string(name(kind)) + " requested");
    // Tested before the screen, so a request made too early is answered and never joins the
    // waiting list.
    if (!initialized_) return unavailable(kind, "not initialised", std::move(onClosed));
    if (showing_) {
      if (settings_.whileShowing == AdsOverlap::Refuse)
        return unavailable(kind, "another ad is showing", std::move(onClosed));
      say(std::string(name(kind)) + " waits (another ad is showing)");
      waiting_.push_back({kind, std::move(onClosed)});
      return;
    }
    show(kind, std::move(onClosed));
  }

  // An interstitial ends with the reported line. A rewarded request gets an entry of zero seconds
  // that leaves showing_ alone, so the answer does not hold up other ads.
  void unavailable(Kind kind, const char* why, RewardedCallback onClosed) {
    say(std::string(name(kind)) + " unavailable (" + why + ")");
    // A rewarded video's caller still hears back, from a later frame.
    if (kind == Kind::Rewarded) queue(Pending{Kind::Rewarded, 0, false, "", std::move(onClosed)});
  }

  // The screen is free: the ad comes on if the network fills it.
  void show(Kind kind, RewardedCallback onClosed) {
    std::string advertiser;
    if (!filled(advertiser)) return unavailable(kind, "no fill", std::move(onClosed));
    // Set at once, so a second request in the same frame already finds the screen taken.
    showing_ = true;
    say(std::string(name(kind)) + " shown advertiser=" + advertiser);
    if (kind == Kind::Interstitial) {
      queue(Pending{Kind::Interstitial, settings_.interstitialSeconds, true, advertiser, {}});
      return;
    }
    // Closing after 5 of 30 seconds queues a 5 second entry with completed = false; closing after
    // 40 would come too late, so the video plays its 30 seconds and completes.
    const bool early = settings_.closeEarly && settings_.closeAfterSeconds < settings_.videoSeconds;
    queue(Pending{Kind::Rewarded, early ? settings_.closeAfterSeconds : settings_.videoSeconds,
                  !early, advertiser, std::move(onClosed)});
  }

  void queue(Pending p) {
    // An ad that waited is stamped with the frame in which it comes on, not the one in which it
    // was requested, so waiting takes nothing off its length.
    p.requestFrame = engine_.time().frameCount;
    pending_.push_back(std::move(p));
  }

  // True when the request is filled (and names its advertiser).
  bool filled(std::string& advertiser) {
    // Drawn every time, so the answers do not depend on the explicit setting.
    const float draw = random_.value();
    // A rate of 1 or more fills whatever the draw; a rate of 0.25 fills draws below 0.25.
    const bool fill = settings_.available
                          ? *settings_.available
                          : (settings_.fillRate >= 1.0f || draw < settings_.fillRate);
    if (!fill) return false;
    if (settings_.advertisers.empty()) {
      // An advertiser is needed even when none are configured, because an empty name marks an
      // unfilled request elsewhere in this class.
      advertiser = "unknown";
    } else {
      advertiser = settings_.advertisers[static_cast<std::size_t>(
          random_.range(0, static_cast<int>(settings_.advertisers.size())))];
    }
    return true;
  }

  void deliver(Pending& p) {
    // Cleared before the callback runs, so a request made from inside it finds the screen free.
    if (!p.advertiser.empty()) showing_ = false;
    if (p.kind == Kind::Interstitial) {
      say("ads interstitial closed advertiser=" + p.advertiser);
      return;
    }
    say(std::string("ads rewarded video completed=") + (p.completed ? "true" : "false") +
        " advertiser=" + p.advertiser);
    // The caller may pass an empty callback, and calling one would throw.
    if (!p.onClosed) return;
    // A standard exception is logged here, so the other entries due in this frame still get their
    // answers.
    try {
      p.onClosed(p.completed, p.advertiser);
    } catch (const std::exception& e) {
      engine_.log().write(std::string("Ads callback ended by an error: ") + e.what());
    }
  }

  void say(const std::string& line) {
    if (observer_) observer_(line);
  }

  Engine& engine_;
  // Must stay declared before random_, whose initialiser reads the seed from this member after the
  // parameter has been moved from.
  AdsSettings settings_;
  std::function<void(const std::string&)> observer_;
  Random random_;
  bool initialized_ = false;
  bool showing_ = false;
  // Can hold several unavailable answers beside the one ad on screen.
  std::vector<Pending> pending_;
  std::vector<Waiting> waiting_;  // requests made while an ad was on screen, oldest first
};

// Looks up the concrete class, since setObserver is not part of the AdsService interface.
StandInAds* installed(Engine& engine) { return engine.system<StandInAds>(); }

}  // namespace

AdsService& installAds(Engine& engine, AdsSettings settings,
                       std::function<void(const std::string&)> observer) {
  // The observer passed to a later call is dropped along with its settings; setAdsObserver is the
  // way to replace it.
  if (StandInAds* existing = installed(engine)) return *existing;
  return engine.addSystem(
      std::make_unique<StandInAds>(engine, std::move(settings), std::move(observer)));
}

void setAdsObserver(Engine& engine, std::function<void(const std::string&)> observer) {
  // Without an installed service the observer is discarded and nothing is reported.
  if (StandInAds* a = installed(engine)) a->setObserver(std::move(observer));
}

AdsService* findAds(Engine& engine) { return engine.system<AdsService>(); }

AdsService& ads(Engine& engine) {
  AdsService* a = findAds(engine);
  if (!a) throw std::logic_error("the ads service is not installed in this engine");
  return *a;
}

}  // namespace platform
