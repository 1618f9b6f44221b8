/*
 * Turns JSON text into nlohmann trees, either one value at a time from a stream or a whole text at
 * once. Both ways end in Parse, which sends nlohmann's parse events through BoundedTreeBuilder
 * into the tree. The builder passes values on unchanged but throws when nesting gets too deep or
 * the text is malformed, so the caller gets either a finished tree or an exception.
 */
#include "framework/Runtime/Utility/Json/JsonReader.hpp"

#include <utility>

#include "engine/core/base/format.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"

namespace CorvidFramework::Json {

namespace {

// nlohmann's own tree builder, with two refusals of ours: every parse error (including the
// out_of_range it reports for a number past the range of a double) becomes the mapper's
// JsonException, and nesting stops at kMaxDepth before the tree gets too deep to walk.
template <class Tree>
class BoundedTreeBuilder {
 public:
  using number_integer_t = typename Tree::number_integer_t;
  using number_unsigned_t = typename Tree::number_unsigned_t;
  using number_float_t = typename Tree::number_float_t;
  using string_t = typename Tree::string_t;
  using binary_t = typename Tree::binary_t;

  // The false keeps nlohmann's builder from throwing errors of its own. That builder refers to the
  // tree, which must therefore outlive it.
  explicit BoundedTreeBuilder(Tree& tree) : _builder(tree, false) {}

  bool null() { return _builder.null(); }
  bool boolean(bool value) { return _builder.boolean(value); }
  bool number_integer(number_integer_t value) { return _builder.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return _builder.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) {
    return _builder.number_float(value, text);
  }
  bool string(string_t& value) { return _builder.string(value); }
  bool binary(binary_t& value) { return _builder.binary(value); }
  bool key(string_t& name) { return _builder.key(name); }
  bool start_object(std::size_t elements) {
    Enter();
    return _builder.start_object(elements);
  }
  bool end_object() {
    --_depth;
    return _builder.end_object();
  }
  bool start_array(std::size_t elements) {
    Enter();
    return _builder.start_array(elements);
  }
  bool end_array() {
    --_depth;
    return _builder.end_array();
  }

  template <class Exception>
  [[noreturn]] bool parse_error(std::size_t position, const std::string& /*token*/,
                                const Exception& /*error*/) {
    throw JsonException(alder::Format("Invalid JSON text at byte {0}.", position));
  }

 private:
  void Enter() {
    // Counts open objects and arrays together, so siblings add nothing: [[],[]] reaches 2. Level
    // 512 is still allowed; the 513th throws before nlohmann's builder sees it.
    if (++_depth > kMaxDepth) throw JsonException(kTooDeepMessage);
  }

  nlohmann::detail::json_sax_dom_parser<Tree> _builder;
  std::size_t _depth = 0;
};

template <class Tree, class Input>
Tree Parse(Input&& input, bool whole) {
  Tree tree;
  BoundedTreeBuilder<Tree> builder(tree);
  // The boolean result needs no check, because parse_error throws instead of returning. With whole
  // false, parsing stops after one value; with true, the text "[1] [2]" is an error at its second
  // opening bracket.
  Tree::sax_parse(std::forward<Input>(input), &builder, nlohmann::json::input_format_t::json,
                  whole);
  return tree;
}

}  // namespace

// _in points into this object, which is one reason a reader must not be copied. _own is declared
// first, so it already holds the text when its address is taken.
JsonReader::JsonReader(std::string json) : _own(std::move(json)), _in(&_own) {}

JsonReader::JsonReader(std::istream& reader) : _in(&reader) {}

// White space is consumed, but the byte after it is only peeked at and stays for the next read.
bool JsonReader::EndOfInput() {
  *_in >> std::ws;
  return _in->peek() == std::char_traits<char>::eof();
}

nlohmann::json JsonReader::ReadTree() { return Parse<nlohmann::json>(*_in, false); }

JsonData JsonReader::ReadData() { return Parse<JsonData>(*_in, false); }

namespace detail {

nlohmann::json ParseTree(std::string_view json) { return Parse<nlohmann::json>(json, true); }

JsonData ParseData(std::string_view json) { return Parse<JsonData>(json, true); }

}  // namespace detail

}  // namespace CorvidFramework::Json
