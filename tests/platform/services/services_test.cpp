// The ads stand-in, the consent dialog and the web-page check: answers arrive from the
// frame loop and never inside the call that asked, the same seed gives the same answers,
// consent is kept in the preference store, and only allowed addresses open.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"
#include "platform/services/web_links.h"

namespace {

// One step of a 60 Hz clock, so frame counts in the tests read as time: 60 steps make one second,
// 30 make half a second.
constexpr double kFrame = 1.0 / 60.0;

// One answer as a callback received it. The frame is the engine's count read while the callback
// runs, which lets a test check when an answer came as well as what it said.
struct Closed {
  bool completed;
  std::string advertiser;
  std::uint64_t frame;
};

// The fixture gives each test its own engine and log. The count in engine.time() starts afresh, so
// the frame numbers expected below can be absolute.
class AdsTest : public ::testing::Test {
 protected:
  // The service writes its log through the lambda into the fixture's lines, so a test can compare
  // the exact wording and order. The settings are moved in, and changing the caller's copy
  // afterwards is pointless.
  platform::AdsService& install(platform::AdsSettings s) {
    return platform::installAds(engine, std::move(s),
                                [this](const std::string& l) { lines.push_back(l); });
  }
  // The callback holds a reference to the vector, not a copy, so the vector must outlive the last
  // frame in which an answer can still arrive. One vector may collect the answers of several
  // requests, in the order they come.
  platform::RewardedCallback recordInto(std::vector<Closed>& out) {
    return [this, &out](bool completed, const std::string& advertiser) {
      out.push_back({completed, advertiser, engine.time().frameCount});
    };
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
  }

  platform::Engine engine;
  std::vector<std::string> lines;
};

TEST_F(AdsTest, RewardedVideoAnswersFromALaterFrameAfterItsLength) {
  struct Case {
    const char* name;
    // Three states: unset leaves the outcome to the fill rate, while true or false decides it
    // outright. The last row shows this, with true giving a completed video even at a fill rate of
    // 0.
    std::optional<bool> available;
    float fillRate;
    bool closeEarly;
    bool completed;
    const char* advertiser;
    std::uint64_t frame;  // requested between frames 0 and 1
  };
  // The frame follows from the seconds played: a full 1.0 s video answers in frame 60 and one
  // closed at 0.5 s in frame 30. With nothing to show there is no length to wait for, so the
  // answer comes in frame 1 with an empty advertiser.
  const Case cases[] = {
      {"watched to the end", std::nullopt, 1.0f, false, true, "Net", 60},
      {"closed early", std::nullopt, 1.0f, true, false, "Net", 30},
      {"explicitly unavailable", false, 1.0f, false, false, "", 1},
      {"no fill", std::nullopt, 0.0f, false, false, "", 1},
      {"available wins over fill rate", true, 0.0f, false, true, "Net", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh engine per row restarts the frame count at 0, which the expected frames depend on.
    // The fixture's engine would carry its count from row to row.
    platform::Engine e;
    platform::AdsSettings s;
    s.available = c.available;
    s.fillRate = c.fillRate;
    s.videoSeconds = 1.0f;
    s.closeEarly = c.closeEarly;
    // Set for every row but effective only together with closeEarly: the first row has the same
    // 0.5 s here and still plays to frame 60.
    s.closeAfterSeconds = 0.5f;
    s.advertisers = {"Net"};
    platform::AdsService& ads = platform::installAds(e, s);
    ads.initialize();
    std::vector<Closed> closed;
    ads.showRewardedVideo([&](bool completed, const std::string& advertiser) {
      closed.push_back({completed, advertiser, e.time().frameCount});
    });
    EXPECT_TRUE(closed.empty()) << "answered inside the request";
    // Runs 30 frames past the latest expected answer, so a callback fired twice would show up in
    // the size check below.
    for (int i = 0; i < 90; ++i) e.runFrame(kFrame);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].completed, c.completed);
    EXPECT_EQ(closed[0].advertiser, c.advertiser);
    EXPECT_EQ(closed[0].frame, c.frame);
  }
}

TEST_F(AdsTest, ARequestInsideAFrameIsAnsweredNoSoonerThanTheNextFrame) {
  platform::AdsSettings s;
  // With no playing time left to hide behind, the one-frame delay is all that separates the
  // request from its answer: asked after frame 3, answered in frame 4.
  s.videoSeconds = 0;
  platform::AdsService& ads = install(s);
  ads.initialize();
  std::vector<Closed> closed;
  frames(3);
  ads.showRewardedVideo(recordInto(closed));
  EXPECT_TRUE(closed.empty());
  frames(1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].frame, 4u);
  EXPECT_TRUE(closed[0].completed);
}

