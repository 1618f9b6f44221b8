/*
 * Checks a JSON mapper by exact comparison: the text it writes, the values it reads back, and the
 * type and wording of its errors. The records at the top are registered by macro, which gives the
 * mapper their members and the names its errors use; two types stay unregistered to show the
 * refusal and the hooks. Most tests pass a value or a text straight to the static calls, while
 * others drive a writer, a reader, an untyped tree or a caller's own holder objects. Exporters and
 * importers are state shared by the whole program, so tests that register them use a fixture that
 * removes them again.
 */
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace jsontest {

// The version record as the content pipeline keeps it: texts and lists may be null.
struct GameVersion {
  // An empty optional is written as null and an engaged empty string as "", so the two stay
  // distinct through a round trip. The optional lists work the same way with null and [].
  std::optional<std::string> Version;
  std::optional<std::string> AssetRemoteAddress;
  bool EnableHotUpdate = false;
  std::optional<std::vector<std::string>> HotUpdateVersion;
  bool EnablePackage = false;
  std::optional<std::vector<std::string>> SubPackage;
  bool operator==(const GameVersion&) const = default;
};

// No member is optional here, so an unset text is written as "" and not as null.
struct AssetMapping {
  std::string AbName;
  std::vector<std::string> AssetPath;
  std::string Version;
  std::string Size;
  std::string MD5;
  std::string Package;
  std::string Updated;
  bool operator==(const AssetMapping&) const = default;
};

// Members declared out of alphabetical order, so a writer that sorts by name shows.
struct Part {
  int z = 0;
  std::string a;
  bool operator==(const Part&) const = default;
};

struct Base {
  std::int64_t id = 0;
  bool operator==(const Base&) const = default;
};

// Combines the shapes the mapper has to walk: a base class, both widths of real, a nested record,
// an optional one, a list, a map and two math types. The defaulted comparison includes the Base
// part, so a lost id makes a round trip fail.
struct Assembly : Base {
  std::string title;
  double ratio = 0.0;
  float scale = 0.0f;
  Part main;
  std::optional<Part> spare;
  std::vector<Part> parts;
  std::map<std::string, Part> byName;
  alder::Color tint;
  alder::Vector2 offset;
  bool operator==(const Assembly&) const = default;
};

// Not registered: the mapper has no way into it.
struct Opaque {
  int hidden = 0;
};

// Written and read only through an exporter and an importer.
struct Money {
  // Tests use an amount such as 1234, which their exporter writes as 12.34.
  std::int64_t cents = 0;
  bool operator==(const Money&) const = default;
};

}  // namespace jsontest

// The quoted name is the one that error texts show, as in 'Tests.GameVersion.EnableHotUpdate'. A
// type without registration appears under its C++ name instead. A member left out of the list
// would be missing from the expected JSON.
ALDER_TYPE(jsontest::GameVersion, void, "Tests.GameVersion",
           fields(Version, AssetRemoteAddress, EnableHotUpdate, HotUpdateVersion, EnablePackage,
                  SubPackage));
ALDER_TYPE(jsontest::AssetMapping, void, "Tests.AssetMapping",
           fields(AbName, AssetPath, Version, Size, MD5, Package, Updated));
// z is listed before a, the order in which the expected texts have them.
ALDER_TYPE(jsontest::Part, void, "Tests.Part", fields(z, a));
ALDER_TYPE(jsontest::Base, void, "Tests.Base", fields(id));
// Lists its own members and leaves id to the registration of Base. That is why a bad id is
// reported as 'Tests.Base.id' and not under this type's name.
ALDER_TYPE(jsontest::Assembly, jsontest::Base, "Tests.Assembly",
           fields(title, ratio, scale, main, spare, parts, byName, tint, offset));

