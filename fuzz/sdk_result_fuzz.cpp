// The native SDK's result texts through the bridge's reader: the account and payment records
// read from JSON the host application hands over (SDKResults.hpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/Runtime/SDKManager/SDKResults.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace CorvidFramework::Core;
  const std::string_view text = alder::fuzz::Text(data, size);
  UserInfo account;
  (void)detail::ReadResult(text, account);
  PayResult payment;
  (void)detail::ReadResult(text, payment);
  return 0;
}
