#pragma once
// The input saved under `fileName` (its extension picks the reader) and read cell by cell.
#include <cstddef>
#include <cstdint>

namespace alder::fuzz {

void ReadWorkbook(const char* fileName, const std::uint8_t* data, std::size_t size);

}  // namespace alder::fuzz
