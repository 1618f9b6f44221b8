/*
 * Records registered with ALDER_TYPE are saved as XML and read back, and each outcome is judged by
 * what Xml hands to its callback: a code, a message and, for loads, a record. Save, LoadFile and
 * LoadText turn that callback into a returned report that also counts the calls, so a test can
 * assert that it was called exactly once. Files go to a temporary folder owned by the fixture.
 * Well-formedness and the root name are judged by xmllint, so that writer and reader cannot merely
 * agree on a shared mistake; the tests that use it need that tool.
 */
#include "framework/Runtime/Utility/UtilXml.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "tests/support/framework/tool_runner.hpp"

namespace xmltest {

// Serves as a nested member, as a list element and as a document root of its own.
struct Medal {
  std::string label;
  int points = 0;
  bool operator==(const Medal&) const = default;
};

// Holds the kinds of member the format has to carry: text, 32- and 64-bit integers, both float
// widths, a bool, an optional, a list, a map, and records nested singly and in a list.
struct Settings {
  std::string playerName;
  int level = 0;
  float volume = 0;
  double ratio = 0;
  bool muted = false;
  std::int64_t bigScore = 0;
  std::uint64_t hugeScore = 0;
  std::optional<int> lastLevel;
  std::vector<std::string> unlocked;
  std::map<std::string, int> scores;
  Medal best;
  std::vector<Medal> history;
  // Compares member by member, which lets one assertion cover a whole round trip. A record holding
  // NaN would not even equal itself.
  bool operator==(const Settings&) const = default;
};

// Its root name is offered to a load that expects a Medal.
struct Other {
  int value = 0;
};

}  // namespace xmltest

// Field names become element names, as the check for <playerName> shows, so renaming a member
// changes the documents that can be read.
ALDER_TYPE(xmltest::Medal, void, "XmlTest.Medal", fields(label, points));
ALDER_TYPE(xmltest::Settings, void, "XmlTest.Settings",
           fields(playerName, level, volume, ratio, muted, bigScore, hugeScore, lastLevel, unlocked,
                  scores, best, history));
ALDER_TYPE(xmltest::Other, void, "XmlTest.Other", fields(value));

namespace {

namespace fs = std::filesystem;
using CorvidFramework::test::RunTool;
using CorvidFramework::test::TempFolder;
using CorvidFramework::Util::Xml;
using Code = Xml::ResponseCode;
using xmltest::Medal;
using xmltest::Settings;

// What one callback received.
template <class T>
struct Report {
  // The code starts out as SUCCESS, so a callback that was never made would look like a success.
  // This count tells the two apart.
  int calls = 0;
  Code code = Code::SUCCESS;
  std::optional<T> record;
  Xml::Message message;
};

// Message can be absent as well as empty, and the tests below keep the two apart.
struct SaveReport {
  int calls = 0;
  Code code = Code::SUCCESS;
  Xml::Message message;
};

class XmlTest : public ::testing::Test {
 protected:
  std::string At(const std::string& relative) const { return temp / relative; }

  // Read as binary, so the byte order mark and line ends arrive unchanged. A file that cannot be
  // opened reads as empty text.
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Put(const std::string& relative, const std::string& content) const {
    std::ofstream(At(relative), std::ios::binary) << content;
  }

  // Path and record may both be absent, which lets the argument tests use the same helper.
  template <class T>
  static SaveReport Save(const std::optional<std::string>& path, const T* data) {
    SaveReport report;
    // The lambda writes into a local variable that is returned straight afterwards, so this relies
    // on the callback running before SaveXmlToFile returns. The load helpers rely on the same.
    Xml::SaveXmlToFile<T>(path, data, [&](Code code, const Xml::Message& message) {
      ++report.calls;
      report.code = code;
      report.message = message;
    });
    return report;
  }

  template <class T>
  static Report<T> LoadFile(const std::optional<std::string>& path) {
    Report<T> report;
    Xml::LoadXmlFromFile<T>(
        path, [&](Code code, const std::optional<T>& record, const Xml::Message& message) {
          ++report.calls;
          report.code = code;
          // The record is copied out, so it can be compared after the call is over.
          report.record = record;
          report.message = message;
        });
    return report;
  }

