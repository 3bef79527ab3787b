#pragma once
// Application-level requests from game code: quitting and opening a web address. How a
// web address is opened is the front-end's business (a desktop browser, a log line in
// headless runs); the opener is installed by whoever runs the engine.

#include <functional>
#include <string>

namespace platform {

class Application {
 public:
  using UrlOpener = std::function<void(const std::string& url)>;

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void openUrl(const std::string& url) {
    if (opener_) opener_(url);
  }
  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

 private:
  bool quitRequested_ = false;
  UrlOpener opener_;
};

}  // namespace platform
