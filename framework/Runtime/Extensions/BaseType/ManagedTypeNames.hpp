#pragma once
// The names the managed runtime gives types in its error texts, for the C++ types standing in
// for them: "System.Int32" for std::int32_t, "System.String" for std::string, the registered
// full name for a registered class, and the demangled C++ name for anything else.
#include <string>
#include <typeindex>

namespace CorvidFramework::detail {

std::string ManagedFullTypeName(std::type_index type);

// The managed failed cast: InvalidCastException "Specified cast is not valid." when unboxing to
// a plain value (`toPlainValue`), else "Unable to cast object of type '{from}' to type '{to}'.".
[[noreturn]] void ThrowInvalidCast(std::type_index from, std::type_index to, bool toPlainValue);

}  // namespace CorvidFramework::detail
