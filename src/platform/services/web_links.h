#pragma once
// Web pages the game opens (the privacy policy, the terms, the maker's store page). The
// addresses are project settings, looked up by name, so game code holds no address.
//
// Every address opened through the engine's application passes the same check: http or
// https, a host on the configured allowlist, no credentials, no spaces or control
// characters, at most 2048 characters; or a page the game ships itself, written
// "pages/NAME.html" (NAME of letters, digits, '-' and '_'), whose file is there in the
// content folder's pages/. Anything else is refused with a log line. What "opening" means
// is the browser's business: the desktop starts the system browser with a fixed argument
// vector and no shell (a shipped page as the file's address); a headless run logs the
// address it would open.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class Engine;

struct LinkSettings {
  // Page name ("privacy", "terms", "moreGames") to address.
  std::map<std::string, std::string, std::less<>> addresses;
  // Hosts that may be opened, compared without regard to case.
  std::vector<std::string> allowedHosts;
  // The content folder whose pages/ holds the pages the game ships; empty: none.
  std::filesystem::path contentRoot;
};

// Opens a checked address.
using Browser = std::function<void(const std::string& url)>;

class WebLinks {
 public:
  virtual ~WebLinks() = default;
  // The configured address of a page, or "".
  virtual std::string address(const std::string& page) const = 0;
  // Opens the page's address; an unknown page is refused with a log line.
  virtual bool openPage(const std::string& page) = 0;
  // Opens an address after the check; false (with a log line) when refused.
  virtual bool open(const std::string& url) = 0;
};

// Installs the links once per engine and routes the engine's Application::openUrl through
// the check to `browser`. A later call returns the installed one.
WebLinks& installLinks(Engine& engine, LinkSettings settings, Browser browser);

// For game code. links() throws std::logic_error without installed links.
WebLinks* findLinks(Engine& engine);
WebLinks& links(Engine& engine);

// Why `url` may not be opened under `allowedHosts`, or "" when it may.
std::string refuseUrl(const std::string& url, const std::vector<std::string>& allowedHosts);

// Whether `url` is written as the address of a page the game ships ("pages/terms.html"),
// and the file that page is in a content folder.
bool isShippedPageAddress(const std::string& url);
std::filesystem::path shippedPageFile(const std::filesystem::path& contentRoot,
                                      const std::string& url);

// The desktop browser: runs `program` (xdg-open) with the address as its only argument,
// without a shell, and waits for the launcher to return. False when it cannot start.
bool openInSystemBrowser(const std::string& url, const std::string& program = "xdg-open");

// A headless run's browser: one log line "Open web page: <url>".
Browser loggingBrowser(Engine& engine);

}  // namespace platform
