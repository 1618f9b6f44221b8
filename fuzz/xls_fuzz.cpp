// ".xls" (BIFF, through FreeXL) workbooks, every sheet, row and cell, as the
// config-table import reads them.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/fuzz_files.hpp"
#include "fuzz/support/workbook_walk.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  alder::fuzz::ReadWorkbook("book.xls", data, size);
  return 0;
}