  template <class T>
  static Report<T> LoadText(const std::optional<std::string>& text) {
    Report<T> report;
    Xml::LoadXmlFromText<T>(
        text, [&](Code code, const std::optional<T>& record, const Xml::Message& message) {
          ++report.calls;
          report.code = code;
          report.record = record;
          report.message = message;
        });
    return report;
  }

  // The file is a well-formed XML document by an independent reader's judgement.
  void ExpectWellFormed(const std::string& relative) const {
    const auto check = RunTool({"xmllint", "--noout", At(relative)});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // With --noout, xmllint prints nothing for a good document, so warnings fail the check too.
    EXPECT_EQ(check.output, "");
  }

  static Settings Sample() {
    Settings s;
    s.playerName = "Wren";
    s.level = 3;
    // Neither 0.1f nor one third is exact in decimal or binary, so a writer that prints too few
    // digits would fail the round trip.
    s.volume = 0.1f;
    s.ratio = 1.0 / 3.0;
    s.muted = true;
    // Both 64-bit limits are checked because a detour through double would lose their low digits:
    // it is exact only up to 2^53.
    s.bigScore = std::numeric_limits<std::int64_t>::min();
    s.hugeScore = std::numeric_limits<std::uint64_t>::max();
    s.lastLevel = 2;
    // These texts look like a number, nothing, a bool and padding, and each has to come back as
    // the same text.
    s.unlocked = {"Meadow", "007", "", "true", "  spaced  "};
    // Keys with a blank, with no characters or starting with "xml" cannot simply be used as
    // element names.
    s.scores = {{"Sky Fold", 7}, {"entry", 1}, {"plain", -4}, {"xmlish", 2}, {"中文", 9}, {"", 0}};
    // Markup characters and both kinds of quote have to be escaped.
    s.best = {"gold <&> \"'", 100};
    // An XML parser turns a literal CR LF into a single LF, so the carriage return survives only
    // if it is written as a character reference.
    s.history = {{"a\r\nb\tc", 1}, {"", -1}};
    return s;
  }

  TempFolder temp{"corvid-xml"};
};

TEST_F(XmlTest, ASavedRecordReadsBackEqualFromTheFileAndFromItsText) {
  const Settings settings = Sample();
  const SaveReport saved = Save(At("settings.xml"), &settings);
  EXPECT_EQ(saved.calls, 1);
  EXPECT_EQ(saved.code, Code::SUCCESS);
  // Success comes with an empty message, not an absent one.
  EXPECT_EQ(saved.message, std::string());
  ExpectWellFormed("settings.xml");

  const Report<Settings> loaded = LoadFile<Settings>(At("settings.xml"));
  EXPECT_EQ(loaded.calls, 1);
  EXPECT_EQ(loaded.code, Code::SUCCESS);
  EXPECT_EQ(loaded.message, std::string());
  EXPECT_EQ(loaded.record, settings);

  // The text form gets the same bytes, including the byte order mark at the start.
  EXPECT_EQ(LoadText<Settings>(Get("settings.xml")).record, settings);
}

TEST_F(XmlTest, TheFileIsUtf8WithAByteOrderMarkRootedInTheTypesName) {
  const Settings settings = Sample();
  ASSERT_EQ(Save(At("settings.xml"), &settings).code, Code::SUCCESS);
  const std::string text = Get("settings.xml");
  // The three leading bytes are the UTF-8 byte order mark. The blank after the root name means
  // that an attribute follows it.
  EXPECT_TRUE(
      text.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings "))
      << text;
  // A text is the element's content, exactly: nothing that looks like a number turns into one.
  EXPECT_NE(text.find("<item>007</item>"), std::string::npos) << text;
  EXPECT_NE(text.find("<playerName>Wren</playerName>"), std::string::npos) << text;

  const auto rootName = RunTool({"xmllint", "--xpath", "name(/*)", At("settings.xml")});
  EXPECT_EQ(rootName.output, "Settings\n");
}

TEST_F(XmlTest, NumbersKeepTheirFullRangeAndSpecialValues) {
  Settings settings;
  for (const double value :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::denorm_min(), -0.0, 1e300}) {
    SCOPED_TRACE(value);
    settings.ratio = value;
    ASSERT_EQ(Save(At("n.xml"), &settings).code, Code::SUCCESS);
    ExpectWellFormed("n.xml");
    const Report<Settings> loaded = LoadFile<Settings>(At("n.xml"));
    ASSERT_TRUE(loaded.record);
    EXPECT_EQ(loaded.record->ratio, value);
    // -0.0 equals 0.0 in a comparison, so the sign has to be checked separately.
    EXPECT_EQ(std::signbit(loaded.record->ratio), std::signbit(value));
  }
  // NaN is unequal to itself, so it cannot share the loop above and is tested with isnan.
  settings.ratio = std::numeric_limits<double>::quiet_NaN();
  settings.volume = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(Save(At("n.xml"), &settings).code, Code::SUCCESS);
  const Report<Settings> loaded = LoadFile<Settings>(At("n.xml"));
  ASSERT_TRUE(loaded.record);
  EXPECT_TRUE(std::isnan(loaded.record->ratio));
  EXPECT_TRUE(std::isnan(loaded.record->volume));
}

TEST_F(XmlTest, AHandWrittenDocumentInTheDocumentedFormReads) {
  // Differs from what Save writes in several ways at once: members in another order, blanks around
  // a number, a label without a type, and a CDATA section that joins the text after it to give
  // "<raw> & more".
  const std::string document = R"(<?xml version="1.0"?>
<Medal xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="record">
  <points xsi:type="xsd:integer"> 42 </points>
  <label><![CDATA[<raw>]]> &amp; more</label>
</Medal>)";
  const Report<Medal> loaded = LoadText<Medal>(document);
  EXPECT_EQ(loaded.code, Code::SUCCESS);
  EXPECT_EQ(loaded.record, (Medal{"<raw> & more", 42}));
}

