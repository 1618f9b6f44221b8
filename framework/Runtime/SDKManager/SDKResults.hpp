#pragma once
// The records that the native SDK's success results carry as JSON objects, fields by name.
// They are claims of the client side: the account token and a payment's order ids mean
// something only once the application's server has checked them with the SDK's provider.
#include <string>
#include <string_view>

namespace CorvidFramework::Core {

struct UserInfo {
  std::string userId;
  std::string userName;
  std::string token;
};

struct PayResult {
  std::string orderId;
  std::string cpOrderId;
  std::string extraParam;
};

namespace detail {
// Reads a result's JSON text into a new record through the engine's JSON-to-object reader.
// False when the text is no JSON object or a field holds a value of the wrong kind; `out` is
// then unspecified. Never throws, never logs (the text may hold the token).
bool ReadResult(std::string_view text, UserInfo& out) noexcept;
bool ReadResult(std::string_view text, PayResult& out) noexcept;
}  // namespace detail

}  // namespace CorvidFramework::Core
