#pragma once
// The XML form of a record as Util::Xml writes and reads it, made from (and read into) the
// JSON value the engine's reflection gives for the record:
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <Settings xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
//             xmlns:xsd="http://www.w3.org/2001/XMLSchema" xsi:type="record">
//     <playerName>Wren</playerName>                           a text: no type
//     <level xsi:type="xsd:integer">3</level>
//     <volume xsi:type="xsd:double">0.5</volume>              NaN, INF and -INF as in XML Schema
//     <muted xsi:type="xsd:boolean">false</muted>
//     <lastLevel xsi:nil="true" />                            an empty optional
//     <unlocked xsi:type="list">                              a sequence: one <item> each
//       <item>Meadow</item>
//     </unlocked>
//     <scores xsi:type="record">                              a map: keys as element names,
//       <entry key="Sky Fold" xsi:type="xsd:integer">7</entry>  or <entry key="..."> for keys that
//     </scores>                                                 are no XML name
//   </Settings>
//
// A record's members come in name order, as the reflection hands them over. Every value says
// what it is, so a text "007" stays a text and an empty text stays apart from an empty map:
// the record type alone cannot tell, as an empty sequence has no elements to look at. Texts keep
// their blanks and line breaks exactly; a text holding a character XML cannot carry (control
// characters other than tab, line feed and carriage return) cannot be saved.
#include <exception>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace CorvidFramework::Util::detail {

// The whole document, without byte-order mark. ArgumentException for a text XML cannot carry.
std::string XmlTextFromJson(const nlohmann::json& value, const std::string& rootName);
// InvalidOperationException for a document that is not well-formed ("There is an error in XML
// document (line, column). ...") or whose root is another element ("<Other xmlns=''> was not
// expected."), FormatException for a value that does not read as its type.
nlohmann::json JsonFromXmlText(std::string_view text, const std::string& rootName);

// The document with a UTF-8 byte-order mark, replacing the file in one step; its folder must
// exist.
void WriteXmlFile(const std::string& path, const std::string& document);
// The file's bytes, opened read-only.
std::string ReadXmlFile(const std::string& path);

// `typeName` when it is a valid element name, else "Value".
std::string XmlRootName(std::string_view typeName);
// The message a callback receives for `error`.
std::string XmlErrorMessage(const std::exception& error);

}  // namespace CorvidFramework::Util::detail
