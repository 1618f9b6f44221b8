/*
 * Expands a composite string in one forward pass over a shared read position. CopyLiteral appends
 * plain text and stops on the brace that opens an item, ReadItem must then consume that item, and
 * FormatInto has the chosen argument write straight into the output before padding it in place.
 * The std::any overload only builds the table of pointer pairs that FormatInto indexes. Text
 * appended before an error stays in the caller's string when the exception leaves.
 */
#include "engine/core/base/format.hpp"

#include <array>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_messages.hpp"

namespace alder {

namespace detail {

namespace {

constexpr const char* kBadFormat = StandardMessage::BadFormat;
constexpr const char* kIndexOutOfRange =
    "Index (zero based) must be greater than or equal to zero and less than the size of the "
    "argument list.";
constexpr int kNumberLimit = 1000000;

[[noreturn]] void FormatError() { throw FormatException(kBadFormat); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" is one
// toward the width.
std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

class CompositeParser {
 public:
  explicit CompositeParser(std::string_view text) : _text(text) {}

  bool AtEnd() const { return _pos == _text.size(); }

  // Copies literal text up to the next format item; false at the end of the text.
  bool CopyLiteral(std::string& out) {
    while (_pos < _text.size()) {
      const std::size_t brace = _text.find_first_of("{}", _pos);
      if (brace == std::string_view::npos) {
        out.append(_text, _pos);
        _pos = _text.size();
        return false;
      }
      out.append(_text, _pos, brace - _pos);
      _pos = brace;
      // Pairs are taken from the left: in "{{{0}" the first two braces give one literal brace and
      // the third opens the item.
      const bool doubled = _pos + 1 < _text.size() && _text[_pos + 1] == _text[_pos];
      if (_text[_pos] == '{' && !doubled) return true;
      if (!doubled) FormatError();  // a lone '}'
      out += _text[_pos];
      _pos += 2;
    }
    return false;
  }

  struct Item {
    std::size_t index = 0;
    int width = 0;
    bool leftAlign = false;
    // Views either the composite text or `scratch`, so it must be used before the next ReadItem
    // call, which may overwrite `scratch`.
    std::string_view format;
  };

  // Reads "{index[,width][:format]}"; an escaped brace inside the format string is unescaped
  // into `scratch`.
  Item ReadItem(std::string& scratch) {
    Item item;
    ++_pos;  // '{'
    if (AtEnd() || !IsDigit(_text[_pos])) FormatError();
    item.index = static_cast<std::size_t>(ReadNumber());
    SkipBlanks();
    if (!AtEnd() && _text[_pos] == ',') {
      ++_pos;
      SkipBlanks();
      if (!AtEnd() && _text[_pos] == '-') {
        item.leftAlign = true;
        ++_pos;
      }
      if (AtEnd() || !IsDigit(_text[_pos])) FormatError();
      item.width = ReadNumber();
      SkipBlanks();
    }
    if (!AtEnd() && _text[_pos] == ':') {
      ++_pos;
      const std::size_t start = _pos;
      bool escaped = false;
      for (;;) {
        if (AtEnd()) FormatError();
        const char c = _text[_pos];
        // A doubled brace is consumed before a closing one is considered, so "{0:D2}}}" has the
        // format "D2}" and ends at the last brace.
        const bool doubled = _pos + 1 < _text.size() && _text[_pos + 1] == c;
        if (c == '{' && !doubled) FormatError();
        if (c == '}' && !doubled) break;
        if (c == '{' || c == '}') {
          // The first escape copies all the text before it, and from then on each character is
          // appended. A format without escapes stays a plain view and costs no copy.
          if (!escaped) scratch.assign(_text, start, _pos - start);
          escaped = true;
          scratch += c;
          _pos += 2;
          continue;
        }
        if (escaped) scratch += c;
        ++_pos;
      }
      item.format = escaped ? std::string_view(scratch) : _text.substr(start, _pos - start);
    }
    if (AtEnd() || _text[_pos] != '}') FormatError();
    ++_pos;
    return item;
  }

 private:
  int ReadNumber() {
    int value = 0;
    while (!AtEnd() && IsDigit(_text[_pos])) {
      value = value * 10 + (_text[_pos++] - '0');
      // Tested after each digit, so `value` is below 1000000 before the next multiplication and
      // cannot overflow an int. 999999 passes, 1000000 throws.
      if (value >= kNumberLimit) FormatError();
    }
    return value;
  }
  void SkipBlanks() {
    while (!AtEnd() && _text[_pos] == ' ') ++_pos;
  }

  std::string_view _text;
  std::size_t _pos = 0;
};

}  // namespace

void FormatInto(std::string& out, std::string_view composite, const FormatArg* args,
                std::size_t count) {
  CompositeParser parser(composite);
  std::string scratch;
  while (parser.CopyLiteral(out)) {
    const CompositeParser::Item item = parser.ReadItem(scratch);
    // The item has been parsed to its closing brace by now, so malformed syntax is reported ahead
    // of a bad index.
    if (item.index >= count) throw FormatException(kIndexOutOfRange);
    // Marks where this item's text begins, so that only it is measured and right alignment can
    // insert the blanks in front of it. Width 5 with "42" inserts three.
    const std::size_t start = out.size();
    args[item.index].append(out, args[item.index].value, item.format);
    const std::size_t length = CodePoints(std::string_view(out).substr(start));
    if (static_cast<std::size_t>(item.width) > length) {
      const std::size_t pad = static_cast<std::size_t>(item.width) - length;
      if (item.leftAlign)
        out.append(pad, ' ');
      else
        out.insert(start, pad, ' ');
    }
  }
}

}  // namespace detail

void AppendFormat(std::string& out, std::string_view composite, const std::vector<std::any>& args) {
  // Short argument lists (a log line's) take no allocation for the table.
  std::array<detail::FormatArg, 8> small;
  std::vector<detail::FormatArg> large;
  // Entries point into `args` and the table sits in this frame; both outlive the FormatInto call,
  // which is all that needs them.
  detail::FormatArg* table = small.data();
  if (args.size() > small.size()) {
    large.resize(args.size());
    table = large.data();
  }
  for (std::size_t i = 0; i < args.size(); ++i)
    table[i] = {&args[i], &detail::AppendFormatArg<std::any>};
  detail::FormatInto(out, composite, table, args.size());
}

std::string FormatArgs(std::string_view composite, const std::vector<std::any>& args) {
  std::string out;
  out.reserve(composite.size() + 16 * args.size());
  AppendFormat(out, composite, args);
  return out;
}

}  // namespace alder