TEST_F(AdsTest, VideosPlayOnTheUnscaledClockSoAFrozenGameStillHearsBack) {
  platform::AdsSettings s;
  s.videoSeconds = 0.5f;
  platform::AdsService& ads = install(s);
  ads.initialize();
  // Scaled time now stands still, so a video timed by it would not end. On the unscaled clock 0.5
  // s passes in 30 frames as usual.
  engine.setTimeScale(0);
  std::vector<Closed> closed;
  ads.showRewardedVideo(recordInto(closed));
  frames(30);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].frame, 30u);
}

TEST_F(AdsTest, RequestsBeforeInitialiseOrDuringAnotherAdAreUnavailableWhenOverlapIsRefused) {
  platform::AdsSettings s;
  s.videoSeconds = 1;
  s.interstitialSeconds = 1;
  s.advertisers = {"Net"};
  // Must be set explicitly: with the setting left alone, a request made during another ad waits
  // for its turn instead of being turned down.
  s.whileShowing = platform::AdsOverlap::Refuse;
  platform::AdsService& ads = install(s);
  std::vector<Closed> closed;
  // Comes before initialize() on purpose. Even this refused request gets its callback, but from
  // the first frame, which is why its completed=false line appears in the log well after the
  // unavailable line.
  ads.showRewardedVideo(recordInto(closed));
  ads.initialize();
  ads.showInterstitial();
  ads.showRewardedVideo(recordInto(closed));
  // Exactly the interstitial's 1 s, so it closes in frame 60 and the next request finds the screen
  // free. The two refused requests were already answered in frame 1, ahead of that close.
  frames(60);
  ads.showRewardedVideo(recordInto(closed));
  // The third video starts at frame 60 and ends at frame 120; the run goes one frame further, to
  // 121.
  frames(61);
  const std::vector<std::string> expected = {
      "ads rewarded video requested",
      "ads rewarded video unavailable (not initialised)",
      "ads initialise",
      "ads interstitial requested",
      "ads interstitial shown advertiser=Net",
      "ads rewarded video requested",
      "ads rewarded video unavailable (another ad is showing)",
      "ads rewarded video completed=false advertiser=",
      "ads rewarded video completed=false advertiser=",
      "ads interstitial closed advertiser=Net",
      "ads rewarded video requested",
      "ads rewarded video shown advertiser=Net",
      "ads rewarded video completed=true advertiser=Net",
  };
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(closed.size(), 3u);
  EXPECT_TRUE(closed[2].completed);
}

