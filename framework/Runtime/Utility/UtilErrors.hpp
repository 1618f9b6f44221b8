#pragma once
// The two platform errors of the utility library that alder's hierarchy does not have yet: the
// cipher's errors (bad key size, bad padding, incomplete blocks) and the decompressor's data
// error (damaged or inconsistent GZip data). They sit beside alder's types so that callers
// catch them the same way and the log prints the managed names.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util {

class CryptographicException : public alder::SystemException {
 public:
  static constexpr const char* DefaultMessage = "Error occurred during a cryptographic operation.";
  CryptographicException() : CryptographicException(DefaultMessage) {}
  explicit CryptographicException(std::string message, std::exception_ptr inner = nullptr)
      : alder::SystemException(std::move(message), std::move(inner)) {}
  const char* TypeName() const noexcept override { return "CryptographicException"; }
  const char* FullTypeName() const noexcept override {
    return "System.Security.Cryptography.CryptographicException";
  }
};

class InvalidDataException : public alder::SystemException {
 public:
  static constexpr const char* DefaultMessage = "Found invalid data while decoding.";
  InvalidDataException() : InvalidDataException(DefaultMessage) {}
  explicit InvalidDataException(std::string message, std::exception_ptr inner = nullptr)
      : alder::SystemException(std::move(message), std::move(inner)) {}
  const char* TypeName() const noexcept override { return "InvalidDataException"; }
  const char* FullTypeName() const noexcept override { return "System.IO.InvalidDataException"; }
};

}  // namespace CorvidFramework::Util
