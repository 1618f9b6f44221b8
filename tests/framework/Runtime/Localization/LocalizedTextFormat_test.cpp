// Table texts as data for the {0} formatter: well-formed ones formatted, the rest returned as
// they stand with one error line.
#include "framework/Runtime/Localization/Utils/LocalizedTextFormat.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::LocalizedTextFormat;

class LocalizedTextFormatTest : public CorvidTest {};

TEST_F(LocalizedTextFormatTest, OnlyWellFormedTextsWithinTheArgumentsAreFormatted) {
  struct Case {
    const char* text;
    std::vector<std::any> args;
    const char* expected;
    bool logged;
  };
  const Case cases[] = {
      {"得分：{0}", {std::any(120)}, "得分：120", false},
      {"{1}/{0}", {std::any(1), std::any(std::string("b"))}, "b/1", false},
      {"得分：{0}", {}, "得分：{0}", false},  // no arguments: no formatting
      {"{{0}} {0}", {std::any(7)}, "{0} 7", false},
      {"得分：{1}", {std::any(120)}, "得分：{1}", true},    // index past the arguments
      {"得分：{0", {std::any(120)}, "得分：{0", true},      // unclosed
      {"得分：}{0}", {std::any(120)}, "得分：}{0}", true},  // stray brace
      {"{-1}", {std::any(120)}, "{-1}", true},
      {"{99999999999}", {std::any(1)}, "{99999999999}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    EXPECT_EQ(LocalizedTextFormat::Apply(c.text, c.args), c.expected);
    EXPECT_EQ(log.Contains(alder::LogType::Error,
                           std::string(LocalizedTextFormat::MalformedText) + c.text),
              c.logged);
    EXPECT_EQ(log.Count(alder::LogType::Error), c.logged ? 1u : 0u);
  }
}

}  // namespace
}  // namespace CorvidFramework::test
