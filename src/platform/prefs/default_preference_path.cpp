/*
 * Picks the preference file's path from the first usable environment variable, read through the
 * caller's lookup function, and ends with a name relative to the working directory.
 */
#include <string>

#include "platform/prefs/preference_store.h"

namespace platform {

std::filesystem::path defaultPreferencePath(const std::function<const char*(const char*)>& getenv) {
  const auto variable = [&](const char* name) {
    const char* value = getenv ? getenv(name) : nullptr;
    return std::string(value == nullptr ? "" : value);
  };

  if (const std::string explicitFile = variable("MISSIONS_PREFS"); !explicitFile.empty()) {
    return explicitFile;
  }
  const std::filesystem::path dataHome = variable("XDG_DATA_HOME");
  // A relative value is skipped like an unset one: XDG_DATA_HOME=data falls through to HOME.
  if (dataHome.is_absolute()) return dataHome / "missions" / "prefs.sqlite";
  if (const std::string home = variable("HOME"); !home.empty()) {
    return std::filesystem::path(home) / ".local" / "share" / "missions" / "prefs.sqlite";
  }
  return "prefs.sqlite";
}

}  // namespace platform
