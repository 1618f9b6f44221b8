/*
 * Turns a type id into readable text, taking the registered full name first and the tidied
 * demangled C++ name otherwise. The tidying is a chain of text replacements in which later steps
 * depend on earlier ones.
 */
#include "engine/core/reflection/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/reflection/type_registry.hpp"

namespace alder::detail {

namespace {
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}
// Drops ", std::allocator<...> " template arguments: they are the default and only noise.
void DropDefaultAllocators(std::string& text) {
  constexpr std::string_view kAllocator = ", std::allocator<";
  for (std::size_t at = text.find(kAllocator); at != std::string::npos;
       at = text.find(kAllocator, at)) {
    // Starts at 1 because the searched text already includes the opening bracket. In
    // "std::vector<int, std::allocator<int> >" the cut runs from the comma through the space after
    // the inner '>', leaving "std::vector<int>".
    int depth = 1;
    std::size_t end = at + kAllocator.size();
    for (; end < text.size() && depth > 0; ++end) {
      if (text[end] == '<')
        ++depth;
      else if (text[end] == '>')
        --depth;
    }
    while (end < text.size() && text[end] == ' ') ++end;
    text.erase(at, end - at);
  }
}
}  // namespace

// The registry calls this while holding its mutex, so it must not call back into the registry.
std::string DemangledName(std::type_index type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the raw type
  // name is used.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Must run first: the next two steps would break up this long spelling and it would no longer
  // match.
  ReplaceAll(name,
             "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
             "std::string");
  ReplaceAll(name, "std::__cxx11::", "std::");
  DropDefaultAllocators(name);
  // Searches from the start each time, so "> > >" becomes ">> >" and then ">>>".
  for (std::size_t at = name.find("> >"); at != std::string::npos; at = name.find("> >"))
    name.replace(at, 3, ">>");
  return name;
}

// Parentheses count as nesting too, so "(anonymous namespace)::Foo" gives "Foo". The result is a
// view into the argument and must not outlive its text.
std::string_view UnqualifiedName(std::string_view qualified) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < qualified.size(); ++i) {
    const char c = qualified[i];
    if (c == '<' || c == '(')
      ++depth;
    else if (c == '>' || c == ')')
      --depth;
    else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':')
      start = i + 2;
  }
  return qualified.substr(start);
}

}  // namespace alder::detail

namespace alder {

std::string TypeDisplayName(std::type_index type) {
  if (type == typeid(void)) return "void";
  if (const TypeInfo* info = TypeRegistry::FindById(type)) return info->FullName();
  return detail::DemangledName(type);
}

}  // namespace alder
