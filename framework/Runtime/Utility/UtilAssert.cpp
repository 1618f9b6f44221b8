/*
 * Holds the non-template half of the assertions: the throwing helpers that the header's templates
 * call, and the checks on plain conditions and handlers. Conditions either throw through those
 * helpers or pass to Run, which ignores an empty callback. Nothing is stored between calls.
 */
#include "framework/Runtime/Utility/UtilAssert.hpp"

#include <typeindex>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Util {

namespace detail {

namespace {

// The registered dotted name ("Game.Player"), or the C++ name of a type nobody registered.
std::string FullNameOf(const std::type_info& type) {
  // The lookup may give null or an entry that is not registered; both fall back to the C++ name.
  const alder::TypeInfo* info = alder::TypeRegistry::FindById(std::type_index(type));
  return info != nullptr && info->IsRegistered() ? info->FullName()
                                                 : alder::DemangledTypeName(type);
}

}  // namespace

void ThrowAssertArgumentNull(std::string text) {
  throw alder::ArgumentNullException("obj", std::move(text));
}

void ThrowAssertState(std::string message) { throw alder::Exception(std::move(message)); }

void ThrowAssertNullHandler() { throw alder::NullReferenceException(); }

void ThrowUnassignable(const std::type_info& superType, const std::type_info& subType) {
  throw alder::InvalidCastException("SuperType : " + FullNameOf(superType) +
                                    "unssignable from subType : " + FullNameOf(subType));
}

}  // namespace detail

void Assert::State(bool expression) { State(expression, "this state must be true"); }

void Assert::State(bool expression, std::string_view message) {
  if (!expression) detail::ThrowAssertState(std::string(message));
}

void Assert::State(bool expression, const Action& callBack) {
  if (expression) Run(callBack);
}

void Assert::State(bool expression, std::string_view message, const Action& callBack) {
  // Throws on false, so the callback is reached only when the condition holds.
  State(expression, message);
  Run(callBack);
}

void Assert::Predicate(const alder::Func<bool>& handler, const Action& trueCallBack) {
  if (!handler) detail::ThrowAssertNullHandler();
  if (handler()) Run(trueCallBack);
}

void Assert::Predicate(const alder::Func<bool>& handler, const Action& trueCallBack,
                       const Action& falseCallBack) {
  if (!handler) detail::ThrowAssertNullHandler();
  // The handler is called once, and exactly one branch is chosen from its answer.
  Run(handler() ? trueCallBack : falseCallBack);
}

void Assert::ExceptionCatcher(const Action& handler, const Action& exceptionHandler) {
  // Without a handler nothing can fail, so `exceptionHandler` does not run either.
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    // Already outside the try block, so an exception thrown by `exceptionHandler` reaches the
    // caller.
    Run(exceptionHandler);
  }
}

}  // namespace CorvidFramework::Util