TEST_F(XmlTest, ArgumentsThatAreMissingGiveTheirCodesWithoutTouchingAFile) {
  const Settings settings;
  // An empty and an absent path share a code, but the message mirrors the path: empty for the one,
  // absent for the other.
  struct SaveCase {
    const char* name;
    std::optional<std::string> path;
    const Settings* data;
    Code code;
    Xml::Message message;
  } saves[] = {
      {"empty path", std::string(), &settings, Code::PATH_IS_NULL_ERROR, std::string()},
      {"absent path", std::nullopt, &settings, Code::PATH_IS_NULL_ERROR, std::nullopt},
      {"absent record", At("a.xml"), nullptr, Code::DATA_IS_NULL_ERROR, std::nullopt},
  };
  for (const SaveCase& c : saves) {
    SCOPED_TRACE(c.name);
    const SaveReport report = Save(c.path, c.data);
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(report.message, c.message);
  }
  // Also covers the row with a usable path and no record: the record is checked before a file is
  // created.
  EXPECT_TRUE(fs::is_empty(temp.path()));

  // The loads run while the table is being built, so the loop only compares finished reports.
  struct LoadCase {
    const char* name;
    Report<Settings> report;
    Code code;
    Xml::Message message;
  } loads[] = {
      {"file: empty path", LoadFile<Settings>(std::string()), Code::FILE_NOT_FOUND_ERROR,
       std::string()},
      {"file: absent path", LoadFile<Settings>(std::nullopt), Code::FILE_NOT_FOUND_ERROR,
       std::nullopt},
      {"text: empty", LoadText<Settings>(std::string()), Code::DATA_IS_NULL_ERROR, std::nullopt},
      {"text: absent", LoadText<Settings>(std::nullopt), Code::DATA_IS_NULL_ERROR, std::nullopt},
  };
  for (const LoadCase& c : loads) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.report.calls, 1);
    EXPECT_EQ(c.report.code, c.code);
    EXPECT_EQ(c.report.message, c.message);
    EXPECT_FALSE(c.report.record);
  }
}