// What the window draws over the game: the ad playing, its time left, and the viewer's
// close button, answered like any close from the end of the next frame.
TEST_F(AdsTest, TheAdOnScreenCountsDownAndTheViewerMayCloseIt) {
  platform::AdsSettings s;
  s.videoSeconds = 1;
  s.interstitialSeconds = 2;
  s.advertisers = {"Net"};
  platform::AdsService& ads = install(s);
  ads.initialize();
  EXPECT_FALSE(ads.onScreen());
  EXPECT_FALSE(ads.closeOnScreen()) << "nothing to close";

  ads.showInterstitial();
  auto shown = ads.onScreen();
  ASSERT_TRUE(shown);
  EXPECT_FALSE(shown->rewarded);
  EXPECT_EQ(shown->advertiser, "Net");
  EXPECT_FLOAT_EQ(shown->seconds, 2);
  EXPECT_FLOAT_EQ(shown->secondsLeft, 2);
  // Half a second of the 2 s ad has passed, leaving 1.5 s. The check allows a small tolerance
  // because the time is summed from steps of 1/60, which has no exact binary form.
  frames(30);
  ASSERT_TRUE(ads.onScreen());
  EXPECT_NEAR(ads.onScreen()->secondsLeft, 1.5f, 1e-5f);
  EXPECT_TRUE(ads.closeOnScreen());
  // The ad is still on screen here, yet the second close is refused: a pending close counts as
  // already used.
  EXPECT_FALSE(ads.closeOnScreen()) << "one close per ad";
  EXPECT_TRUE(ads.onScreen()) << "closed from the next frame's end, not inside the call";
  frames(1);
  EXPECT_FALSE(ads.onScreen());

  // A rewarded video closed a quarter of the way through is not completed.
  std::vector<Closed> closed;
  ads.showRewardedVideo(recordInto(closed));
  ASSERT_TRUE(ads.onScreen());
  EXPECT_TRUE(ads.onScreen()->rewarded);
  // The request came after frame 31, so this reaches frame 46 with 0.25 s played and 0.75 s left.
  // The close takes effect one frame later, hence the expected frame 47.
  frames(15);
  EXPECT_NEAR(ads.onScreen()->secondsLeft, 0.75f, 1e-5f);
  EXPECT_TRUE(ads.closeOnScreen());
  EXPECT_TRUE(closed.empty());
  frames(1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(closed[0].completed);
  EXPECT_EQ(closed[0].advertiser, "Net");
  EXPECT_EQ(closed[0].frame, 47u);
  EXPECT_FALSE(ads.onScreen());
  EXPECT_EQ(lines.back(), "ads rewarded video completed=false advertiser=Net");
  // The viewer's close is logged as its own line ahead of the result, so the log tells it apart
  // from a video that ended by itself.
  EXPECT_EQ(lines[lines.size() - 2], "ads rewarded video closed by the viewer");

  // An unfilled request never reaches the screen.
  platform::Engine other;
  platform::AdsSettings none;
  none.available = false;
  platform::AdsService& empty = platform::installAds(other, none);
  empty.initialize();
  // No frame is run after this request, so the check below holds from the moment of asking and not
  // just once the answer has gone out.
  empty.showRewardedVideo([](bool, const std::string&) {});
  EXPECT_FALSE(empty.onScreen());
}

TEST_F(AdsTest, ARequestWhileAnAdIsOnScreenWaitsAndIsShownWhenThatOneCloses) {
  // The overlap setting is left at its default, so this test also pins that default: waiting, not
  // refusing.
  platform::AdsSettings s;
  s.videoSeconds = 1;
  s.interstitialSeconds = 1;
  s.advertisers = {"Net"};
  platform::AdsService& ads = install(s);
  ads.initialize();
  std::vector<Closed> closed;
  ads.showInterstitial();                     // on screen from frame 0 to frame 60
  ads.showRewardedVideo(recordInto(closed));  // then from frame 60 to frame 120
  // The waiting video's second counts from when it is shown, not from when it was asked for: 60
  // frames of interstitial plus 60 of video put the answer at frame 120.
  frames(120);
  const std::vector<std::string> expected = {
      "ads initialise",
      "ads interstitial requested",
      "ads interstitial shown advertiser=Net",
      "ads rewarded video requested",
      "ads rewarded video waits (another ad is showing)",
      "ads interstitial closed advertiser=Net",
      "ads rewarded video shown advertiser=Net",
      "ads rewarded video completed=true advertiser=Net",
  };
  EXPECT_EQ(lines, expected);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(closed[0].completed);
  EXPECT_EQ(closed[0].frame, 120u);
}

TEST_F(AdsTest, ACallbackMayAskForTheNextVideo) {
  platform::AdsSettings s;
  s.videoSeconds = 0;
  platform::AdsService& ads = install(s);
  ads.initialize();
  int answers = 0;
  // Held in a named std::function because the lambda passes itself on and needs a name to capture.
  // It is captured by reference, so it has to stay alive while the frames run.
  std::function<void(bool, const std::string&)> again = [&](bool completed, const std::string&) {
    EXPECT_TRUE(completed);
    // Asks again after answers 1 and 2 and stops at 3, so the service must accept a new request
    // while it is still delivering an answer. The five frames below leave room for all three.
    if (++answers < 3) ads.showRewardedVideo(again);
  };
  ads.showRewardedVideo(again);
  frames(5);
  EXPECT_EQ(answers, 3);
}

// Records a run of 40 requests as text: the advertiser's name for a completed video, "-" for an
// unfilled one. Two runs can then be compared with a single equality.
std::vector<std::string> answers(std::uint64_t engineSeed, std::uint64_t adsSeed) {
  platform::EngineConfig config;
  config.seed = engineSeed;
  platform::Engine e(std::move(config));
  platform::AdsSettings s;
  s.fillRate = 0.5f;
  s.videoSeconds = 0;
  s.seed = adsSeed;
  s.advertisers = {"A", "B", "C"};
  platform::AdsService& ads = platform::installAds(e, s);
  ads.initialize();
  std::vector<std::string> out;
  for (int i = 0; i < 40; ++i) {
    ads.showRewardedVideo([&](bool completed, const std::string& advertiser) {
      out.push_back(completed ? advertiser : "-");
    });
    // Zero-length videos are answered in the very next frame, so one frame per request gives one
    // answer per request and no two ads overlap.
    e.runFrame(kFrame);
  }
  return out;
}

TEST(AdsDeterminism, TheSameSeedGivesTheSameAnswers) {
  const auto a = answers(7, 0), b = answers(7, 0);
  EXPECT_EQ(a, b);
  ASSERT_EQ(a.size(), 40u);
  // Guards the comparison above: if every answer were filled, or none were, two equal runs would
  // say nothing about the random draws. At a fill rate of 0.5 both kinds must turn up.
  EXPECT_NE(std::count(a.begin(), a.end(), "-"), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), "-"), 40);
  // An explicit seed ignores the engine's.
  EXPECT_EQ(answers(1, 99), answers(2, 99));
}

