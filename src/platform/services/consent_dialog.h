#pragma once
// The consent dialog: the terms-of-service and privacy-policy prompt shown on a first
// start. Game code reaches it only through this interface: `platform::consentDialog(engine())`.
//
// The dialog belongs to the platform, not to a scene: it stays up across scene loads until
// the user closes it. Closing it (accepting the terms) calls the closing callback on the
// main thread at the end of the next frame, never inside the call that closed it. In the
// window the front-end draws it from dialog(); headless scripts close it with
// `accept-consent`.

#include <functional>
#include <optional>
#include <string>

namespace platform {

class Engine;

struct ConsentDialogState {
  std::string termsUrl;
  std::string privacyUrl;
};

class ConsentDialogService {
 public:
  virtual ~ConsentDialogService() = default;

  // Shows the dialog with links to the two pages. A dialog already open takes the new
  // addresses and callback: there is one dialog on screen, answered once.
  virtual void show(std::string termsUrl, std::string privacyUrl,
                    std::function<void()> onClosed) = 0;
  // The open dialog, or nullopt.
  virtual std::optional<ConsentDialogState> dialog() const = 0;

  // ---- the user's side (the window's dialog, headless scripts) ----
  // Accepts the terms and closes the dialog; false with the reason when none is open.
  virtual bool accept(std::string* error = nullptr) = 0;
  // The dialog's links open the pages through the engine's application.
  virtual bool openTerms() = 0;
  virtual bool openPrivacy() = 0;
};

// Installs the service once per engine; a later call returns the installed one.
// `observer` receives one line per showing, answer and callback.
ConsentDialogService& installConsentDialog(Engine& engine,
                                           std::function<void(const std::string&)> observer = {});
void setConsentDialogObserver(Engine& engine, std::function<void(const std::string&)> observer);

// For game code. consentDialog() throws std::logic_error without an installed service.
ConsentDialogService* findConsentDialog(Engine& engine);
ConsentDialogService& consentDialog(Engine& engine);

}  // namespace platform
