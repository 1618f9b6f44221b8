/*
 * Writes a list of in-memory entries to a zip file whose bytes do not depend on when it is built.
 * Entries are first registered with libzip along with fixed metadata; the data is read and the
 * file written only in zip_close.
 */
#include "tools/alder-pack/zip_writer.hpp"

#include <zip.h>

#include <system_error>

#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

namespace {

constexpr zip_uint16_t kDosTime = 0;                        // 00:00:00
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
constexpr zip_uint32_t kRegularFile0644 = 0100644u << 16;

[[noreturn]] void Fail(const std::filesystem::path& file, zip_t* archive) {
  // The message belongs to the archive, so it is copied before zip_discard frees it.
  std::string what = archive ? zip_strerror(archive) : "cannot create the archive";
  if (archive) zip_discard(archive);
  throw PackError(file.string() + ": " + what);
}

}  // namespace

void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) Fail(file, nullptr);
  for (const ZipEntry& entry : entries) {
    // The final 0 leaves the buffer with the caller: each entry's data must be set and stay
    // unchanged until zip_close.
    zip_source_t* source = zip_source_buffer(archive, entry.data->data(), entry.data->size(), 0);
    if (!source) Fail(file, archive);
    const zip_int64_t index =
        zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // libzip takes over the source only when the add succeeds.
      zip_source_free(source);
      Fail(file, archive);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kRegularFile0644) != 0) {
      Fail(file, archive);
    }
  }
  // An archive without entries is not written by libzip at all; callers never ask for one.
  if (zip_close(archive) != 0) Fail(file, archive);
}

}  // namespace alder::pack
