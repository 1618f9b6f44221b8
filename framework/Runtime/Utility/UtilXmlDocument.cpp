/*
 * Converts a JSON value to an XML document and back, and moves the document's bytes to and from a
 * file. WriteValue and ReadValue are recursive mirror images: the first marks each element with
 * the kind of its value, the second chooses its reader by that mark, so a change to one needs the
 * matching change in the other. On saving, the whole text is built before WriteXmlFile receives
 * it, so a value that cannot be converted fails before the file is touched. Failures travel as
 * exceptions, which XmlErrorMessage turns into text for the caller.
 */
#include "framework/Runtime/Utility/UtilXmlDocument.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <sstream>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::Util::detail {

using nlohmann::json;
using namespace Core::FileToolsIo;

namespace {

// These names are the stored format, shared by writing and reading: changing one makes files saved
// earlier unreadable or read differently. The xsi and xsd prefixes must match the namespace
// declarations that XmlTextFromJson puts on the root.
constexpr const char* kTypeAttribute = "xsi:type";
constexpr const char* kNilAttribute = "xsi:nil";
constexpr std::string_view kBoolean = "xsd:boolean";
constexpr std::string_view kInteger = "xsd:integer";
constexpr std::string_view kDouble = "xsd:double";
constexpr std::string_view kRecord = "record";
constexpr std::string_view kList = "list";
constexpr const char* kItem = "item";
constexpr const char* kEntry = "entry";
constexpr const char* kKey = "key";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Plain ASCII names only; names beginning with "xml" are reserved by XML itself.
bool IsElementName(std::string_view name) {
  // A colon is refused along with other punctuation, so no key can look like a namespace prefix.
  // Bytes outside ASCII fail too, and WriteValue then stores the key as an attribute.
  if (name.empty() || !(IsAsciiLetter(name.front()) || name.front() == '_')) return false;
  for (char c : name) {
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-' || c == '.')) return false;
  }
  const auto lower = [](char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  };
  return !(name.size() >= 3 && lower(name[0]) == 'x' && lower(name[1]) == 'm' &&
           lower(name[2]) == 'l');
}

bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// XML 1.0 has no way at all to carry some characters, not even as references.
const std::string& Carriable(const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // Decoding changes a text exactly when it holds broken UTF-8, so inequality is the validity
  // test. It runs first so that the loop below sees only real code points.
  if (DecodeUtf8(std::span(bytes, text.size())) != text)
    throw alder::ArgumentException("The text is not valid UTF-8.");
  for (std::size_t position = 0; position < text.size();) {
    const char32_t c = NextCodePoint(text, position);
    // This also refuses U+0000, at which the c_str() calls that hand the text to the document
    // would cut it short.
    if (!IsXmlCharacter(c)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      throw alder::ArgumentException(
          alder::Format("The character {0} cannot be written to an XML document.", code));
    }
  }
  return text;
}

std::string DoubleText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buffer[32];
  // to_chars gives the shortest digits that read back as the same double, at most 24 characters,
  // so the buffer suffices. 1.0 becomes "1"; the type mark is what keeps it a double on reading.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

void SetType(pugi::xml_node element, std::string_view type) {
  element.append_attribute(kTypeAttribute).set_value(std::string(type).c_str());
}

void SetText(pugi::xml_node element, const std::string& text) {
  // An empty string leaves the element without a child, and TextOf reads that as "" again. Null
  // stays distinct through its own attribute.
  if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// The node is a handle into the document, so passing it by value still fills the caller's tree. An
// exception part way leaves that tree incomplete, which is harmless because XmlTextFromJson owns
// it and discards it.
void WriteValue(pugi::xml_node element, const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      element.append_attribute(kNilAttribute).set_value("true");
      return;
    case json::value_t::string:
      // Strings carry no type attribute, so an element without one is read as text.
      SetText(element, Carriable(value.get_ref<const std::string&>()));
      return;
    case json::value_t::boolean:
      SetType(element, kBoolean);
      SetText(element, value.get<bool>() ? "true" : "false");
      return;
    case json::value_t::number_integer:
      SetType(element, kInteger);
      SetText(element, std::to_string(value.get<std::int64_t>()));
      return;
    // Kept apart from the signed case because values above the signed 64-bit maximum would not
    // survive a conversion to int64_t.
    case json::value_t::number_unsigned:
      SetType(element, kInteger);
      SetText(element, std::to_string(value.get<std::uint64_t>()));
      return;
    case json::value_t::number_float:
      SetType(element, kDouble);
      SetText(element, DoubleText(value.get<double>()));
      return;
    case json::value_t::array:
      SetType(element, kList);
      for (const json& item : value) WriteValue(element.append_child(kItem), item);
      return;
    case json::value_t::object:
      SetType(element, kRecord);
      for (const auto& [key, member] : value.items()) {
        // A key such as "my key" cannot name an element, so it becomes an entry element with the
        // key as attribute. A member really called "entry" remains unambiguous, since it is
        // written without a key attribute.
        if (IsElementName(key)) {
          WriteValue(element.append_child(key.c_str()), member);
        } else {
          pugi::xml_node entry = element.append_child(kEntry);
          entry.append_attribute(kKey).set_value(Carriable(key).c_str());
          WriteValue(entry, member);
        }
      }
      return;
    case json::value_t::binary:
    case json::value_t::discarded:
      break;
  }
  throw alder::NotSupportedException("The value has no XML form.");
}

// --- reading ------------------------------------------------------------------------------------

std::string_view Trimmed(std::string_view text) {
  // Only the four characters XML counts as white space are removed. Once a first other character
  // is found, a last one must exist, so the second search cannot fail.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string TextOf(pugi::xml_node element) {
  std::string text;
  // A comment or CDATA section splits an element's text into several nodes, so the direct pieces
  // are joined in order; text inside child elements is not included.
  for (pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
      text += child.value();
  }
  return text;
}

[[noreturn]] void ThrowNotInFormat() { throw alder::BadFormatError(); }

bool ReadBoolean(std::string_view text) {
  text = Trimmed(text);
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  throw alder::FormatException(
      alder::Format("String '{0}' was not recognized as a valid Boolean.", text));
}

json ReadInteger(std::string_view text) {
  text = Trimmed(text);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // Negative numbers are read as signed and all others as unsigned, which together cover both
  // integer kinds WriteValue produces. A non-negative signed integer therefore comes back as an
  // unsigned JSON number of equal value.
  if (!text.empty() && text.front() == '-') {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Stopping before the end means trailing characters, as in "12abc"; a number too large for the
    // type sets the error. Both are refused rather than cut short.
    if (error != std::errc() || end != last) ThrowNotInFormat();
    return value;
  }
  // from_chars accepts no leading plus sign, so it is skipped here; a lone "+" then leaves an
  // empty range, caught below.
  if (!text.empty() && text.front() == '+') ++first;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last) ThrowNotInFormat();
  return value;
}

