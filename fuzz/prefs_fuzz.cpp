// The preference file (alder::PlayerPrefs on SQLite): the input as "prefs.sqlite" in the
// persistent folder, then read, written and saved as the game does at start.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/prefs/player_prefs.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  using alder::PlayerPrefs;
  PlayerPrefs::Close();
  const fs::path store = PlayerPrefs::storePath();
  std::error_code ec;
  // The journal and the copy moved aside belong to the previous input.
  for (const char* suffix : {"-wal", "-shm", "-journal", ".damaged"})
    fs::remove(store.string() + suffix, ec);
  alder::fuzz::WriteFile(store, alder::fuzz::Bytes(data, size));
  (void)PlayerPrefs::GetInt("volume");
  (void)PlayerPrefs::GetFloat("sensitivity");
  (void)PlayerPrefs::GetString("player");
  (void)PlayerPrefs::HasKey("level");
  PlayerPrefs::SetInt("level", 3);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  return 0;
}
