/*
 * Holds one consent dialog as engine state and puts its closing callback off to a later frame.
 * show() fills the open state and callback; accept() clears them and queues the callback under the
 * current frame number; endOfFrame() runs what was queued in an earlier frame. Presses on the two
 * links go through the installed web links if there are any, otherwise straight to the
 * application. The free functions find the system through the engine, so installConsentDialog()
 * has to run before consentDialog().
 */
#include "platform/services/consent_dialog.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/web_links.h"

namespace platform {

namespace {

class ConsentDialogSystem final : public EngineSystem, public ConsentDialogService {
 public:
  ConsentDialogSystem(Engine& engine, std::function<void(const std::string&)> observer)
      : engine_(engine), observer_(std::move(observer)) {}

  void setObserver(std::function<void(const std::string&)> observer) {
    observer_ = std::move(observer);
  }

  void show(std::string termsUrl, std::string privacyUrl, std::function<void()> onClosed) override {
    // Reported before the moves below take the strings, and while open_ still tells a repeated
    // showing from a first one.
    say(std::string(open_ ? "consent dialog shown again" : "consent dialog shown") +
        " terms=" + termsUrl + " privacy=" + privacyUrl);
    open_ = ConsentDialogState{std::move(termsUrl), std::move(privacyUrl)};
    onClosed_ = std::move(onClosed);
  }

  std::optional<ConsentDialogState> dialog() const override { return open_; }

  bool accept(std::string* error) override {
    if (!open_) {
      if (error) *error = "no consent dialog open";
      return false;
    }
    say("consent dialog accepted");
    open_.reset();
    // An accept in frame 7 is stored with 7: at the end of frame 7 the test 7 < 7 fails, so the
    // callback runs at the end of frame 8.
    closings_.push_back({engine_.time().frameCount, std::move(onClosed_)});
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    onClosed_ = {};
    return true;
  }

  bool openTerms() override { return openPage(open_ ? open_->termsUrl : std::string()); }
  bool openPrivacy() override { return openPage(open_ ? open_->privacyUrl : std::string()); }

  void endOfFrame() override {
    const std::uint64_t frame = engine_.time().frameCount;
    std::vector<std::function<void()>> due;
    for (auto it = closings_.begin(); it != closings_.end();) {
      if (it->first < frame) {
        due.push_back(std::move(it->second));
        it = closings_.erase(it);
      } else {
        ++it;
      }
    }
    // From a local list: a callback may show the dialog again.
    for (auto& callback : due) {
      say("consent dialog closed");
      // A dialog shown without a callback still reports its closing.
      if (!callback) continue;
      // An error in one callback is logged here so that the remaining ones still run.
      try {
        callback();
      } catch (const std::exception& e) {
        engine_.log().write(std::string("Consent dialog callback ended by an error: ") + e.what());
      }
    }
  }

 private:
  bool openPage(const std::string& url) {
    if (!open_) return false;
    if (WebLinks* l = findLinks(engine_)) return l->open(url);
    engine_.application().openUrl(url);
    return true;
  }

  void say(const std::string& line) {
    if (observer_) observer_(line);
  }

  Engine& engine_;
  std::function<void(const std::string&)> observer_;
  std::optional<ConsentDialogState> open_;
  std::function<void()> onClosed_;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> closings_;
};

}  // namespace

ConsentDialogService& installConsentDialog(Engine& engine,
                                           std::function<void(const std::string&)> observer) {
  // On a repeated install the new observer is dropped; setConsentDialogObserver() replaces it.
  if (auto* existing = engine.system<ConsentDialogSystem>()) return *existing;
  return engine.addSystem(std::make_unique<ConsentDialogSystem>(engine, std::move(observer)));
}

void setConsentDialogObserver(Engine& engine, std::function<void(const std::string&)> observer) {
  if (auto* c = engine.system<ConsentDialogSystem>()) c->setObserver(std::move(observer));
}

ConsentDialogService* findConsentDialog(Engine& engine) {
  return engine.system<ConsentDialogService>();
}

ConsentDialogService& consentDialog(Engine& engine) {
  ConsentDialogService* c = findConsentDialog(engine);
  if (!c) throw std::logic_error("the consent dialog service is not installed in this engine");
  return *c;
}

}  // namespace platform