double ReadDouble(std::string_view text) {
  text = Trimmed(text);
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "INF" || text == "+INF") return std::numeric_limits<double>::infinity();
  if (text == "-INF") return -std::numeric_limits<double>::infinity();
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && text.front() == '+') ++first;
  double value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  // from_chars would also take "inf" and "nan", which XML Schema spells otherwise.
  if (error != std::errc() || end != last || first == last || !std::isfinite(value))
    ThrowNotInFormat();
  return value;
}

json ReadValue(pugi::xml_node element) {
  // Null is tested first because a null element has no type attribute and would otherwise be read
  // as an empty string.
  if (Trimmed(element.attribute(kNilAttribute).value()) == "true") return nullptr;
  const std::string_view type = element.attribute(kTypeAttribute).value();
  if (type.empty()) {
    // Nested elements without a type mark cannot be told apart as list or record, so they are an
    // error instead of being silently lost by TextOf.
    if (element.find_child(
            [](pugi::xml_node child) { return child.type() == pugi::node_element; })) {
      throw alder::InvalidOperationException(alder::Format(
          "The element '{0}' holds elements where a text was expected.", element.name()));
    }
    return TextOf(element);
  }
  if (type == kBoolean) return ReadBoolean(TextOf(element));
  if (type == kInteger) return ReadInteger(TextOf(element));
  if (type == kDouble) return ReadDouble(TextOf(element));
  if (type == kList) {
    json list = json::array();
    for (pugi::xml_node item : element.children()) {
      // The names of list items are not checked; document order gives the index. Comments and
      // other nodes that are not elements are passed over.
      if (item.type() == pugi::node_element) list.push_back(ReadValue(item));
    }
    return list;
  }
  if (type == kRecord) {
    json record = json::object();
    for (pugi::xml_node member : element.children()) {
      if (member.type() != pugi::node_element) continue;
      const pugi::xml_attribute key = member.attribute(kKey);
      // The attribute's presence is tested, not its text, because an empty key is legal and is
      // written as an entry with an empty attribute.
      const bool isEntry = std::string_view(member.name()) == kEntry && key;
      // When two members share a name, the later one replaces the earlier.
      record[isEntry ? key.value() : member.name()] = ReadValue(member);
    }
    return record;
  }
  throw alder::InvalidOperationException(
      alder::Format("The type '{0}' of the element '{1}' is not known.", type, element.name()));
}

