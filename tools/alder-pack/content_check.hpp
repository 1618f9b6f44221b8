#pragma once
// Every content file is decoded with the engine's own decoder for its kind before it is packed,
// so a file the game could not load stops the build instead of shipping.
#include <cstdint>
#include <filesystem>
#include <span>

#include "tools/alder-pack/rules.hpp"

namespace alder::pack {

// Images (PNG), sounds (WAV, OGG, FLAC; also refused when cut short), sprite descriptions,
// scenes and templates (checked whole by the scene-file reader: header, entries, ids, hierarchy;
// component types are the game's and are not known here). Text and bytes are taken as they are.
// Throws PackError "<source>: does not decode as <what> (<the decoder's reason>)", or
// "<source>: invalid JSON at line L, column C: ..." for a scene or template.
void CheckDecodes(ContentKind kind, const std::filesystem::path& source,
                  std::span<const std::uint8_t> bytes);

// Opens the workbook and reads every sheet. Throws PackError as CheckDecodes does.
void CheckWorkbook(const std::filesystem::path& source);

}  // namespace alder::pack
