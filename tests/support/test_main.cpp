#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/log/debug.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace {

// Each test process gets its own persistent data folder, so tests never see the developer's
// saves or each other's. Set through the environment rather than Application's setting so
// Application::ResetForTests() keeps it.
std::string MakeTemporaryDataFolder() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "alder-test-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) return {};
  setenv("ALDER_PERSISTENT_DATA", pattern.c_str(), 1);
  return pattern;
}

bool EnvFlag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

}  // namespace

int main(int argc, char** argv) {
  alder::MainThread::Mark();
  // Tests assert on logs through LogCapture; the console stays quiet unless asked for.
  alder::Debug::set_consoleOutput(EnvFlag("ALDER_TEST_LOG"));
  const std::string dataFolder = MakeTemporaryDataFolder();
  if (dataFolder.empty()) {
    std::fprintf(stderr, "test main: could not make a temporary persistent data folder\n");
    return 1;
  }

  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  alder::PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(dataFolder, ec);
  return result;
}