[[noreturn]] void ThrowParseError(std::string_view text, const pugi::xml_parse_result& result) {
  // The offset is clamped to the text before it is used to slice. With offset 6 and the only line
  // feed at index 3, the line is 2, it starts at index 4 and the column is 6 - 4 + 1 = 3; columns
  // count bytes, not characters.
  const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart =
      before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  const std::size_t column = before.size() - lineStart + 1;
  throw alder::InvalidOperationException(alder::Format(
      "There is an error in XML document ({0}, {1}). {2}", line, column, result.description()));
}

}  // namespace

// The root name has to be a valid element name, which XmlRootName ensures, and loading must pass
// the same one.
std::string XmlTextFromJson(const json& value, const std::string& rootName) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("utf-8");
  pugi::xml_node root = document.append_child(rootName.c_str());
  root.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
  root.append_attribute("xmlns:xsd").set_value("http://www.w3.org/2001/XMLSchema");
  WriteValue(root, value);

  std::ostringstream out;
  document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  // A bare carriage return in text would be read back as a line feed by any XML reader.
  std::string text = out.str();
  // The replacement covers the finished text because the writer ends its own lines with a line
  // feed alone, so a carriage return found here comes from the data.
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '\r') {
      escaped += "&#13;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

json JsonFromXmlText(std::string_view text, const std::string& rootName) {
  pugi::xml_document document;
  // White space that is an element's only content is kept, so a string of blanks survives, while
  // indentation between elements is dropped. The encoding is detected from the bytes, which also
  // takes care of the byte-order mark ReadXmlFile leaves in place.
  const pugi::xml_parse_result result = document.load_buffer(
      text.data(), text.size(),
      pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_declaration,
      pugi::encoding_auto);
  if (!result) ThrowParseError(text, result);
  const pugi::xml_node root = document.document_element();
  // Checked before any value is read, so a file saved for a type with another root name is refused
  // as a whole.
  if (rootName != root.name()) {
    throw alder::InvalidOperationException(
        alder::Format("<{0} xmlns=''> was not expected.", root.name()));
  }
  return ReadValue(root);
}

void WriteXmlFile(const std::string& path, const std::string& document) {
  const std::string bytes = "\xEF\xBB\xBF" + document;
  WriteAtomically(ToPath(path), std::as_bytes(std::span(bytes)));
}

std::string ReadXmlFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadAllBytes(ToPath(path));
  return std::string(bytes.begin(), bytes.end());
}

std::string XmlRootName(std::string_view typeName) {
  // Saving and loading both take the root name from here, so a type name that is no element name,
  // such as one with angle brackets, gets the same fallback both times.
  return IsElementName(typeName) ? std::string(typeName) : "Value";
}

std::string XmlErrorMessage(const std::exception& error) {
  // The engine's exceptions supply their own message; any other exception falls through to what().
  // The result is a copy, so it outlives the exception.
  if (const auto* managed = dynamic_cast<const alder::Exception*>(&error))
    return managed->Message();
  std::string_view text = error.what();
  // "[json.exception.type_error.302] type must be string, but is number": the tag is noise.
  if (dynamic_cast<const json::exception*>(&error) && text.starts_with('[')) {
    const auto close = text.find("] ");
    if (close != std::string_view::npos) text.remove_prefix(close + 2);
  }
  return std::string(text);
}

}  // namespace CorvidFramework::Util::detail
