/*
 * Joins, splits, searches, measures and replaces UTF-8 texts. Joining ends in AppendTexts, which
 * like GenerateRandomString builds its result in a buffer leased from the calling thread.
 * Splitting goes through SplitParts and replacing through ReplaceAll, both of which work on bytes,
 * while counting and the numeric test decode code points. Arguments are checked at the start of
 * the public methods, before any result is built.
 */
#include "framework/Runtime/Utility/UtilText.hpp"

#include <algorithm>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Utility/UtilSeededRandom.hpp"
#include "framework/Runtime/Utility/UtilTextBuilder.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util {

namespace {

// The thread_local buffer gives each thread its own, so joining needs no lock.
detail::ThreadTextBuffer& stringBuilderCache() {
  thread_local detail::ThreadTextBuffer buffer;
  return buffer;
}

[[noreturn]] void ThrowArgumentNull(const char* paramName, std::string_view text) {
  throw alder::ArgumentNullException(paramName, std::string(text));
}

// The length of the first separator that matches at `position`, or 0.
std::size_t SeparatorAt(std::string_view text, std::size_t position,
                        const std::vector<std::string>& separators) {
  for (const auto& separator : separators) {
    // Every text starts with an empty one, so without the first test an empty separator would
    // return 0 at once and hide a later separator that matches here.
    if (!separator.empty() && text.substr(position).starts_with(separator)) return separator.size();
  }
  return 0;
}

// Walks the text once, with partStart marking where the current part began. For "a,,b" and ",",
// the match at 1 keeps "a", the match at 2 keeps "" and the rest is "b". A match is skipped whole,
// so separators never overlap.
std::vector<std::string> SplitParts(std::string_view text,
                                    const std::vector<std::string>& separators,
                                    bool removeEmptyEntries) {
  std::vector<std::string> parts;
  const auto keep = [&](std::string_view part) {
    if (!removeEmptyEntries || !part.empty()) parts.emplace_back(part);
  };
  std::size_t partStart = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    if (const std::size_t length = SeparatorAt(text, position, separators); length > 0) {
      keep(text.substr(partStart, position - partStart));
      position += length;
      partStart = position;
    } else {
      ++position;
    }
  }
  // The rest counts as a part even when nothing follows the last separator: "a," gives "a" and "",
  // and an empty text gives one empty part, unless empty parts are dropped.
  keep(text.substr(partStart));
  return parts;
}

// Replaces from left to right without searching the inserted text again, so it ends even when
// newText contains oldText. Replacing "aa" by "b" in "aaa" gives "ba".
void ReplaceAll(std::string& text, std::string_view oldText, std::string_view newText) {
  // An empty text would be found at every position, and with an empty newText the loop would never
  // move on.
  if (oldText.empty())
    throw alder::ArgumentException("String cannot be of zero length.", "oldValue");
  std::string result;
  std::size_t from = 0;
  for (std::size_t hit = text.find(oldText); hit != std::string::npos;
       hit = text.find(oldText, from)) {
    result.append(text, from, hit - from);
    result += newText;
    from = hit + oldText.size();
  }
  // oldText is not empty, so any hit moves from beyond 0. Here 0 means there was none, and text
  // stays as it is.
  if (from == 0) return;
  result.append(text, from);
  text = std::move(result);
}

}  // namespace

std::string Text::AppendTexts(const std::vector<std::string>& texts) {
  detail::TextBuilderLease builder(stringBuilderCache());
  for (const auto& text : texts) builder.Text() += text;
  // Returns a copy, so the result does not depend on the buffer once the lease ends.
  return builder.Text();
}

std::string Text::Append(const std::vector<std::any>& args) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  // All arguments are converted before AppendTexts leases the buffer, so a conversion that itself
  // uses these methods is finished by then.
  for (const auto& arg : args) texts.push_back(alder::ToText(arg));
  return AppendTexts(texts);
}

std::string Text::Append(const std::vector<std::any>* args) {
  if (args == nullptr) ThrowArgumentNull("args", "Append is invalid.");
  return Append(*args);
}

std::string Text::Combine(const std::vector<std::string>& strings) { return AppendTexts(strings); }

std::string Text::Combine(const std::vector<std::string>* strings) {
  if (strings == nullptr) ThrowArgumentNull("strings", "Combine is invalid.");
  return Combine(*strings);
}

std::string Text::GenerateRandomString(int length) {
  detail::TextBuilderLease builder(stringBuilderCache());
  auto random = detail::SeededRandom::FromEntropy();
  // Next excludes its upper bound, so passing the size, 62, draws the indexes 0 to 61 and reaches
  // every character.
  const auto last = static_cast<std::int32_t>(stringConstant.size());
  for (int i = 0; i < length; ++i)
    builder.Text() += stringConstant[static_cast<std::size_t>(random.Next(0, last))];
  return builder.Text();
}

