#pragma once
// `alder-pack ls` and `alder-pack verify`: what a bundle file holds, and whether it is sound.
#include <filesystem>
#include <ostream>
#include <vector>

namespace alder::pack {

// Header and index of one bundle (and the entries of a manifest bundle). Throws PackError
// naming the file when it cannot be read or is not a bundle.
void ListBundle(const std::filesystem::path& file, std::ostream& out);

// Checks every named bundle, and every file below every named folder: header, index, CRC,
// payloads and content hash. One line per file ("<path>: ok" to `out`, "<path>: <what is
// wrong>" to `errors`). Returns the number of files that failed (a missing path counts).
int VerifyBundles(const std::vector<std::filesystem::path>& paths, std::ostream& out, std::ostream& errors);

}  // namespace alder::pack
