/*
 * Checks how a locale name becomes a language, and which environment variable supplies that name.
 * Parsing looks at one name at a time; detection picks a name by gettext's precedence and yields
 * its language. The last test covers the reverse step from an enumerator to its text. The tables
 * hand the environment in as plain values, so the results do not depend on the machine's own
 * locale.
 */
#include "engine/core/app/system_language.hpp"

#include <gtest/gtest.h>

#include <string>

namespace alder {
namespace {

TEST(SystemLanguageTest, ParsesLocaleNames) {
  struct Case {
    const char* locale;
    SystemLanguage expected;
  };
  // Language and region may be joined by '_' or '-', letter case is ignored, and a codeset after
  // '.' or a modifier after '@' does not change the result. The region matters for Chinese: CN and
  // SG mean simplified, TW and HK traditional, and a bare "zh" stays neutral.
  const Case cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},  // the script decides, not the region
      {"zh", SystemLanguage::Chinese},
      {"en_US.UTF-8", SystemLanguage::English},
      {"en_GB", SystemLanguage::English},
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"de_DE@euro", SystemLanguage::German},
      {"pt-BR", SystemLanguage::Portuguese},
      {"PT_br", SystemLanguage::Portuguese},
      {"ja_JP.eucJP", SystemLanguage::Japanese},
      {"nb_NO", SystemLanguage::Norwegian},
      {"nn_NO", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"hr_HR", SystemLanguage::SerboCroatian},
      {"he_IL", SystemLanguage::Hebrew},
      {"iw_IL", SystemLanguage::Hebrew},
      {"hi_IN", SystemLanguage::Hindi},
      {"", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
      {"english", SystemLanguage::Unknown},
      {".UTF-8", SystemLanguage::Unknown},
  };
  // The quotes keep the empty locale visible in a failure message.
  for (const Case& c : cases)
    EXPECT_EQ(ParseSystemLanguage(c.locale), c.expected) << '"' << c.locale << '"';
}

TEST(SystemLanguageTest, PicksTheMessageLocaleAsGettextDoes) {
  struct Case {
    LocaleEnvironment env;
    SystemLanguage expected;
    const char* why;
  };
  // The four strings are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order. For "xx:eo:ko"
  // with LANG "en_US", the locale is not C, so the list is consulted; xx and eo are passed over
  // and ko gives Korean.
  const Case cases[] = {
      {{"", "", "", ""}, SystemLanguage::English, "nothing set is the C locale"},
      {{"", "", "", "fr_FR.UTF-8"}, SystemLanguage::French, "LANG alone"},
      {{"", "", "de_DE", "fr_FR"}, SystemLanguage::German, "LC_MESSAGES over LANG"},
      {{"", "it_IT", "de_DE", "fr_FR"}, SystemLanguage::Italian, "LC_ALL over both"},
      {{"zh_TW:en", "", "", "en_US.UTF-8"},
       SystemLanguage::ChineseTraditional,
       "LANGUAGE over the locale"},
      {{"xx:eo:ko", "", "", "en_US"}, SystemLanguage::Korean, "first recognised LANGUAGE entry"},
      {{"xx", "", "", "ru_RU"}, SystemLanguage::Russian, "no recognised LANGUAGE entry"},
      {{"ja", "C", "", "en_US"}, SystemLanguage::English, "LANGUAGE is ignored in the C locale"},
      {{"ja", "", "", ""}, SystemLanguage::English, "LANGUAGE is ignored when no locale is set"},
      {{"", "xx_YY", "", "de_DE"}, SystemLanguage::Unknown, "LC_ALL wins even when unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectSystemLanguage(c.env), c.expected) << c.why;
}

TEST(SystemLanguageTest, NamesAreTheEnumeratorNames) {
  EXPECT_EQ(ToString(SystemLanguage::Afrikaans), "Afrikaans");
  EXPECT_EQ(ToString(SystemLanguage::English), "English");
  EXPECT_EQ(ToString(SystemLanguage::SerboCroatian), "SerboCroatian");
  EXPECT_EQ(ToString(SystemLanguage::ChineseSimplified), "ChineseSimplified");
  EXPECT_EQ(ToString(SystemLanguage::ChineseTraditional), "ChineseTraditional");
  EXPECT_EQ(ToString(SystemLanguage::Unknown), "Unknown");
  EXPECT_EQ(ToString(SystemLanguage::Hindi), "Hindi");
  // 200 matches no enumerator, and the conversion must still return a usable name.
  EXPECT_EQ(ToString(static_cast<SystemLanguage>(200)), "Unknown");
}

}  // namespace
}  // namespace alder
