#pragma once
// Byte formats are checked against independent tools (gzip, openssl, md5sum, base64) run on
// files in a scratch folder:
//
//   ScratchFolder dir;
//   dir.Write("plain", bytes);
//   const ExternalToolRun run = RunExternalTool({"gzip", "-dc", dir.Path("block.gz")},
//   dir.Path("out")); ASSERT_EQ(run.exitStatus, 0) << run.errors;
//
// The tools are started with posix_spawnp and an argument vector, never through a shell, and
// every argument is the test's own fixed text or a path inside the scratch folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

#include "tests/support/framework/tool_runner.hpp"

namespace CorvidFramework::test {

using ByteArray = std::vector<std::uint8_t>;

// A fresh folder below the system's temporary folder, removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvid-util-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _root = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_root, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(std::string_view name) const { return (_root / name).string(); }

  void Write(std::string_view name, const ByteArray& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  ByteArray Read(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return ByteArray(std::istreambuf_iterator<char>(in), {});
  }
  std::string ReadText(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path _root;
};

struct ExternalToolRun {
  int exitStatus = -1;  // the tool's exit code; -1 when it could not run or died of a signal
  std::string errors;   // its standard error, or why it could not run
};

// Runs argv[0] (looked up in PATH) with standard output written to `outputFile`.
inline ExternalToolRun RunExternalTool(const std::vector<std::string>& argv,
                                       const std::string& outputFile) {
  const ToolRun run = RunTool(argv, "", outputFile);
  return {run.exitCode, run.output};
}

inline std::string HexOf(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0x0F];
  }
  return text;
}
inline std::string HexOf(const ByteArray& bytes) { return HexOf(bytes.data(), bytes.size()); }

inline ByteArray BytesFromHex(std::string_view hex) {
  const auto nibble = [](char c) {
    return static_cast<std::uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  };
  ByteArray bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return bytes;
}

inline ByteArray BytesOf(std::string_view text) { return ByteArray(text.begin(), text.end()); }

// Deterministic filler: the same bytes on every run, without the patterns that would let a
// compressor or a cipher bug hide.
inline ByteArray PseudoRandomBytes(std::size_t size, std::uint32_t seed) {
  ByteArray bytes(size);
  std::uint32_t state = seed * 2654435761u + 1u;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace CorvidFramework::test
