#pragma once
// The managed reflection errors the type extensions raise that the engine's hierarchy lacks.
#include <exception>
#include <string>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

// An exception thrown by a method called through reflection, which it carries as its inner
// exception.
class TargetInvocationException : public alder::Exception {
 public:
  static constexpr const char* DefaultMessage =
      "Exception has been thrown by the target of an invocation.";
  explicit TargetInvocationException(std::exception_ptr inner)
      : alder::Exception(DefaultMessage, std::move(inner)) {}
  const char* TypeName() const noexcept override { return "TargetInvocationException"; }
  const char* FullTypeName() const noexcept override {
    return "System.Reflection.TargetInvocationException";
  }
};

// A resource table that the code module does not hold.
class MissingManifestResourceException : public alder::SystemException {
 public:
  explicit MissingManifestResourceException(std::string message)
      : alder::SystemException(std::move(message)) {}
  const char* TypeName() const noexcept override { return "MissingManifestResourceException"; }
  const char* FullTypeName() const noexcept override {
    return "System.Resources.MissingManifestResourceException";
  }
};

}  // namespace CorvidFramework
