#pragma once
// The JSON object mapper's writer: tokens in, text out, in the framework's one JSON text form.
//
//   JsonWriter writer;
//   writer.WriteObjectStart();
//   writer.WritePropertyName("name");
//   writer.Write("Zoë");
//   writer.WriteObjectEnd();
//   writer.ToString();                     // {"name":"Zo\u00EB"}
//
// The text form is the one the version record and the settings store keep on disk, so it is
// fixed here rather than left to a library:
// - compact unless PrettyPrint is set (then one member or element per line, IndentValue spaces
//   per level, ": " after a member name);
// - texts in double quotes; '"' and '\' escaped with a backslash; backspace, form feed, line
//   feed, carriage return and tab as \b \f \n \r \t; space to tilde as they are; every other
//   character as \u and four upper-case hexadecimal digits of its UTF-16 code units, so a
//   character beyond U+FFFF becomes a surrogate pair. Bytes that are not valid UTF-8 are
//   written as U+FFFD;
// - integers in decimal; reals in the invariant text form (shortest round trip, "1E+20" past
//   10^15) with ".0" added when that text has neither a point nor an exponent; a NaN or an
//   infinity, which JSON cannot hold, as null (and null reads back into a real as NaN).
//
// Misuse (a value where an object expects a member name, a name outside an object, a closing
// token that does not match, a second value at the top) throws JsonException, and so does an
// object or array opened deeper than kMaxDepth (JsonException.hpp): "JSON text nested deeper
// than 512 levels.", which also keeps the walks that feed a writer from running off the stack.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace CorvidFramework::Json {

class JsonWriter {
 public:
  JsonWriter() = default;

  bool PrettyPrint() const noexcept { return _prettyPrint; }
  void set_PrettyPrint(bool value) noexcept { _prettyPrint = value; }
  // Spaces per nesting level when PrettyPrint is set; negative counts as 0.
  int IndentValue() const noexcept { return _indentValue; }
  void set_IndentValue(int value) noexcept { _indentValue = value < 0 ? 0 : value; }

  void WriteObjectStart();
  void WriteObjectEnd();
  void WriteArrayStart();
  void WriteArrayEnd();
  void WritePropertyName(std::string_view name);

  void Write(bool value);
  template <std::integral I>
  requires(!std::same_as<I, bool>) void Write(I value) {
    if constexpr (std::is_signed_v<I>) {
      WriteSigned(static_cast<std::int64_t>(value));
    } else {
      WriteUnsigned(static_cast<std::uint64_t>(value));
    }
  }
  void Write(double value);
  void Write(float value);
  void Write(std::string_view value);
  // A null pointer is written as null.
  void Write(const char* value);
  void Write(std::nullptr_t) { WriteNull(); }
  void WriteNull();

  // The text written so far.
  const std::string& ToString() const noexcept { return _text; }
  // Hands the text over and starts again, keeping the settings.
  std::string TakeText();
  // Forgets everything written; keeps PrettyPrint and IndentValue.
  void Reset();

 private:
  struct Frame {
    bool isObject;
    bool hasItems;
    bool nameWritten;
  };

  void BeforeValue();
  void BeforeContainerEnd(bool closingObject);
  void NewLine(std::size_t depth);
  void WriteSigned(std::int64_t value);
  void WriteUnsigned(std::uint64_t value);
  void WriteReal(std::string text);

  std::string _text;
  std::vector<Frame> _frames;
  bool _topValueWritten = false;
  bool _prettyPrint = false;
  int _indentValue = 4;
};

namespace detail {
// `value` as a quoted JSON text in the form above, appended to `out`.
void AppendQuoted(std::string& out, std::string_view value);
}  // namespace detail

}  // namespace CorvidFramework::Json
