#pragma once
// The JSON object mapper's own error: malformed text, a value of the wrong JSON type for the
// member it is read into, a misused writer. Everything else (an unregistered class, a number
// out of range) reaches the caller as the engine's own exception.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Json {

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
