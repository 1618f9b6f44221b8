#pragma once
// Readable names for C++ types, for fallback type names and error messages.
#include <string>
#include <string_view>
#include <typeindex>

namespace alder {

// The name error messages and fallback type names show: the registered full name when the type
// is registered, otherwise the demangled C++ name; "void" for an empty std::any.
std::string TypeDisplayName(std::type_index type);

}  // namespace alder

namespace alder::detail {

// The demangled name with the library's inline namespaces folded away, e.g. "std::string"
// instead of "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >".
std::string DemangledName(std::type_index type);

// The last "::" segment that is not inside template arguments: "game::Foo<a::B>" -> "Foo<a::B>".
std::string_view UnqualifiedName(std::string_view qualified);

}  // namespace alder::detail
