// Zip extraction (Util::ZipHelper::UnZipFile), as the hot update runs it on downloaded archives.
// Besides the sanitizers' findings, the run fails when anything appears outside the destination
// folder or a link is created anywhere: the archive sits in a folder of its own, the destination
// is one level below a parent that holds nothing else, and both are walked after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "framework/Runtime/Utility/UtilZipHelper.hpp"
#include "fuzz/support/fuzz_files.hpp"

namespace {

namespace fs = std::filesystem;

// Everything under `root` must be the archive, the parent, or inside the target.
void CheckNothingEscaped(const fs::path& root, const fs::path& archive, const fs::path& parent,
                         const fs::path& target) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    const fs::path& path = it->path();
    if (it->is_symlink(ec)) alder::fuzz::Fail("extraction created a link: " + path.string());
    if (path == archive || path == parent) continue;
    const fs::path inside = path.lexically_relative(target);
    if (inside.empty() || *inside.begin() == "..")
      alder::fuzz::Fail("extraction wrote outside its folder: " + path.string());
  }
  if (ec) alder::fuzz::Fail("could not walk " + root.string() + ": " + ec.message());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = alder::fuzz::Scratch() / "zip";
  const fs::path archive = root / "input.zip";
  const fs::path parent = root / "out";
  const fs::path target = parent / "target";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(parent, ec);
  alder::fuzz::WriteFile(archive, alder::fuzz::Bytes(data, size));
  (void)CorvidFramework::Util::ZipHelper::UnZipFile(archive.string(), target.string(), "",
                                                    /*coverFile=*/true);
  CheckNothingEscaped(root, archive, parent, target);
  return 0;
}
