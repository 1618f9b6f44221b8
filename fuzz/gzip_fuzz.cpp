// GZip blocks (Util::Compression), as bytes and as the Base64 text form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilCompression.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using CorvidFramework::Util::Compression;
  // Each form has its own try, so input that the block reader refuses with alder::Exception still
  // goes on to the Base64 reader, which gets the same bytes seen as text.
  try {
    (void)Compression::DecompressBytes(alder::fuzz::Copy(data, size));
  } catch (const alder::Exception&) {
  }
  try {
    (void)Compression::DecompressString(std::string(alder::fuzz::Text(data, size)));
  } catch (const alder::Exception&) {
  }
  return 0;
}
