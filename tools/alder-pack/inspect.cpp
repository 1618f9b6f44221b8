/*
 * Prints what bundles hold and whether they pass their checks. Both entry points expand a path
 * through BundlesAt and then take the files one by one, counting a failure and going on, so a bad
 * bundle does not keep the later ones from being looked at. Listing decodes the header and index
 * and formats them; verifying passes the whole file to VerifyBundle and prints the answer.
 */
#include "tools/alder-pack/inspect.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

std::string Hex32(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// `entry` must be a manifest entry of the same `bytes`, because its payload is read out of them
// and decoded here. Decoding errors are left to ListBundle, which adds the file name.
void ListManifest(const std::vector<std::uint8_t>& bytes, const bundlefile::IndexEntry& entry,
                  std::ostream& out) {
  for (const bundlefile::ManifestEntry& bundle :
       bundlefile::DecodeManifest(bundlefile::ReadPayload(bytes, entry))) {
    out << "    " << bundle.bundleName << "  " << bundle.hash.ToString();
    if (!bundle.dependencies.empty()) {
      out << "  depends on";
      for (const std::string& name : bundle.dependencies) out << " " << name;
    }
    out << "\n";
  }
}

// A file shorter than the signature, or one that cannot be opened, gives a smaller count and is
// passed over rather than reported.
bool StartsLikeABundle(const fs::path& file) {
  char magic[sizeof bundlefile::kMagic] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(magic, sizeof magic);
  return in.gcount() == sizeof magic && std::memcmp(magic, bundlefile::kMagic, sizeof magic) == 0;
}

// The bundles below a folder, in path order, or the path itself when it is no folder. Throws
// PackError when the folder holds none.
std::vector<fs::path> BundlesAt(const fs::path& path) {
  std::error_code error;
  // False for a missing path too, which is then returned like a file; reading it later gives the
  // error that names it.
  if (!fs::is_directory(path, error)) return {path};
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(path, error), end; it != end; it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error) && StartsLikeABundle(it->path())) files.push_back(it->path());
  }
  // Raised even if some bundles were already found, so a partial listing is not taken for the
  // whole folder.
  if (error) throw PackError(path.string() + ": cannot list the folder (" + error.message() + ")");
  if (files.empty()) throw PackError(path.string() + ": no bundles below the folder");
  // The directory iterator promises no order; sorting makes the output the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The read stays outside the try because its PackError already carries the path. Exceptions of the
// engine's decoder do not, so they are rethrown below as PackError with the file in front, the
// type ListBundles catches.
void ListBundle(const fs::path& file, std::ostream& out) {
  const std::vector<std::uint8_t> bytes = ReadFileBytes(file);
  try {
    const bundlefile::BundleInfo info = bundlefile::ReadBundleInfo(bytes);
    out << file.string() << "\n";
    // Drops the first four of the eight digits and so shows the low 16 bits: a value of 1 prints
    // as 0x0001.
    out << "  format " << info.version << "  flags 0x" << Hex32(info.flags).substr(4)
        << ((info.flags & bundlefile::kFlagSceneBundle) ? " (scene bundle)" : "") << "\n";
    out << "  content hash " << info.contentHash.ToString() << "  crc " << Hex32(info.crc) << "\n";
    out << "  " << info.entries.size() << (info.entries.size() == 1 ? " asset" : " assets") << "\n";
    for (const bundlefile::IndexEntry& entry : info.entries) {
      // snprintf cuts the columns to this buffer if a type name is very long. The path is streamed
      // separately after it, so its length does not matter.
      char line[160];
      std::snprintf(line, sizeof line, "  %-9s %-20s %10llu B %10llu B %-9s",
                    std::string(bundlefile::KindName(entry.kind)).c_str(), entry.typeName.c_str(),
                    static_cast<unsigned long long>(entry.size),
                    static_cast<unsigned long long>(entry.storedSize),
                    entry.deflated ? "deflated" : "stored");
      out << line << entry.path << "\n";
      if (entry.kind == bundlefile::AssetKind::Manifest) ListManifest(bytes, entry, out);
    }
  } catch (const alder::Exception& error) {
    throw PackError(file.string() + ": " + error.Message());
  }
}

}  // namespace

// A path that cannot be expanded counts as one failure and ends the call, as there is nothing else
// to list.
int ListBundles(const fs::path& path, std::ostream& out, std::ostream& errors) {
  std::vector<fs::path> files;
  try {
    files = BundlesAt(path);
  } catch (const PackError& error) {
    errors << "alder-pack: " << error.what() << "\n";
    return 1;
  }
  int failed = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Listed whole or not at all, so a damaged bundle leaves no half block.
    std::ostringstream block;
    try {
      ListBundle(files[i], block);
    } catch (const PackError& error) {
      errors << "alder-pack: " << error.what() << "\n";
      ++failed;
      continue;
    }
    out << (i == 0 ? "" : "\n") << block.str();
  }
  return failed;
}

// An empty text from VerifyBundle means the bundle passed. When BundlesAt throws, `files` stays
// empty, so the inner loop is skipped and the next path is tried: two good files and one empty
// folder give two "ok" lines and a result of 1.
int VerifyBundles(const std::vector<fs::path>& paths, std::ostream& out, std::ostream& errors) {
  int failed = 0;
  for (const fs::path& path : paths) {
    std::vector<fs::path> files;
    try {
      files = BundlesAt(path);
    } catch (const PackError& error) {
      errors << error.what() << "\n";
      ++failed;
    }
    for (const fs::path& file : files) {
      std::string problem;
      try {
        problem = bundlefile::VerifyBundle(ReadFileBytes(file));
      } catch (const PackError& readError) {
        errors << readError.what() << "\n";
        ++failed;
        continue;
      }
      if (problem.empty()) {
        out << file.string() << ": ok\n";
      } else {
        errors << file.string() << ": " << problem << "\n";
        ++failed;
      }
    }
  }
  return failed;
}

}  // namespace alder::pack
