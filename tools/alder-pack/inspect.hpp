#pragma once
// `alder-pack ls` and `alder-pack verify`: what a bundle file holds, and whether it is sound.
#include <filesystem>
#include <ostream>
#include <vector>

namespace alder::pack {

// Below a folder, the bundles are the files that start with the bundle signature; the other
// files there (records, resources) are passed over.

// Header and index of a bundle (and the entries of a manifest bundle), or of every bundle below
// a folder in path order, a blank line between two. A file that cannot be read or is no
// bundle gets one line "<path>: <what is wrong>" on `errors`, and so does a folder without
// bundles. Returns the number of such lines.
int ListBundles(const std::filesystem::path& path, std::ostream& out, std::ostream& errors);

// Checks every named bundle, and every bundle below every named folder: header, index, CRC,
// payloads and content hash. One line per bundle ("<path>: ok" to `out`, "<path>: <what is
// wrong>" to `errors`). Returns the number that failed (a missing path and a folder without
// bundles count).
int VerifyBundles(const std::vector<std::filesystem::path>& paths, std::ostream& out,
                  std::ostream& errors);

}  // namespace alder::pack
