#pragma once
// The JSON object mapper's own error: malformed text, a value of the wrong JSON type for the
// member it is read into, a misused writer. Everything else (an unregistered class, a number
// out of range) reaches the caller as the engine's own exception.
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Json {

// Objects and arrays nest at most this deep, in text read and in text written: every walk of a
// tree recurses once per level, and this keeps it far inside the smallest thread stack we run
// on. Deeper text throws JsonException kTooDeepMessage.
inline constexpr std::size_t kMaxDepth = 512;
inline constexpr const char* kTooDeepMessage = "JSON text nested deeper than 512 levels.";

class JsonException : public alder::Exception {
 public:
  explicit JsonException(std::string message, std::exception_ptr inner = nullptr)
      : alder::Exception(std::move(message), std::move(inner)) {}
  const char* TypeName() const noexcept override { return "JsonException"; }
  const char* FullTypeName() const noexcept override {
    return "CorvidFramework.Json.JsonException";
  }
};

}  // namespace CorvidFramework::Json
