#pragma once
// Where the player keeps its files, worked out from settings and the environment. Kept apart
// from Application so the rules can be checked without touching the process environment.
#include <string>

namespace alder {

struct PersistentPathInputs {
  std::string setting;      // Application::SetPersistentDataPath
  std::string alderEnv;     // ALDER_PERSISTENT_DATA
  std::string xdgDataHome;  // XDG_DATA_HOME
  std::string home;         // HOME (or the password database)
  std::string productName;

  static PersistentPathInputs FromProcess(std::string setting, std::string productName);
};

// First that applies: the setting, ALDER_PERSISTENT_DATA, $XDG_DATA_HOME/<product> (only if
// absolute, as the XDG rules require), ~/.local/share/<product>, /tmp/<product>. A '/' in the
// product name becomes '_' so the name stays one folder.
std::string ResolvePersistentDataPath(const PersistentPathInputs& inputs);

// The folder holding the running executable ("" if it cannot be found).
std::string ExecutableDirectory();

}  // namespace alder
