#pragma once
// What every fuzz target shares: a quiet engine on a marked main thread, a scratch folder of the
// process's own (also its persistent data folder), and the input seen as text or bytes.
//
// A target calls Start() from LLVMFuzzerInitialize; the input is only read during the call.
// A reader's own errors (alder::Exception and what derives from it) are the expected answer to
// bad bytes; anything else escaping a reader is a finding and is left to end the run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace alder::fuzz {

void Start();

// Removed when the process ends. Holds nothing but what the targets put there.
const std::filesystem::path& Scratch();

// Replaces `path` with exactly the bytes.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Every engine object, routine, loaded bundle and framework record back to a fresh start, so
// one input never sees another's leftovers.
void ResetEngine();

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, size};
}
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
inline std::vector<std::uint8_t> Copy(const std::uint8_t* data, std::size_t size) {
  return {data, data + size};
}

// Stops the run as a crash with the text when a target's own invariant fails (a file outside
// the extraction folder, say): libFuzzer saves the input.
[[noreturn]] void Fail(std::string_view what);

}  // namespace alder::fuzz