namespace {

using CorvidFramework::Json::JsonData;
using CorvidFramework::Json::JsonException;
using CorvidFramework::Json::JsonReader;
using CorvidFramework::Json::JsonWriter;
using CorvidFramework::Util::PlainJson;
using namespace jsontest;

// Turns the outcome into one string, so that the kind of exception and its message are compared
// together. The fixed text for a normal return makes a missing exception show up as a mismatch. An
// exception that does not derive from alder::Exception passes through and fails the test.
template <class F>
std::string ErrorText(F&& body) {
  try {
    body();
  } catch (const alder::Exception& e) {
    return std::string(e.TypeName()) + ": " + e.Message();
  }
  return "no exception";
}

TEST(PlainJsonTextForm, TextsEscapeEverythingOutsideSpaceToTilde) {
  struct Case {
    const char* value;
    const char* json;
  };
  // Only the quote, the backslash and what lies outside space to tilde change; the solidus stays
  // as it is. U+1F600 is past the 16-bit range: less 0x10000 it is 0xF600, whose upper ten bits
  // 0x3D give D83D and whose lower ten bits 0x200 give DE00. A byte that cannot be UTF-8 becomes
  // U+FFFD and the text goes on after it, as the z shows.
  const Case cases[] = {
      {"", R"("")"},
      {" plain ~ text", R"(" plain ~ text")"},
      {"quote \" backslash \\ solidus /", R"("quote \" backslash \\ solidus /")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x01\x1f\x7f", R"("\u0001\u001F\u007F")"},
      {"caf\xC3\xA9", R"("caf\u00E9")"},
      {"\xE4\xB8\xAD", R"("\u4E2D")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},  // U+1F600 as a surrogate pair
      {"\xF4\x8F\xBF\xBF", R"("\uDBFF\uDFFF")"},  // U+10FFFF
      {"a\xFFz", R"("a\uFFFDz")"},
      {"\xE4\xB8", R"("\uFFFD")"},  // cut short: one replacement for the broken character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainJson::ToJson(std::string(c.value)), c.json) << c.json;
  }
}

TEST(PlainJsonTextForm, NumbersAndLiterals) {
  // A real keeps a decimal point or an exponent even when it is whole, so 1.0 is not written like
  // the integer 1.
  EXPECT_EQ(PlainJson::ToJson(1.0), "1.0");
  EXPECT_EQ(PlainJson::ToJson(-0.5), "-0.5");
  EXPECT_EQ(PlainJson::ToJson(0.1), "0.1");
  // Fifteen digits before the point are still written out; the next line, one power of ten higher,
  // changes to an exponent.
  EXPECT_EQ(PlainJson::ToJson(123456789012345.0), "123456789012345.0");
  EXPECT_EQ(PlainJson::ToJson(1e15), "1E+15");
  EXPECT_EQ(PlainJson::ToJson(1e20), "1E+20");
  EXPECT_EQ(PlainJson::ToJson(2.5e-5), "2.5E-05");
  // The sign of a negative zero is kept, which a conversion through an integer would lose.
  EXPECT_EQ(PlainJson::ToJson(-0.0), "-0.0");
  // JSON has no form for NaN or infinity, so both become null. Reading null into a double gives
  // NaN, so an infinity does not come back.
  EXPECT_EQ(PlainJson::ToJson(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(PlainJson::ToJson(std::numeric_limits<double>::infinity()), "null");
  // A float is written with the digits a float needs. Widened to double first, 0.1f would come out
  // as 0.10000000149011612.
  EXPECT_EQ(PlainJson::ToJson(0.1f), "0.1");
  EXPECT_EQ(PlainJson::ToJson(2.0f), "2.0");
  EXPECT_EQ(PlainJson::ToJson(42), "42");
  EXPECT_EQ(PlainJson::ToJson(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  // This value does not fit a signed 64-bit integer, so it shows that unsigned ones have a path of
  // their own.
  EXPECT_EQ(PlainJson::ToJson(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(PlainJson::ToJson(true), "true");
  EXPECT_EQ(PlainJson::ToJson(nullptr), "null");
  // The cast keeps the type const char*; a bare nullptr would test the line above again.
  EXPECT_EQ(PlainJson::ToJson(static_cast<const char*>(nullptr)), "null");
}

TEST(PlainJsonTextForm, ContainersAreCompact) {
  EXPECT_EQ(PlainJson::ToJson(std::vector<int>{}), "[]");
  EXPECT_EQ(PlainJson::ToJson(std::vector<std::string>{"a", "b"}), R"(["a","b"])");
  // The entries are given as b, a and come out as a, b because std::map sorts its keys; the mapper
  // follows the container's order.
  EXPECT_EQ(PlainJson::ToJson(std::map<std::string, int>{{"b", 2}, {"a", 1}}), R"({"a":1,"b":2})");
  EXPECT_EQ(PlainJson::ToJson(std::optional<int>()), "null");
  // An empty optional keeps its place in a list as null, so the elements after it do not move up.
  EXPECT_EQ(PlainJson::ToJson(std::vector<std::optional<double>>{3.0, std::nullopt}), "[3.0,null]");
  EXPECT_EQ(PlainJson::ToJson(alder::Color(1.0f, 0.5f, 0.0f, 1.0f)),
            R"({"r":1.0,"g":0.5,"b":0.0,"a":1.0})");
}

TEST(PlainJsonTextForm, EmptyVersionRecordHasNullTextsAndLists) {
  // Members without a value are written as null and not left out, so the text names every member
  // of the record.
  EXPECT_EQ(
      PlainJson::ToJson(GameVersion{}),
      R"({"Version":null,"AssetRemoteAddress":null,"EnableHotUpdate":false,"HotUpdateVersion":null,)"
      R"("EnablePackage":false,"SubPackage":null})");
  // HotUpdateVersion is engaged but empty here and gives [], where the record above gave null.
  const GameVersion filled{"1.0.2", "http://cdn.example/Game",
                           true,    std::vector<std::string>{},
                           false,   std::vector<std::string>{"Level2", "Level3"}};
  EXPECT_EQ(
      PlainJson::ToJson(filled),
      R"({"Version":"1.0.2","AssetRemoteAddress":"http://cdn.example/Game","EnableHotUpdate":true,)"
      R"("HotUpdateVersion":[],"EnablePackage":false,"SubPackage":["Level2","Level3"]})");
}

// Members in declaration order, base first, at every depth: a nested record, an optional
// record, a list and a map of records, math types.
TEST(PlainJsonTextForm, NestedRecordsKeepDeclarationOrder) {
  // The nested parts carry different numbers and letters, so a part written in the wrong place
  // shows in the text. The reals are exact in binary or whole, which keeps rounding out of this
  // test.
  Assembly assembly;
  assembly.id = 7;
  assembly.title = "arm";
  assembly.ratio = 2.0;
  assembly.scale = 0.25f;
  assembly.main = {1, "m"};
  assembly.spare = Part{2, "s"};
  assembly.parts = {{3, "p"}};
  assembly.byName = {{"k", {4, "q"}}};
  assembly.tint = alder::Color(0.0f, 0.0f, 0.0f, 1.0f);
  assembly.offset = {1.5f, -2.0f};
  EXPECT_EQ(
      PlainJson::ToJson(assembly),
      R"({"id":7,"title":"arm","ratio":2.0,"scale":0.25,"main":{"z":1,"a":"m"},"spare":{"z":2,"a":"s"},)"
      R"("parts":[{"z":3,"a":"p"}],"byName":{"k":{"z":4,"a":"q"}},"tint":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},)"
      R"("offset":{"x":1.5,"y":-2.0}})");

  // An optional record that is empty stays in the text as null, like an optional text.
  assembly.spare.reset();
  EXPECT_NE(PlainJson::ToJson(assembly).find(R"("spare":null,)"), std::string::npos);
}

TEST(PlainJsonTextForm, BundleMapEntriesInFieldOrder) {
  const std::map<std::string, AssetMapping> map{{"hero",
                                                 {"chars/hero.ab",
                                                  {"Assets/Hero.prefab"},
                                                  "1.0.1",
                                                  "2048",
                                                  "d41d8cd98f00b204e9800998ecf8427e",
                                                  "",
                                                  "1"}}};
  EXPECT_EQ(
      PlainJson::ToJson(map),
      R"({"hero":{"AbName":"chars/hero.ab","AssetPath":["Assets/Hero.prefab"],"Version":"1.0.1",)"
      R"("Size":"2048","MD5":"d41d8cd98f00b204e9800998ecf8427e","Package":"","Updated":"1"}})");
}

TEST(PlainJsonRoundTrip, RecordsComeBackEqual) {
  // Mixes engaged and empty optionals, since equality here also requires that null comes back as
  // an empty optional and not as an empty text or list.
  const GameVersion version{"2.3", std::nullopt, true, std::vector<std::string>{"2.2"},
                            true,  std::nullopt};
  EXPECT_EQ(PlainJson::ToObject<GameVersion>(PlainJson::ToJson(version)), version);

  Assembly assembly;
  assembly.id = -1;
  assembly.title = "t\xC3\xA9\xF0\x9F\x98\x80\n";
  // The comparison of the records is exact, so the digits written for 0.1 must lead back to the
  // very same double.
  assembly.ratio = 0.1;
  assembly.scale = 3.0f;
  assembly.main = {5, "x"};
  assembly.spare = Part{6, "y"};
  assembly.parts = {{7, "a"}, {8, "b"}};
  assembly.byName = {{"one", {9, "c"}}};
  assembly.tint = alder::Color(0.25f, 0.5f, 0.75f, 1.0f);
  assembly.offset = {3.5f, 4.0f};
  EXPECT_EQ(PlainJson::ToObject<Assembly>(PlainJson::ToJson(assembly)), assembly);

  std::map<std::string, AssetMapping> map;
  for (int i = 0; i < 3; ++i) {
    map["asset" + std::to_string(i)] = {
        "bundle" + std::to_string(i), {"a", "b"}, "1.0", std::to_string(i), "", "", ""};
  }
  // The additional parentheses keep the macro from splitting its arguments at the comma inside the
  // template's type list.
  EXPECT_EQ((PlainJson::ToObject<std::map<std::string, AssetMapping>>(PlainJson::ToJson(map))),
            map);
}

TEST(PlainJsonRoundTrip, MissingAndUnknownMembersAndNulls) {
  // Version is set and the rest stays at the defaults: the unknown Extra is skipped with its whole
  // array, SubPackage is null, and the other members are absent from the text.
  GameVersion expected;
  expected.Version = "1.0";
  EXPECT_EQ(
      PlainJson::ToObject<GameVersion>(R"({"Version":"1.0","Extra":[1,2],"SubPackage":null})"),
      expected);

  Assembly defaults;
  defaults.title = "keep";
  const auto read =
      PlainJson::ToObject<Assembly>(R"({"title":"keep","main":null,"ratio":null,"parts":null})");
  // null for a member that is not optional is accepted: a record takes its default value and a
  // list is empty.
  EXPECT_EQ(read.main, Part{});
  EXPECT_TRUE(read.parts.empty());
  EXPECT_TRUE(std::isnan(read.ratio)) << "null is how NaN was written";
  EXPECT_EQ(read.title, "keep");

  // Integers read into reals; escapes of every form read back.
  const auto numbers = PlainJson::ToObject<std::vector<double>>("[1, 2.5, -3e2]");
  // The text mixes an integer, a decimal and an exponent; -3e2 is read as -300.
  EXPECT_EQ(numbers, (std::vector<double>{1.0, 2.5, -300.0}));
  // Reading takes more forms than writing produces: lower-case hexadecimal digits and the escaped
  // solidus. The pair D83D DE00 is joined into one character of four UTF-8 bytes.
  EXPECT_EQ(PlainJson::ToObject<std::string>(R"("\u00e9\uD83D\uDE00\/\t")"),
            "\xC3\xA9\xF0\x9F\x98\x80/\t");
}

TEST(PlainJsonRoundTrip, ConvertTypeGivenAtRunTime) {
  const alder::TypeInfo& type = alder::TypeRegistry::Get<GameVersion>();
  const auto object = PlainJson::ToObject(R"({"Version":"9","EnablePackage":true})", type);
  ASSERT_NE(object, nullptr);
  // The cast is not checked; it is right because the object was made from the TypeInfo of
  // GameVersion above.
  const auto& version = *static_cast<const GameVersion*>(object.get());
  EXPECT_EQ(version.Version, "9");
  EXPECT_TRUE(version.EnablePackage);
  // With a run-time type, null gives no object at all, where a null member of a record gave a
  // default value.
  EXPECT_EQ(PlainJson::ToObject("null", type), nullptr);
}

TEST(PlainJsonErrors, ExactTexts) {
  struct Case {
    const char* what;
    std::string error;
    std::string expected;
  };
  // Byte positions count from 1 and name the first byte that cannot continue the text: in
  // {"a":tru} the closing brace is byte 9. A text that ends early is reported one past its end, so
  // 11 bytes give 12 and an empty text gives 1. A wrong element of a list is reported under the
  // member that holds the list, and a member of a nested record under the nested type. 300 is a
  // well-formed integer that does not fit into 8 bits, so it is an overflow and not a type
  // mismatch.
  const Case cases[] = {
      {"member of the wrong JSON type",
       ErrorText([] { PlainJson::ToObject<GameVersion>(R"({"EnableHotUpdate":"yes"})"); }),
       "JsonException: Can't assign a JSON string to the member "
       "'Tests.GameVersion.EnableHotUpdate'."},
      {"list element of the wrong JSON type",
       ErrorText([] { PlainJson::ToObject<GameVersion>(R"({"SubPackage":["a",1]})"); }),
       "JsonException: Can't assign a JSON number to the member 'Tests.GameVersion.SubPackage'."},
      {"member of a nested record",
       ErrorText([] { PlainJson::ToObject<Assembly>(R"({"parts":[],"main":{"z":"1"}})"); }),
       "JsonException: Can't assign a JSON string to the member 'Tests.Part.z'."},
      {"a real into an integer", ErrorText([] { PlainJson::ToObject<Assembly>(R"({"id":1.5})"); }),
       "JsonException: Can't assign a JSON number to the member 'Tests.Base.id'."},
      {"record from an array", ErrorText([] { PlainJson::ToObject<GameVersion>("[]"); }),
       "JsonException: Can't assign a JSON array to a value of type 'Tests.GameVersion'."},
      {"top-level scalar", ErrorText([] { PlainJson::ToObject<int>(R"("7")"); }),
       "JsonException: Can't assign a JSON string to a value of type 'int'."},
      {"malformed", ErrorText([] { PlainJson::ToObject(R"({"a":tru})"); }),
       "JsonException: Invalid JSON text at byte 9."},
      {"cut short", ErrorText([] { PlainJson::ToObject<GameVersion>(R"({"Version":)"); }),
       "JsonException: Invalid JSON text at byte 12."},
      {"empty", ErrorText([] { PlainJson::ToObject(""); }),
       "JsonException: Invalid JSON text at byte 1."},
      {"a second value after the first", ErrorText([] { PlainJson::ToObject("{} {}"); }),
       "JsonException: Invalid JSON text at byte 4."},
      {"out of range", ErrorText([] { PlainJson::ToObject<std::int8_t>("300"); }),
       "OverflowException: Arithmetic operation resulted in an overflow."},
      {"unregistered class written", ErrorText([] { PlainJson::ToJson(Opaque{}); }),
       "NotSupportedException: Type 'jsontest::Opaque' has no JSON codec and is not registered."},
      {"unregistered class read", ErrorText([] { PlainJson::ToObject<Opaque>("{}"); }),
       "NotSupportedException: Type 'jsontest::Opaque' has no JSON codec and is not registered."},
      {"unregistered run-time type",
       ErrorText([] { PlainJson::ToObject("{}", alder::TypeRegistry::Get<Opaque>()); }),
       "NotSupportedException: Type 'jsontest::Opaque' has no JSON codec and is not registered."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
}

TEST(PlainJsonWriter, CallersWriterChoosesTheLayout) {
  // The two-argument ToJson adds to the caller's writer, so the layout set beforehand applies. An
  // empty list stays [] on its line even in the indented layout.
  JsonWriter writer;
  writer.set_PrettyPrint(true);
  writer.set_IndentValue(2);
  PlainJson::ToJson(std::map<std::string, std::vector<int>>{{"a", {1, 2}}, {"b", {}}}, writer);
  EXPECT_EQ(writer.ToString(), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": []\n}");

  // One writer takes several values in turn: the calls neither clear it nor close the array, and
  // the comma between the two records comes from the writer.
  JsonWriter compact;
  compact.WriteArrayStart();
  PlainJson::ToJson(Part{1, "x"}, compact);
  PlainJson::ToJson(Part{2, "y"}, compact);
  compact.WriteArrayEnd();
  EXPECT_EQ(compact.ToString(), R"([{"z":1,"a":"x"},{"z":2,"a":"y"}])");
}

TEST(PlainJsonWriter, MisuseIsRefused) {
  struct Case {
    std::string error;
    const char* expected;
  };
  // The lambdas run while the table is built, each on a fresh writer, so a refused call cannot
  // affect the next case.
  const Case cases[] = {
      {ErrorText([] {
         // Inside an object a value may only follow a property name.
         JsonWriter w;
         w.WriteObjectStart();
         w.Write(1);
       }),
       "JsonException: Can't write a value here: an object expects a property name."},
      {ErrorText([] {
         // The reverse case: an array takes values without names.
         JsonWriter w;
         w.WriteArrayStart();
         w.WritePropertyName("a");
       }),
       "JsonException: Can't write a property name here."},
      {ErrorText([] {
         // The closing call has to match the innermost open container, which is an array here.
         JsonWriter w;
         w.WriteArrayStart();
         w.WriteObjectEnd();
       }),
       "JsonException: Can't close an object here."},
      {ErrorText([] {
         // The name still waits for its value, so closing now would leave "a": with nothing after
         // it.
         JsonWriter w;
         w.WriteObjectStart();
         w.WritePropertyName("a");
         w.WriteObjectEnd();
       }),
       "JsonException: Can't close an object here."},
      {ErrorText([] {
         // Nothing has been opened yet, so there is nothing to close.
         JsonWriter w;
         w.WriteArrayEnd();
       }),
       "JsonException: Can't close an array here."},
      {ErrorText([] {
         // A bare number is a complete text, and a second value outside an array would make it
         // malformed.
         JsonWriter w;
         w.Write(1);
         w.Write(2);
       }),
       "JsonException: Can't write a second value at the top of the text."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
}

TEST(PlainJsonUntyped, TreeKeepsTextOrderAndNavigates) {
  // The names are out of alphabetical order at both depths, and the last number is the largest
  // unsigned 64-bit integer. A tree that sorted its members, or held that number as a double,
  // would not give back the same text.
  const std::string text =
      R"({"b":1,"a":[true,null,1.5,"s"],"c":{"y":-2,"x":18446744073709551615}})";
  const JsonData tree = PlainJson::ToObject(text);
  EXPECT_EQ(tree["a"][2].get<double>(), 1.5);
  EXPECT_TRUE(tree["a"][1].is_null());
  EXPECT_EQ(tree["c"]["y"].get<int>(), -2);
  EXPECT_EQ(PlainJson::ToJson(tree), text);

  std::istringstream stream(text);
  EXPECT_EQ(PlainJson::ToObject(stream), tree);
}

TEST(PlainJsonUntyped, ReaderTakesOneValueAtATime) {
  // The reader keeps its place between calls, so values of three kinds, with nothing but blanks
  // between them, can be taken from one text, each as its own type.
  JsonReader reader(R"( {"z":1,"a":"x"}  [1,2]  "tail" )");
  EXPECT_EQ(PlainJson::ToObject<Part>(reader), (Part{1, "x"}));
  EXPECT_EQ(PlainJson::ToObject<std::vector<int>>(reader), (std::vector<int>{1, 2}));
  EXPECT_FALSE(reader.EndOfInput());
  EXPECT_EQ(PlainJson::ToObject(reader), JsonData("tail"));
  // The blank after the last value does not count as input still to be read.
  EXPECT_TRUE(reader.EndOfInput());
}

// Records what the mapper told each holder, as one line per holder.
class RecordingWrapper : public CorvidFramework::Json::IJsonWrapper {
 public:
  // The index is taken before the body adds the new line, so it is the number of this holder's own
  // line. It is an index and not a reference because the vector may move its strings when later
  // holders add theirs. The journal belongs to the test and must outlive the holders.
  explicit RecordingWrapper(std::vector<std::string>* journal)
      : _journal(journal), _index(journal->size()) {
    journal->emplace_back();
  }
  void SetJsonType(CorvidFramework::Json::JsonType type) override {
    // Any type other than Object is noted as an array, so this suits a mapper that makes the call
    // for containers.
    Note(type == CorvidFramework::Json::JsonType::Object ? "object" : "array");
  }
  void SetBoolean(bool value) override { Note(value ? "bool true" : "bool false"); }
  void SetInt(std::int32_t value) override { Note("int " + std::to_string(value)); }
  void SetLong(std::int64_t value) override { Note("long " + std::to_string(value)); }
  // std::to_string writes six decimals, which is why the journal holds 0.500000 for 0.5.
  void SetDouble(double value) override { Note("double " + std::to_string(value)); }
  void SetString(std::string value) override { Note("string " + value); }
  void Add(std::shared_ptr<IJsonWrapper> element) override {
    // The leading blank separates notes that are joined in one line, as in "array +element
    // +element".
    Note(element ? " +element" : " +null");
  }
  void Set(const std::string& name, std::shared_ptr<IJsonWrapper> value) override {
    Note(" ." + name + (value ? "" : "=null"));
  }

 private:
  void Note(const std::string& text) { (*_journal)[_index] += text; }
  std::vector<std::string>* _journal;
  std::size_t _index;
};

TEST(PlainJsonUntyped, WrapperFactoryIsCalledForEveryNonNullValue) {
  std::vector<std::string> journal;
  // Called anew for each holder. The journal is captured by reference, so what the holders note is
  // there for the test to compare.
  const CorvidFramework::Json::WrapperFactory factory = [&] {
    return std::make_shared<RecordingWrapper>(&journal);
  };
  const auto root =
      PlainJson::ToWrapper(factory, R"({"n":[1,5000000000,0.5],"t":"x","f":false,"z":null})");
  ASSERT_NE(root, nullptr);
  // The lines stand in the order the holders were made: a container before its contents, and those
  // in text order. 5000000000 exceeds 32 bits and arrives through SetLong, where 1 came through
  // SetInt. The null member has no line of its own; its parent is handed a null pointer and notes
  // .z=null.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "object .n .t .f .z=null", "array +element +element +element", "int 1",
                         "long 5000000000", "double 0.500000", "string x", "bool false"}));
  EXPECT_EQ(PlainJson::ToWrapper(factory, "null"), nullptr);
}

class PlainJsonHooks : public ::testing::Test {
 protected:
  // Runs after a failed test as well, so no hook is left to change how a later test's types are
  // written or read.
  void TearDown() override {
    PlainJson::UnregisterExporters();
    PlainJson::UnregisterImporters();
  }
};

TEST_F(PlainJsonHooks, ExportersAndImportersServeTheirTypesEverywhere) {
  // Divides the cents into whole units and rest: 1234 gives 12 and 34, joined as "12.34".
  PlainJson::RegisterExporter<Money>([](const Money& money, JsonWriter& writer) {
    writer.Write(std::to_string(money.cents / 100) + "." + std::to_string(money.cents % 100));
  });
  // Importers are chosen by the kind of JSON value as well as by the target. This one undoes the
  // exporter: "12.34" splits at the point into 12 and 34, and 12 * 100 + 34 is 1234.
  PlainJson::RegisterImporter<std::string, Money>([](const std::string& text) {
    const auto point = text.find('.');
    return Money{std::stoll(text.substr(0, point)) * 100 + std::stoll(text.substr(point + 1))};
  });
  // A second importer for the same target, used when the JSON value is an integer: 5 becomes 500
  // cents. The LL makes the multiplication 64 bits wide, so a large 32-bit amount cannot overflow.
  PlainJson::RegisterImporter<std::int32_t, Money>(
      [](const std::int32_t& whole) { return Money{whole * 100LL}; });

  const std::vector<Money> amounts{{1234}, {99}};
  // The hooks are registered for Money alone; the list reaches them through its elements.
  EXPECT_EQ(PlainJson::ToJson(amounts), R"(["12.34","0.99"])");
  EXPECT_EQ(PlainJson::ToObject<std::vector<Money>>(R"(["12.34",5])"),
            (std::vector<Money>{{1234}, {500}}));

  // A later exporter replaces the earlier one.
  PlainJson::RegisterExporter<Money>(
      [](const Money& money, JsonWriter& writer) { writer.Write(money.cents); });
  EXPECT_EQ(PlainJson::ToJson(Money{5}), "5");
  // A std::any is written by the type it holds, and the exporter applies there too.
  EXPECT_EQ(PlainJson::ToJson(std::any(Money{6})), "6");

  PlainJson::UnregisterExporters();
  PlainJson::UnregisterImporters();
  // With the hooks gone Money is refused like any unregistered class, in writing and in reading.
  EXPECT_EQ(
      ErrorText([] { PlainJson::ToJson(Money{5}); }),
      "NotSupportedException: Type 'jsontest::Money' has no JSON codec and is not registered.");
  EXPECT_EQ(
      ErrorText([] { PlainJson::ToObject<Money>("5"); }),
      "NotSupportedException: Type 'jsontest::Money' has no JSON codec and is not registered.");
}

TEST_F(PlainJsonHooks, ImportersReachRecordMembers) {
  // Without this importer a JSON boolean for a text member would be a type mismatch. The record
  // itself needs no change, since the conversion is looked up for the member's type.
  PlainJson::RegisterImporter<bool, std::string>(
      [](const bool& flag) { return std::string(flag ? "yes" : "no"); });
  const auto part = PlainJson::ToObject<Part>(R"({"a":true})");
  EXPECT_EQ(part.a, "yes");
}

// Numbers past the range of a double and nesting past 512 levels are malformed text for every
// reader, as the version record and the asset maps treat malformed text; writing refuses the
// same depth, so no walk of a tree recurses without bound.
TEST(PlainJsonErrors, HugeNumbersAndDeepNestingAreMalformed) {
  // Gives n opening and n closing brackets, so deep(2) is [[]].
  const auto deep = [](std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  const std::string tooDeep = "JsonException: JSON text nested deeper than 512 levels.";
  struct Case {
    const char* what;
    std::string error;
    std::string expected;
  };
  // A number too large for a double is reported at its last byte, so 1e400 fails at byte 5. The
  // depth limit is met while reading, before the rest of the text is judged: the 50,000 unclosed
  // brackets are reported as too deep and not as cut short, and the brackets under SubPackage as
  // too deep and not as a type mismatch.
  const Case cases[] = {
      {"1e400", ErrorText([] { PlainJson::ToObject("1e400"); }),
       "JsonException: Invalid JSON text at byte 5."},
      {"-1e999 into a double", ErrorText([] { PlainJson::ToObject<double>("-1e999"); }),
       "JsonException: Invalid JSON text at byte 6."},
      {"in a record", ErrorText([] {
         // The number takes bytes 36 to 40 of this text, so its place inside a record does not
         // change how the position is counted.
         PlainJson::ToObject<GameVersion>(R"({"Version":"1","HotUpdateVersion":[1e400]})");
       }),
       "JsonException: Invalid JSON text at byte 40."},
      {"run-time type", ErrorText([] {
         // The member is a text, yet the error is about the number: malformed input is reported
         // before a mismatch of types.
         PlainJson::ToObject(R"({"Version":1E999})", alder::TypeRegistry::Get<GameVersion>());
       }),
       "JsonException: Invalid JSON text at byte 16."},
      {"from a stream", ErrorText([] {
         JsonReader reader("[1] [1e400]");
         // The first value is read without error. The position in the second error counts from the
         // end of this one: the blank, the bracket and the five bytes of 1e400 make 7, where the
         // whole text would give 10.
         PlainJson::ToObject(reader);
         PlainJson::ToObject(reader);
       }),
       "JsonException: Invalid JSON text at byte 7."},
      {"513 levels", ErrorText([&] { PlainJson::ToObject(deep(513)); }), tooDeep},
      {"50,000 levels unclosed", ErrorText([] { PlainJson::ToObject(std::string(50000, '[')); }),
       tooDeep},
      {"deep in a record member",
       ErrorText([&] { PlainJson::ToObject<GameVersion>(R"({"SubPackage":)" + deep(600) + "}"); }),
       tooDeep},
      {"deep into a wrapper", ErrorText([&] {
         std::vector<std::string> journal;
         PlainJson::ToWrapper([&] { return std::make_shared<RecordingWrapper>(&journal); },
                              deep(513));
       }),
       tooDeep},
      {"deep from a stream", ErrorText([&] {
         // The object is a level as well, so this text goes 514 deep.
         std::istringstream in(R"({"a":)" + deep(513) + "}");
         PlainJson::ToObject(in);
       }),
       tooDeep},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;

  // 512 levels read and write.
  EXPECT_EQ(PlainJson::ToJson(PlainJson::ToObject(deep(512))), deep(512));

  // A tree built in memory far deeper than any text may be: refused, not a crash.
  JsonData tree = JsonData::array();
  JsonData* innermost = &tree;
  // The root is the first level, so the loop starts at 1 and ends with 50,000 nested arrays.
  for (int level = 1; level < 50000; ++level) {
    innermost->push_back(JsonData::array());
    // The pointer stays valid because an array gets no further element once its child has been
    // entered.
    innermost = &innermost->back();
  }
  EXPECT_EQ(ErrorText([&] { PlainJson::ToJson(tree); }), tooDeep);
  JsonWriter writer;
  // Each object is left waiting for a value after its name, so at level 512 an array would be
  // allowed by the grammar and only the depth can refuse it.
  for (int level = 0; level < 512; ++level)
    writer.WriteObjectStart(), writer.WritePropertyName("a");
  EXPECT_EQ(ErrorText([&] { writer.WriteArrayStart(); }), tooDeep);
}

TEST(PlainJsonUntyped, AnyHoldsKnownValues) {
  // A std::any gives the mapper no static type, so these are kinds it recognises at run time. The
  // empty one is written as null, and the float keeps its ".0".
  const std::vector<std::any> values{std::any(1),
                                     std::any(std::string("s")),
                                     std::any(),
                                     std::any(2.0f),
                                     std::any(std::vector<std::string>{"x"}),
                                     std::any(alder::Vector2{1.0f, 2.0f})};
  EXPECT_EQ(PlainJson::ToJson(values), R"([1,"s",null,2.0,["x"],{"x":1.0,"y":2.0}])");
  // Part is registered and can be written directly, but registration does not help inside a
  // std::any; the text therefore asks for an exporter.
  EXPECT_EQ(ErrorText([] { PlainJson::ToJson(std::any(Part{})); }),
            "NotSupportedException: A value of type 'jsontest::Part' held in a std::any has no "
            "JSON form; register "
            "an exporter for it.");
}

}  // namespace
