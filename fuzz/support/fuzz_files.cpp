#include "fuzz/support/fuzz_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder::fuzz {

namespace {

std::filesystem::path MakeScratch() {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "alder-fuzz-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) Fail("could not make a scratch folder");
  return pattern;
}

void RemoveScratch() {
  PlayerPrefs::Close();
  std::error_code ec;
  std::filesystem::remove_all(Scratch(), ec);
}

}  // namespace

const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = MakeScratch();
  return folder;
}

void Start() {
  MainThread::Mark();
  // Every bad input logs; millions of lines would only slow the run and hide libFuzzer's own.
  Debug::set_consoleOutput(std::getenv("ALDER_FUZZ_LOG") != nullptr);
  // Through the environment, as the test main does, so the resets keep it.
  setenv("ALDER_PERSISTENT_DATA", (Scratch() / "persistent").c_str(), 1);
  std::atexit(RemoveScratch);
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("could not write " + path.string());
}

void ResetEngine() { ResetStaticStateForTests(); }

void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace alder::fuzz
