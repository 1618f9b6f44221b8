#pragma once
// Generated from the sheet "Sheet2" of Demo工作表.xlsx: one row record per data row, the table
// a map from id to row. Fields are public and registered, so the import can fill them by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace CorvidFramework::CorvidExcelDataClass {

class Sheet2Item {
 public:
  int id = 0;
  std::string name;
  std::vector<float> price;
  int fddfd = 0;
  float aaasd = 0;
  std::vector<int> dfdfd;
  std::vector<std::string> gggaa;
};

class Sheet2 {
 public:
  std::map<int, std::shared_ptr<Sheet2Item>> Dict;
};

}  // namespace CorvidFramework::CorvidExcelDataClass
