#pragma once
// Util::Text: the framework's small text operations. Texts are UTF-8; lengths and characters
// are counted in code points. Every function runs on the caller's thread; the texts handed back
// are copies built in a per-thread buffer (UtilTextBuilder.hpp), so calls on several threads at
// once are safe.
//
//   Util::Text::Append({std::any("hp "), std::any(42)})   // "hp 42"
//   Util::Text::Append("hp ", 42)                          // the same, without boxing
//   Util::Text::GetSizeText(1536)                          // "1.5kb"
//   Util::Text::StringSplit("a,,b", {","})                 // {"a", "", "b"}
//
// Misuse throws alder::ArgumentNullException with the system's fixed text as its message. An
// absent array is a null pointer passed to the pointer overloads; an absent text is the same as
// an empty one.
#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/base/text_form.hpp"

namespace CorvidFramework::Util {

class Text {
 public:
  Text() = delete;

  // Digits, lower-case letters, upper-case letters: the alphabet of GenerateRandomString.
  static constexpr std::string_view stringConstant =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

  // The text forms of all arguments, joined; an empty std::any adds nothing.
  static std::string Append(const std::vector<std::any>& args);
  // Throws "Append is invalid." for nullptr.
  static std::string Append(const std::vector<std::any>* args);
  template <class... Args>
  requires(sizeof...(Args) > 0 && (alder::Textable<Args> && ...) &&
           !(sizeof...(Args) == 1 && (std::is_null_pointer_v<Args> && ...))) static std::string
      Append(const Args&... args);

  static std::string Combine(const std::vector<std::string>& strings);
  // Throws "Combine is invalid." for nullptr.
  static std::string Combine(const std::vector<std::string>* strings);

  // `length` characters drawn from stringConstant by a freshly seeded generator; "" when
  // `length` is negative.
  static std::string GenerateRandomString(int length);

  // "512b", "1.5kb", "1024kb" (exactly 1 MiB), "2.3mb", "1.5gb": at most one decimal digit.
  static std::string GetSizeText(std::int64_t size);

  // True when every character is a Unicode number character (digits of any script,
  // superscripts, vulgar fractions, Roman numerals); false for "" and for signs, points, blanks.
  static bool IsNumeric(std::string_view str);

  // The parts between separators, empty parts kept. Separators are tried at every position in
  // the order given, the first that matches wins; empty separators never match.
  static std::vector<std::string> StringSplit(std::string_view fullString,
                                              const std::vector<std::string>& separator);
  // The part at `subStringIndex`, empty parts dropped first when asked; a position outside the
  // parts throws alder::IndexOutOfRangeException.
  static std::string StringSplit(std::string_view fullString,
                                 const std::vector<std::string>& separator, bool removeEmptyEntries,
                                 int subStringIndex);
  // Kept for its callers: the text is split into at most `count` parts, none of which is handed
  // back; the result is always "". A negative `count` throws alder::ArgumentOutOfRangeException.
  static std::string StringSplit(std::string_view fullString,
                                 const std::vector<std::string>& separator, int count,
                                 bool removeEmptyEntries);

  // How often the character occurs. Throws "charCount \n string invaild!" for "".
  static int CharCount(std::string_view fullString, char32_t separator);
  // In UTF-16 code units, as the text's length was counted where it came from: a character
  // beyond U+FFFF (most emoji) counts 2. Throws "context is invalid." for "".
  static int StringLength(std::string_view context);
  static int GetUTF8Length(std::string_view context);
  // Whether `context` contains any of `values` (exact, case-sensitive); false for no values.
  static bool StringContans(std::string_view context, const std::vector<std::string>& values);

  static bool IsStringValid(std::string_view context);
  // Throws alder::ArgumentNullException(exceptionContext) for "".
  static void IsStringValid(std::string_view context, std::string_view exceptionContext);

  // Each old text in turn replaced by `newContext` everywhere (later ones see the results of
  // earlier ones). Throws "context is invalid.", "oldContext is invalid." (nullptr) or
  // "newContext is invalid." in that order; an empty old text is an alder::ArgumentException.
  static std::string Replace(std::string_view context, const std::vector<std::string>& oldContext,
                             std::string_view newContext);
  static std::string Replace(std::string_view context, const std::vector<std::string>* oldContext,
                             std::string_view newContext);

 private:
  static std::string AppendTexts(const std::vector<std::string>& texts);
};

template <class... Args>
requires(sizeof...(Args) > 0 && (alder::Textable<Args> && ...) &&
         !(sizeof...(Args) == 1 &&
           (std::is_null_pointer_v<Args> && ...))) std::string Text::Append(const Args&... args) {
  // Each text form is taken before joining, so one that calls back into Util::Text cannot
  // disturb the joining.
  return AppendTexts({alder::ToText(args)...});
}

}  // namespace CorvidFramework::Util
