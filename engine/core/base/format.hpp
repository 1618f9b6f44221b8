#pragma once
// Composite formatting as the managed String.Format does it, over the text forms of
// text_form.hpp:
//
//   item    := "{" index [ "," ["-"] width ] [ ":" formatString ] "}"
//   "{{" and "}}" stand for literal braces (also inside a format string).
//
// Blanks may follow the index and the width. A positive width right-aligns the item's text in
// that many characters (code points), a negative one left-aligns it. The format string goes to
// the argument's formatted text form: numeric formats for numbers, date formats for DateTime.
// Errors throw FormatException with the managed texts: "Input string was not in a correct
// format." for malformed text (an unclosed or stray brace, a missing index), and "Index (zero
// based) must be greater than or equal to zero and less than the size of the argument list."
// for an index past the arguments.
#include <any>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/text_form.hpp"

namespace alder {

namespace detail {
struct FormatArg {
  const void* value;
  void (*append)(std::string& out, const void* value, std::string_view format);
};

template <class T>
void AppendFormatArg(std::string& out, const void* value, std::string_view format) {
  out += text_forms::FormattedText(*static_cast<const T*>(value), format);
}

void FormatInto(std::string& out, std::string_view composite, const FormatArg* args,
                std::size_t count);
}  // namespace detail

// Appends the formatted text to `out` (lets a caller reuse one buffer).
template <class... Args>
void AppendFormat(std::string& out, std::string_view composite, const Args&... args) {
  static_assert(
      (Textable<Args> && ...),
      "alder::Format argument has no text form: give its type a ToString() const member or an "
      "alder::ToText overload");
  if constexpr (sizeof...(Args) == 0) {
    detail::FormatInto(out, composite, nullptr, 0);
  } else {
    const detail::FormatArg table[] = {
        {static_cast<const void*>(&args), &detail::AppendFormatArg<Args>}...};
    detail::FormatInto(out, composite, table, sizeof...(Args));
  }
}

template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
  std::string out;
  out.reserve(composite.size() + 16 * sizeof...(Args));
  AppendFormat(out, composite, args...);
  return out;
}

// The managed `params object[]` form: each element formats through its std::any text form.
void AppendFormat(std::string& out, std::string_view composite, const std::vector<std::any>& args);
std::string FormatArgs(std::string_view composite, const std::vector<std::any>& args);
inline std::string Format(std::string_view composite, const std::vector<std::any>& args) {
  return FormatArgs(composite, args);
}

}  // namespace alder