std::string Text::GetSizeText(std::int64_t size) {
  const auto bytes = static_cast<double>(size);
  constexpr double kKibi = 1024.0;
  constexpr double kMebi = kKibi * 1024.0;
  constexpr double kGibi = kMebi * 1024.0;
  // The comparisons are strict, so an exact unit stays in the smaller one: 1024 gives 1024 / 1024
  // = 1 and is written in bytes, while 1536 gives 1.5 and is written in kb. Negative sizes fail
  // all three tests and are written in bytes.
  if (bytes / kGibi > 1) return alder::Format("{0:#.#}gb", bytes / kGibi);
  if (bytes / kMebi > 1) return alder::Format("{0:#.#}mb", bytes / kMebi);
  if (bytes / kKibi > 1) return alder::Format("{0:#.#}kb", bytes / kKibi);
  return alder::Format("{0:0.#}b", bytes);
}

bool Text::IsNumeric(std::string_view str) {
  if (str.empty()) return false;
  for (std::size_t position = 0; position < str.size();) {
    // NextCodePoint moves position past the character it decodes, which is what advances the loop.
    if (!detail::IsUnicodeNumber(detail::NextCodePoint(str, position))) return false;
  }
  return true;
}

std::vector<std::string> Text::StringSplit(std::string_view fullString,
                                           const std::vector<std::string>& separator) {
  return SplitParts(fullString, separator, false);
}

std::string Text::StringSplit(std::string_view fullString,
                              const std::vector<std::string>& separator, bool removeEmptyEntries,
                              int subStringIndex) {
  // The index counts the parts left after dropping: in "a,,b" index 1 is "" when empty parts are
  // kept and "b" when they are dropped.
  auto parts = SplitParts(fullString, separator, removeEmptyEntries);
  if (subStringIndex < 0 || static_cast<std::size_t>(subStringIndex) >= parts.size())
    throw alder::IndexOutOfRangeException();
  // Moving out is fine because the vector is local and ends with this call.
  return std::move(parts[static_cast<std::size_t>(subStringIndex)]);
}

// Differs from the overload above only in the order of the int and the bool, so swapping those two
// arguments in a call silently picks the other method. The text and the separators are not used
// here.
std::string Text::StringSplit(std::string_view, const std::vector<std::string>&, int count, bool) {
  if (count < 0)
    throw alder::ArgumentOutOfRangeException("count", "Count cannot be less than zero.");
  return {};
}

// Compares whole decoded characters, so one that takes several bytes in UTF-8 counts once.
int Text::CharCount(std::string_view fullString, char32_t separator) {
  if (fullString.empty()) ThrowArgumentNull("fullString", "charCount \n string invaild!");
  int count = 0;
  for (std::size_t position = 0; position < fullString.size();) {
    if (detail::NextCodePoint(fullString, position) == separator) ++count;
  }
  return count;
}

int Text::StringLength(std::string_view context) {
  if (context.empty()) ThrowArgumentNull("context", "context is invalid.");
  // An emoji such as U+1F600 gives 2 here but 4 in GetUTF8Length.
  return static_cast<int>(detail::Utf16UnitCount(context));
}

// Counts bytes, not characters, and gives 0 for an empty text where StringLength throws.
int Text::GetUTF8Length(std::string_view context) { return static_cast<int>(context.size()); }

bool Text::StringContans(std::string_view context, const std::vector<std::string>& values) {
  return std::any_of(values.begin(), values.end(), [&](const std::string& value) {
    // An empty value is found at position 0 of any text, so a list holding one makes the result
    // true even for an empty context.
    return context.find(value) != std::string_view::npos;
  });
}

bool Text::IsStringValid(std::string_view context) { return !context.empty(); }

// Unlike the overload that returns a bool, this one reports an empty text by throwing, with the
// caller's message.
void Text::IsStringValid(std::string_view context, std::string_view exceptionContext) {
  if (context.empty()) ThrowArgumentNull("context", exceptionContext);
}

std::string Text::Replace(std::string_view context, const std::vector<std::string>& oldContext,
                          std::string_view newContext) {
  // Hands on the address so that all checks stay in the pointer overload.
  return Replace(context, &oldContext, newContext);
}

std::string Text::Replace(std::string_view context, const std::vector<std::string>* oldContext,
                          std::string_view newContext) {
  if (context.empty()) ThrowArgumentNull("context", "context is invalid.");
  if (oldContext == nullptr) ThrowArgumentNull("oldContext", "oldContext is invalid.");
  // An empty replacement is refused, so this method cannot be used to delete text.
  if (newContext.empty()) ThrowArgumentNull("newContext", "newContext is invalid.");
  std::string result(context);
  // Each round works on the result of the one before, so the order of the list matters: "ab" with
  // {"a", "b"} and "xb" becomes "xbb", then "xxbxb". An empty entry throws midway, and the partial
  // result is discarded.
  for (const auto& oldText : *oldContext) ReplaceAll(result, oldText, newContext);
  return result;
}

}  // namespace CorvidFramework::Util