TEST_F(AdsTest, ConsentIsKeptInThePreferenceStoreUnderTheServicesOwnKey) {
  platform::AdsService& ads = install({});
  EXPECT_FALSE(ads.userConsent());
  ads.setUserConsent(true);
  EXPECT_TRUE(ads.userConsent());
  // The fallback of -1 tells a missing key from a stored 0, so the second read below proves that a
  // refusal is written down and not merely left out.
  EXPECT_EQ(engine.prefs().getInt(platform::kAdsConsentKey, -1), 1);
  ads.setUserConsent(false);
  EXPECT_EQ(engine.prefs().getInt(platform::kAdsConsentKey, -1), 0);
  ads.setUserConsent(true);
  // Clears the store behind the service's back. Consent then reads false again, so the store
  // decides and no remembered value does. Nothing is logged for it, so the last line is still the
  // one from the setter.
  engine.prefs().deleteAll();
  EXPECT_FALSE(ads.userConsent());
  EXPECT_EQ(lines.back(), "ads user consent true");
}

TEST(AdsLookup, GameCodeFindsTheInstalledServiceOrAClearError) {
  platform::Engine e;
  EXPECT_EQ(platform::findAds(e), nullptr);
  EXPECT_THROW(platform::ads(e), std::logic_error);
  platform::AdsService& installed = platform::installAds(e);
  // Installing twice yields the same object, so references taken from the first call stay usable.
  EXPECT_EQ(&platform::installAds(e), &installed);
  EXPECT_EQ(&platform::ads(e), &installed);
}

// ---- the consent dialog ---------------------------------------------------------------

TEST(ConsentDialog, ClosingCallsBackAtTheEndOfTheNextFrameOnly) {
  platform::Engine e;
  std::vector<std::string> lines;
  platform::ConsentDialogService& dialog =
      platform::installConsentDialog(e, [&](const std::string& l) { lines.push_back(l); });
  std::string why;
  // Accepting with nothing open is an ordinary false with a reason, not an exception.
  EXPECT_FALSE(dialog.accept(&why));
  EXPECT_EQ(why, "no consent dialog open");

  std::vector<std::uint64_t> closedAt;
  dialog.show("https://t", "https://p", [&] { closedAt.push_back(e.time().frameCount); });
  ASSERT_TRUE(dialog.dialog());
  EXPECT_EQ(dialog.dialog()->termsUrl, "https://t");
  EXPECT_EQ(dialog.dialog()->privacyUrl, "https://p");
  // Moves the count to 1 before accepting, so the callback is due in frame 2. The dialog itself is
  // gone as soon as accept returns; only the callback waits.
  e.runFrame(kFrame);
  ASSERT_TRUE(dialog.accept(&why));
  EXPECT_FALSE(dialog.dialog());
  EXPECT_TRUE(closedAt.empty()) << "called back inside accept";
  EXPECT_FALSE(dialog.accept(&why)) << "answered twice";
  e.runFrame(kFrame);
  // One frame more than needed, to catch a callback that repeats. The expected value below is a
  // list holding the single number 2, not a vector of two zeros, because of the braces.
  e.runFrame(kFrame);
  EXPECT_EQ(closedAt, std::vector<std::uint64_t>{2});
  const std::vector<std::string> expected = {
      "consent dialog shown terms=https://t privacy=https://p", "consent dialog accepted",
      "consent dialog closed"};
  EXPECT_EQ(lines, expected);
}

