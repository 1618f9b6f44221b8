#pragma once
// The JSON object mapper's reader: a source of JSON values, one after another, from a text or
// from a stream the caller owns. Each read takes exactly one value and leaves what follows it
// for the next read, so a stream may hold several values separated by white space.
//
//   JsonReader reader(R"({"a":1} [2, 3])");
//   JsonData first = Util::PlainJson::ToObject(reader);     // {"a":1}
//   auto second = Util::PlainJson::ToObject<std::vector<int>>(reader);
//   reader.EndOfInput();                                    // true
//
// Malformed text throws JsonException "Invalid JSON text at byte {0}." where {0} counts the
// bytes this read had taken, from 1, up to and including the one that made the text invalid (a
// text that ends too early points one past its end). A number beyond the range of a double
// (1e400) is malformed too, pointing at its last digit. Objects and arrays nested deeper than
// kMaxDepth (JsonException.hpp) throw JsonException "JSON text nested deeper than 512 levels.".
#include <istream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/Runtime/Utility/Json/JsonData.hpp"

namespace CorvidFramework::Json {

class JsonReader {
 public:
  explicit JsonReader(std::string json);
  // Reads from `reader`, which must outlive this reader.
  explicit JsonReader(std::istream& reader);
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // Only white space is left.
  bool EndOfInput();

  // The next value, as the mapper's typed reading wants it (objects sorted by name) or as
  // JsonData (objects in text order).
  nlohmann::json ReadTree();
  JsonData ReadData();

 private:
  std::istringstream _own;
  std::istream* _in;
};

namespace detail {
// A whole text holding exactly one value (white space around it allowed).
nlohmann::json ParseTree(std::string_view json);
JsonData ParseData(std::string_view json);
}  // namespace detail

}  // namespace CorvidFramework::Json
