// JSON text through the framework's readers: the untyped tree (Util::PlainJson) and JSON to
// MessagePack and back (Util::MessagePack), each written out again when it was read.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace CorvidFramework::Util;
  const std::string_view text = alder::fuzz::Text(data, size);
  try {
    (void)PlainJson::ToJson(PlainJson::ToObject(text));
  } catch (const alder::Exception&) {
  }
  try {
    const std::vector<std::uint8_t> packed = MessagePack::JsonToBytes(text);
    (void)MessagePack::BytesToJson(packed);
  } catch (const alder::Exception&) {
  }
  return 0;
}
