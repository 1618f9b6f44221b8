#include "framework/Runtime/Utility/Json/JsonReader.hpp"

#include <utility>

#include "engine/core/base/format.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"

namespace CorvidFramework::Json {

namespace {

[[noreturn]] void ThrowInvalid(const nlohmann::json::parse_error& error) {
  throw JsonException(alder::Format("Invalid JSON text at byte {0}.", error.byte));
}

template <class Tree>
Tree ParseWhole(std::string_view json) {
  try {
    return Tree::parse(json);
  } catch (const nlohmann::json::parse_error& error) {
    ThrowInvalid(error);
  }
}

template <class Tree>
Tree ReadOne(std::istream& in) {
  Tree tree;
  try {
    in >> tree;
  } catch (const nlohmann::json::parse_error& error) {
    ThrowInvalid(error);
  }
  return tree;
}

}  // namespace

JsonReader::JsonReader(std::string json) : _own(std::move(json)), _in(&_own) {}

JsonReader::JsonReader(std::istream& reader) : _in(&reader) {}

bool JsonReader::EndOfInput() {
  *_in >> std::ws;
  return _in->peek() == std::char_traits<char>::eof();
}

nlohmann::json JsonReader::ReadTree() { return ReadOne<nlohmann::json>(*_in); }

JsonData JsonReader::ReadData() { return ReadOne<JsonData>(*_in); }

namespace detail {

nlohmann::json ParseTree(std::string_view json) { return ParseWhole<nlohmann::json>(json); }

JsonData ParseData(std::string_view json) { return ParseWhole<JsonData>(json); }

}  // namespace detail

}  // namespace CorvidFramework::Json
