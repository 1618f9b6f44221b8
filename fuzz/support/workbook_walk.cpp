/*
 * Saves the input to a scratch file, opens that with SpreadsheetReader and reads each sheet's
 * cells, stopping quietly at an alder::Exception.
 */
#include "fuzz/support/workbook_walk.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/spreadsheet_reader.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace alder::fuzz {

void ReadWorkbook(const char* fileName, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = Scratch() / fileName;
  WriteFile(path, Bytes(data, size));
  SpreadsheetReader reader(path.string());
  if (!reader.IsValid()) return;
  try {
    // The current sheet is read before NextSheet is asked, so the first one is not skipped.
    do {
      while (reader.NextRow())
        for (int i = 0; i < reader.FieldCount(); ++i) (void)reader.GetString(i);
    } while (reader.NextSheet());
  } catch (const alder::Exception&) {
  }
}

}  // namespace alder::fuzz