TEST_F(XmlTest, FailuresToWriteOrReadAreUnknownErrorsWithTheirMessages) {
  const Settings settings = Sample();
  // The parent folder is not created on demand.
  const SaveReport noFolder = Save(At("missing/a.xml"), &settings);
  EXPECT_EQ(noFolder.code, Code::UNKNOWN_ERROR);
  EXPECT_EQ(noFolder.message, "Could not find a part of the path '" + At("missing/a.xml") + "'.");

  Settings unwritable = settings;
  // XML 1.0 cannot express this character even as a reference, so the save has to fail rather than
  // escape it.
  unwritable.playerName = std::string("bell\x07", 5);
  Put("kept.xml", "earlier content");
  const SaveReport control = Save(At("kept.xml"), &unwritable);
  EXPECT_EQ(control.code, Code::UNKNOWN_ERROR);
  EXPECT_EQ(control.message, "The character U+0007 cannot be written to an XML document.");
  // The failed save must not have emptied or shortened the file that was there.
  EXPECT_EQ(Get("kept.xml"), "earlier content");

  const Report<Settings> missing = LoadFile<Settings>(At("none.xml"));
  EXPECT_EQ(missing.code, Code::UNKNOWN_ERROR);
  EXPECT_EQ(missing.message, "Could not find file '" + At("none.xml") + "'.");
  EXPECT_FALSE(missing.record);

  struct TextCase {
    const char* name;
    std::string text;
    const char* message;
  } texts[] = {
      {"not well-formed", "<Medal>\n  <label>x</lab>\n</Medal>",
       "There is an error in XML document (2, 13). Start-end tags mismatch"},
      {"only blanks", "   ", "There is an error in XML document (1, 4). No document element found"},
      {"another root", "<Other xsi:type=\"record\"/>", "<Other xmlns=''> was not expected."},
      {"integer that is none",
       "<Medal xsi:type=\"record\"><points xsi:type=\"xsd:integer\">4x</points></Medal>",
       "Input string was not in a correct format."},
      {"boolean that is none",
       "<Medal xsi:type=\"record\"><points xsi:type=\"xsd:boolean\">yes</points></Medal>",
       "String 'yes' was not recognized as a valid Boolean."},
      {"number where a text belongs",
       "<Medal xsi:type=\"record\"><label xsi:type=\"xsd:integer\">4</label></Medal>",
       "type must be string, but is number"},
      {"unknown kind", "<Medal xsi:type=\"record\"><label xsi:type=\"xsd:date\">x</label></Medal>",
       "The type 'xsd:date' of the element 'label' is not known."},
      {"out of range",
       "<Medal xsi:type=\"record\"><points xsi:type=\"xsd:integer\">4294967296</points></Medal>",
       "Arithmetic operation resulted in an overflow."},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.name);
    const Report<Medal> report = LoadText<Medal>(c.text);
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.code, Code::UNKNOWN_ERROR);
    EXPECT_EQ(report.message, c.message);
    // No half-filled record is handed out along with an error.
    EXPECT_FALSE(report.record);
  }
}

TEST_F(XmlTest, TheCallbackIsRequiredAndItsExceptionsReachTheCaller) {
  const Settings settings;
  // A missing callback leaves nobody to report to, so it is an exception and not a code. This also
  // holds below, where the absent path alone would have given FILE_NOT_FOUND_ERROR.
  EXPECT_THROW(Xml::SaveXmlToFile(At("a.xml"), settings, nullptr), alder::NullReferenceException);
  EXPECT_THROW(Xml::LoadXmlFromText<Settings>(std::string("<x/>"), nullptr),
               alder::NullReferenceException);
  EXPECT_THROW(Xml::LoadXmlFromFile<Settings>(std::nullopt, nullptr),
               alder::NullReferenceException);
  // An exception from the callback must not be taken for a failed save and turned into
  // UNKNOWN_ERROR.
  EXPECT_THROW(Xml::SaveXmlToFile(
                   At("b.xml"), settings,
                   [](Code, const Xml::Message&) { throw std::runtime_error("caller's own"); }),
               std::runtime_error);
  // The file is complete before the callback runs, so the exception does not undo the save.
  EXPECT_TRUE(fs::exists(At("b.xml")));
}

}  // namespace
