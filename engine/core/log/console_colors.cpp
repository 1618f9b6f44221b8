/*
 * Copies text to out, removing colour tags and, for a terminal, writing ANSI escape sequences in
 * their place. One pass from left to right keeps a stack of open colours, so a closing tag can go
 * back to the colour around it. Tags it does not recognise stay in the output as ordinary text.
 */
#include "engine/core/log/console_colors.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>

#include "engine/core/math/color32.hpp"
#include "engine/core/math/color_utility.hpp"

namespace alder::detail {

namespace {

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";
constexpr std::string_view kDefaultForeground = "\x1b[39m";

// Deeper nesting than the framework ever writes; past it the innermost levels share the
// colour of the last one remembered.
constexpr std::size_t kRememberedLevels = 16;

// Three characters hold the largest value, 255. to_chars adds no terminator, so the returned
// pointer marks the end.
void AppendByte(std::string& out, std::uint8_t value) {
  char digits[3];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendForeground(std::string& out, Color32 color) {
  out += "\x1b[38;2;";
  AppendByte(out, color.r);
  out += ';';
  AppendByte(out, color.g);
  out += ';';
  AppendByte(out, color.b);
  out += 'm';
}

// The colour of a "<color=VALUE>" at the start of `text`, and the tag's length.
bool ReadOpeningTag(std::string_view text, Color32& color, std::size_t& length) {
  if (!text.starts_with(kOpen)) return false;
  const std::size_t end = text.find('>', kOpen.size());
  if (end == std::string_view::npos) return false;
  Color parsed;
  if (!ColorUtility::TryParseHtmlString(text.substr(kOpen.size(), end - kOpen.size()), parsed))
    return false;
  // The outputs are set only once the whole tag has parsed; on false they are untouched.
  color = parsed;
  length = end + 1;
  return true;
}

}  // namespace

void AppendConsoleText(std::string& out, std::string_view text, bool terminal) {
  std::array<Color32, kRememberedLevels> open{};
  std::size_t depth = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t tag = text.find('<', at);
    if (tag == std::string_view::npos) break;
    out.append(text.substr(at, tag - at));
    const std::string_view rest = text.substr(tag);
    Color32 color;
    std::size_t length = 0;
    if (ReadOpeningTag(rest, color, length)) {
      // Only the slot is capped, while depth goes on counting, so closing tags still pair up
      // beyond 16 levels.
      open[depth < kRememberedLevels ? depth : kRememberedLevels - 1] = color;
      ++depth;
      if (terminal) AppendForeground(out, color);
      at = tag + length;
    } else if (depth > 0 && rest.starts_with(kClose)) {
      // After the decrement the enclosing colour is at depth - 1: closing the second of two tags
      // restores open[0].
      --depth;
      if (terminal) {
        if (depth == 0)
          out += kDefaultForeground;
        else
          AppendForeground(out,
                           open[depth - 1 < kRememberedLevels ? depth - 1 : kRememberedLevels - 1]);
      }
      at = tag + kClose.size();
    } else {
      // Steps over just this one character, so in "<<color=red>" the second '<' is still tried as
      // a tag.
      out += '<';
      at = tag + 1;
    }
  }
  if (at < text.size()) out.append(text.substr(at));
  // A tag left open would otherwise colour whatever the terminal prints next.
  if (terminal && depth > 0) out += kDefaultForeground;
}

}  // namespace alder::detail
