/*
 * Checks the web addresses the game wants to open and hands accepted ones to a Browser callback.
 * openPage() looks up a page's configured address and passes it to open(), which takes a page
 * present in the content folder or an http(s) address that refuseUrl() accepts. installLinks()
 * comes first: it gives the system to the engine and routes the application's URL opener through
 * open().
 */
#include "platform/services/web_links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"

extern char** environ;

namespace platform {

namespace {

// refuseUrl() spells this number out in its message, so change both together.
constexpr std::size_t kMaxUrl = 2048;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A refused address as it may appear in a log line: control characters escaped, cut short.
std::string printable(const std::string& url) {
  std::string out;
  for (unsigned char c : url.substr(0, 200)) {
    // A newline (0x0a) becomes the four characters \x0a, so an address cannot break the log line
    // it is quoted in.
    if (c < 0x20 || c >= 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (url.size() > 200) out += "...";
  return out;
}

class WebLinksSystem final : public EngineSystem, public WebLinks {
 public:
  WebLinksSystem(Engine& engine, LinkSettings settings, Browser browser)
      : engine_(engine), settings_(std::move(settings)), browser_(std::move(browser)) {}

  std::string address(const std::string& page) const override {
    auto it = settings_.addresses.find(page);
    return it == settings_.addresses.end() ? std::string() : it->second;
  }

  bool openPage(const std::string& page) override {
    const std::string url = address(page);
    if (url.empty()) {
      engine_.log().write("No web address is set for the page \"" + printable(page) + "\"");
      return false;
    }
    return open(url);
  }

  bool open(const std::string& url) override {
    // Tested first, because refuseUrl() would turn such an address away for its missing scheme.
    if (isShippedPageAddress(url)) {
      std::error_code ec;
      if (settings_.contentRoot.empty() ||
          !std::filesystem::is_regular_file(shippedPageFile(settings_.contentRoot, url), ec)) {
        engine_.log().write("Refused to open web address \"" + printable(url) +
                            "\": the game ships no such page");
        return false;
      }
      // The browser gets the relative "pages/..." text, not the file path, and has to resolve it
      // itself.
      if (browser_) browser_(url);
      return true;
    }
    const std::string why = refuseUrl(url, settings_.allowedHosts);
    if (!why.empty()) {
      engine_.log().write("Refused to open web address \"" + printable(url) + "\": " + why);
      return false;
    }
    if (browser_) browser_(url);
    return true;
  }

 private:
  Engine& engine_;
  LinkSettings settings_;
  Browser browser_;
};

}  // namespace

std::string refuseUrl(const std::string& url, const std::vector<std::string>& allowedHosts) {
  if (url.empty()) return "no address";
  if (url.size() > kMaxUrl) return "longer than 2048 characters";
  // Browsers read a backslash in an http address as a slash, so they could see the host end
  // elsewhere than the search below does.
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f || c == '\\')
      return "it holds spaces, control or non-ASCII characters";
  const std::string low = lower(url);
  std::size_t rest = 0;
  if (low.rfind("https://", 0) == 0)
    rest = 8;
  else if (low.rfind("http://", 0) == 0)
    rest = 7;
  else
    return "only http and https addresses open";
  const std::size_t end = low.find_first_of("/?#", rest);
  const std::string authority = low.substr(rest, end == std::string::npos ? end : end - rest);
  // The split at the first colon would otherwise take "name" in "name:word@host" for the host.
  if (authority.find('@') != std::string::npos) return "an address with credentials";
  std::string host = authority;
  if (const std::size_t colon = authority.find(':'); colon != std::string::npos) {
    host = authority.substr(0, colon);
    const std::string port = authority.substr(colon + 1);
    // At most five digits keep the number at 99999 or less, so the sum cannot overflow.
    if (port.empty() || port.size() > 5) return "a malformed port";
    long number = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return "a malformed port";
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return "a port outside 1-65535";
  }
  // "shop." with the final root dot names the same host as "shop".
  if (!host.empty() && host.back() == '.') host.pop_back();
  if (host.empty()) return "no host";
  // Whole names are compared: a subdomain needs its own entry, and an entry written with a port
  // never matches.
  for (const std::string& allowed : allowedHosts)
    if (lower(allowed) == host) return "";
  return "the host \"" + host + "\" is not on the allowlist";
}

// The name between prefix and suffix has 1 to 64 characters, so whole addresses run from 12 to 75.
// With no dot or slash allowed in it, the name cannot lead out of pages/.
bool isShippedPageAddress(const std::string& url) {
  constexpr std::string_view prefix = "pages/", suffix = ".html";
  if (url.size() <= prefix.size() + suffix.size() ||
      url.size() > prefix.size() + 64 + suffix.size())
    return false;
  if (url.compare(0, prefix.size(), prefix) != 0 ||
      url.compare(url.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  for (std::size_t i = prefix.size(); i < url.size() - suffix.size(); ++i) {
    const char c = url[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Joins without checking, so call isShippedPageAddress() first; an absolute `url` would replace
// the root.
std::filesystem::path shippedPageFile(const std::filesystem::path& contentRoot,
                                      const std::string& url) {
  return contentRoot / url;
}

WebLinks& installLinks(Engine& engine, LinkSettings settings, Browser browser) {
  // A later call drops its settings and browser.
  if (auto* existing = engine.system<WebLinksSystem>()) return *existing;
  auto& links = engine.addSystem(
      std::make_unique<WebLinksSystem>(engine, std::move(settings), std::move(browser)));
  // Every address the game opens passes the same check.
  engine.application().setUrlOpener([&links](const std::string& url) { links.open(url); });
  return links;
}

WebLinks* findLinks(Engine& engine) { return engine.system<WebLinks>(); }

WebLinks& links(Engine& engine) {
  WebLinks* l = findLinks(engine);
  if (!l) throw std::logic_error("web links are not installed in this engine");
  return *l;
}

// Blocks until the program exits. A nonzero exit status or death by a signal also gives false.
bool openInSystemBrowser(const std::string& url, const std::string& program) {
  // argv takes writable char pointers, hence the copies.
  std::string programCopy = program, urlCopy = url;
  char* argv[] = {programCopy.data(), urlCopy.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, programCopy.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, so it is retried; leaving early would keep the ended child as
  // a zombie.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The returned function refers to the engine and must not outlive it.
Browser loggingBrowser(Engine& engine) {
  return [&engine](const std::string& url) { engine.log().write("Open web page: " + url); };
}

}  // namespace platform
