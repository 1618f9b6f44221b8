#pragma once
// Generated from the sheet "LocalizedStrings" of 本地化.xlsx. The localization module reads every
// field after `id` and `TextID` as one language, in field order: keep the order of the fields.
#include <map>
#include <memory>
#include <string>

namespace CorvidFramework::CorvidExcelDataClass {

class LocalizedStringsItem {
 public:
  int id = 0;
  std::string TextID;
  std::string ChineseSimplified;
  std::string English;
};

class LocalizedStrings {
 public:
  std::map<int, std::shared_ptr<LocalizedStringsItem>> Dict;
};

}  // namespace CorvidFramework::CorvidExcelDataClass