TEST(ConsentDialog, ShowingAgainReplacesTheOpenDialogsCallback) {
  platform::Engine e;
  platform::ConsentDialogService& dialog = platform::installConsentDialog(e);
  int first = 0, second = 0;
  dialog.show("https://t", "https://p", [&] { ++first; });
  // Opened without answering the first dialog, whose callback is dropped: it does not run now, nor
  // when the second is accepted.
  dialog.show("https://t2", "https://p2", [&] { ++second; });
  EXPECT_EQ(dialog.dialog()->termsUrl, "https://t2");
  ASSERT_TRUE(dialog.accept());
  e.runFrame(kFrame);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// ---- web pages ------------------------------------------------------------------------

TEST(WebLinks, OnlyHttpAddressesOnTheAllowlistOpen) {
  // One entry is in mixed case to show that the list is compared without regard to case, just like
  // the host in the address.
  const std::vector<std::string> allowed = {"example.org", "Store.Example.com"};
  struct Case {
    const char* url;
    const char* refusal;  // "" when it opens
  };
  const Case cases[] = {
      {"https://example.org/privacy", ""},
      {"http://example.org", ""},
      {"HTTPS://EXAMPLE.ORG/Terms?x=1#top", ""},
      {"https://store.example.com:443/app", ""},
      {"https://example.org./x", ""},
      {"", "no address"},
      {"file:///etc/passwd", "only http and https addresses open"},
      {"javascript:alert(1)", "only http and https addresses open"},
      {"ftp://example.org/", "only http and https addresses open"},
      {"https://evil.example.net/", "the host \"evil.example.net\" is not on the allowlist"},
      {"https://example.org.evil.net/",
       "the host \"example.org.evil.net\" is not on the allowlist"},
      {"https://sub.example.org/", "the host \"sub.example.org\" is not on the allowlist"},
      {"https://user:pw@example.org/", "an address with credentials"},
      {"https://example.org@evil.net/", "an address with credentials"},
      {"https://example.org:80x/", "a malformed port"},
      {"https://example.org:/", "a malformed port"},
      {"https://example.org:1/", ""},
      {"https://example.org:65535/", ""},
      {"https://example.org:0/", "a port outside 1-65535"},
      {"https://example.org:00000/", "a port outside 1-65535"},
      {"https://example.org:65536/", "a port outside 1-65535"},
      {"https://example.org:99999/", "a port outside 1-65535"},
      {"https:///path", "no host"},
      {"https://example.org/a b", "it holds spaces, control or non-ASCII characters"},
      {"https://example.org/\n--arg", "it holds spaces, control or non-ASCII characters"},
      {"https://example.org\\@evil.net/", "it holds spaces, control or non-ASCII characters"},
      {"https://ex\xc3\xa4mple.org/", "it holds spaces, control or non-ASCII characters"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::refuseUrl(c.url, allowed), c.refusal) << c.url;
  // The part up to the path is 20 characters, so this address has 2120 and passes the limit of
  // 2048 although its host is allowed.
  EXPECT_EQ(platform::refuseUrl("https://example.org/" + std::string(2100, 'a'), allowed),
            "longer than 2048 characters");
  // An empty allowlist allows no host; it does not mean "no restriction".
  EXPECT_EQ(platform::refuseUrl("https://example.org/", {}),
            "the host \"example.org\" is not on the allowlist");
}

TEST(WebLinks, EveryAddressTheApplicationOpensPassesTheCheck) {
  platform::Engine e;
  std::vector<std::string> opened;
  platform::LinkSettings s;
  // The second page is configured but its host is not on the list, which shows that being set up
  // by name does not exempt an address from the check.
  s.addresses = {{"privacy", "https://example.org/privacy"}, {"bad", "https://evil.net/"}};
  s.allowedHosts = {"example.org"};
  platform::WebLinks& links =
      platform::installLinks(e, s, [&](const std::string& url) { opened.push_back(url); });
  EXPECT_EQ(links.address("privacy"), "https://example.org/privacy");
  EXPECT_EQ(links.address("nothing"), "");
  EXPECT_TRUE(links.openPage("privacy"));
  EXPECT_FALSE(links.openPage("bad"));
  EXPECT_FALSE(links.openPage("nothing"));
  // These two go around the page names and through the engine's own openUrl, which installLinks
  // has routed to the same check.
  e.application().openUrl("https://example.org/direct");
  e.application().openUrl("file:///etc/passwd");
  const std::vector<std::string> expectedOpened = {"https://example.org/privacy",
                                                   "https://example.org/direct"};
  EXPECT_EQ(opened, expectedOpened);
  std::vector<std::string> log;
  // Takes the whole engine log, so the comparison also shows that the addresses that did open
  // wrote nothing here.
  for (const auto& l : e.log().lines()) log.push_back(l.text);
  const std::vector<std::string> expectedLog = {
      "Refused to open web address \"https://evil.net/\": the host \"evil.net\" is not on the "
      "allowlist",
      "No web address is set for the page \"nothing\"",
      "Refused to open web address \"file:///etc/passwd\": only http and https addresses open"};
  EXPECT_EQ(log, expectedLog);
}

TEST(WebLinks, PagesTheGameShipsOpenByTheirFileAndNoOtherLocalAddressDoes) {
  // The process id in the folder name keeps test runs going on at the same time out of each
  // other's files.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("missions-pages-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "pages");
  std::ofstream(root / "pages" / "terms.html") << "<p>terms</p>";
  // A real file just outside pages, so the "../" row is refused for its path and not because the
  // file is missing.
  std::ofstream(root / "secret.html") << "<p>not a page of the game</p>";
  platform::Engine e;
  std::vector<std::string> opened;
  // The settings in order: no named pages, one allowed host, and the content folder in which
  // shipped pages are looked up.
  platform::installLinks(e, {{}, {"example.org"}, root},
                         [&](const std::string& url) { opened.push_back(url); });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"pages/terms.html", true},
      {"pages/privacy.html", false},        // not shipped
      {"pages/../secret.html", false},      // out of the folder
      {"pages/sub/terms.html", false},      // no folders below
      {"/pages/terms.html", false},         // an absolute path
      {"pages/terms.htm", false},           // only .html
      {"pages/.html", false},               // no name
      {"pages/te rms.html", false},         // nothing outside the name's letters
      {"file:///etc/passwd", false},        // refused as before
      {"https://example.org/terms", true},  // the web check is untouched
  };
  for (const Case& c : cases) {
    // Emptied for each row, so the count below is 1 or 0 for that address alone. It checks that
    // the browser was reached exactly when open returned true.
    opened.clear();
    EXPECT_EQ(platform::links(e).open(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
  }
  EXPECT_EQ(platform::shippedPageFile(root, "pages/terms.html"), root / "pages" / "terms.html");
  // The first row opened without a log line, so the front of the log belongs to the second row,
  // whose name is well formed but has no file behind it.
  EXPECT_EQ(e.log().lines().front().text,
            "Refused to open web address \"pages/privacy.html\": the game ships no such page");
  // Without a content folder no page is shipped.
  platform::Engine bare;
  platform::installLinks(bare, {{}, {}, {}}, [](const std::string&) {});
  EXPECT_FALSE(platform::links(bare).open("pages/terms.html"));
  // The checks above are all EXPECT, which carry on after a failure, so the folder is still
  // removed. An ASSERT would return early and leave it behind.
  std::filesystem::remove_all(root);
}

TEST(WebLinks, TheLoggingBrowserWritesWhatWouldOpen) {
  platform::Engine e;
  platform::installLinks(e, {{}, {"example.org"}, {}}, platform::loggingBrowser(e));
  // The address has to pass the allowlist before the logging browser sees it, so its host is
  // listed in the settings above.
  e.application().openUrl("https://example.org/games");
  ASSERT_EQ(e.log().lines().size(), 1u);
  EXPECT_EQ(e.log().lines()[0].text, "Open web page: https://example.org/games");
}

TEST(WebLinks, TheSystemBrowserRunsTheProgramWithoutAShell) {
  // "true" ignores its argument and succeeds; a shell would have run the second command.
  EXPECT_TRUE(platform::openInSystemBrowser("https://example.org/;false", "true"));
  // The result follows the program's exit status, and a program that cannot be started at all, as
  // in the next line, also counts as false.
  EXPECT_FALSE(platform::openInSystemBrowser("https://example.org/", "false"));
  EXPECT_FALSE(platform::openInSystemBrowser("https://example.org/", "/nonexistent/browser"));
}

}  // namespace
