/*
 * Wraps libzip for writing an archive and for reading one, turning its error codes into
 * IOException with the path or entry name attached. A writer collects entries through AddFolder
 * and AddFile and produces the archive in Finish, which is called once and last. A reader hands
 * out entry names by index and opens an entry as a stream, which either lets libzip decode the
 * data or passes the raw bytes through an AesEntryReader. Each object owns its libzip handle, and
 * the handle is null once it has been given up.
 */
#include "framework/Runtime/Utility/UtilZipArchive.hpp"

#include <sys/stat.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;

namespace {

// Releases what `error` holds, so it must be the caller's own object and not one that belongs to
// an archive or an open entry.
[[noreturn]] void ThrowZipError(zip_error_t* error, std::string_view subject) {
  const std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  throw alder::IOException(alder::Format("{0} : '{1}'", text, subject));
}

// Copies the two codes into a local error, because the archive keeps ownership of its own.
[[noreturn]] void ThrowArchiveError(zip_t* archive, std::string_view subject) {
  zip_error_t copy;
  zip_error_init(&copy);
  zip_error_set(&copy, zip_error_code_zip(zip_get_error(archive)),
                zip_error_code_system(zip_get_error(archive)));
  ThrowZipError(&copy, subject);
}

// For zip_open, which on failure leaves only a code and no archive to ask.
[[noreturn]] void ThrowCodeError(int code, std::string_view subject) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  ThrowZipError(&error, subject);
}

// The end-of-central-directory record alone: libzip writes no file for an archive without
// entries, but a Zip of nothing still promises an archive.
constexpr std::array<std::byte, 22> kEmptyArchive = [] {
  // The signature takes 4 bytes; the 18 left at zero say no entries, no directory and no comment.
  std::array<std::byte, 22> bytes{};
  bytes[0] = std::byte{'P'};
  bytes[1] = std::byte{'K'};
  bytes[2] = std::byte{5};
  bytes[3] = std::byte{6};
  return bytes;
}();

}  // namespace

// --- writing ------------------------------------------------------------------------------------

ZipArchiveWriter::ZipArchiveWriter(const std::string& zipFilePath, int level, std::string password)
    : _path(ToPath(zipFilePath)), _level(level), _password(std::move(password)) {
  // The folder is needed only when finishing; failing now saves packing everything first.
  const fs::path folder = _path.has_parent_path() ? _path.parent_path() : fs::path(".");
  // A bare file name has an empty parent path, so the current folder is checked in its place.
  if (!IsDirectory(folder)) ThrowIoError(ENOENT, _path);
  int code = 0;
  // ZIP_TRUNCATE ignores the contents of an existing archive, so its old entries are not carried
  // over.
  _archive = zip_open(_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!_archive) ThrowCodeError(code, zipFilePath);
}

// Still set when Finish was not called or zip_close failed; discarding drops the pending entries
// without writing.
ZipArchiveWriter::~ZipArchiveWriter() {
  if (_archive) zip_discard(_archive);
}

bool ZipArchiveWriter::IsArchiveItself(const fs::path& file) const {
  return IsSamePath(file, _path);
}

void ZipArchiveWriter::SetTime(std::int64_t index, const ZipEntry& entry) {
  const auto seconds = static_cast<time_t>(entry.DateTime().ToUnixTimeSeconds());
  if (zip_file_set_mtime(_archive, static_cast<zip_uint64_t>(index), seconds, 0) != 0) {
    ThrowArchiveError(_archive, entry.Name());
  }
}

// A name already in the archive is refused by libzip, here and in AddFile, and so throws. Folders
// carry no data and get neither compression nor encryption settings.
void ZipArchiveWriter::AddFolder(const ZipEntry& entry) {
  const zip_int64_t index = zip_dir_add(_archive, entry.Name().c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0) ThrowArchiveError(_archive, entry.Name());
  SetTime(index, entry);
}

void ZipArchiveWriter::AddFile(const ZipEntry& entry, const fs::path& source) {
  // Start 0 and length -1 take the whole file. It must still be there when Finish runs, and a
  // failure to read it shows up there.
  zip_source_t* data = zip_source_file(_archive, source.c_str(), 0, -1);
  if (!data) ThrowArchiveError(_archive, ToText(source));
  const zip_int64_t index = zip_file_add(_archive, entry.Name().c_str(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // The archive takes over the source only when adding succeeds; until then it must be freed
    // here.
    zip_source_free(data);
    ThrowArchiveError(_archive, entry.Name());
  }
  const auto at = static_cast<zip_uint64_t>(index);
  SetTime(index, entry);
  // Level 0 needs the store method: with deflate, libzip takes 0 as its default level, not as no
  // compression.
  const zip_int32_t method = _level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(_archive, at, method, static_cast<zip_uint32_t>(_level)) != 0) {
    ThrowArchiveError(_archive, entry.Name());
  }
  if (!_password.empty() &&
      zip_file_set_encryption(_archive, at, ZIP_EM_AES_256, _password.c_str()) != 0) {
    ThrowArchiveError(_archive, entry.Name());
  }
}

void ZipArchiveWriter::Finish() {
  if (zip_get_num_entries(_archive, 0) == 0) {
    // Cleared before the write, so the destructor does not discard the archive a second time if
    // WriteAtomically throws.
    zip_discard(std::exchange(_archive, nullptr));
    WriteAtomically(_path, kEmptyArchive);
    return;
  }
  // A failed zip_close leaves the archive open, so its error can still be read and the destructor
  // discards it. After success the handle is gone and must be cleared.
  if (zip_close(_archive) != 0) ThrowArchiveError(_archive, ToText(_path));
  _archive = nullptr;
}

// --- reading ------------------------------------------------------------------------------------

ZipArchiveReader::EntryStream::EntryStream(::zip_file* raw, std::string name,
                                           std::unique_ptr<detail::AesEntryReader> decoder)
    : _file(raw), _name(std::move(name)), _decoder(std::move(decoder)) {}

// Closes the file before the decoder is destroyed, which is fine because the decoder's destruction
// does not touch the raw stream.
ZipArchiveReader::EntryStream::~EntryStream() {
  if (_file) zip_fclose(_file);
}

// Leaves `other` without a file, so the handle is closed once.
ZipArchiveReader::EntryStream::EntryStream(EntryStream&& other) noexcept
    : _file(std::exchange(other._file, nullptr)),
      _name(std::move(other._name)),
      _decoder(std::move(other._decoder)) {}

std::size_t ZipArchiveReader::EntryStream::Read(void* buffer, std::size_t size) {
  if (_decoder) return _decoder->Read(buffer, size);
  const zip_int64_t got = zip_fread(_file, buffer, size);
  if (got < 0) {
    zip_error_t copy;
    zip_error_init(&copy);
    zip_error_set(&copy, zip_error_code_zip(zip_file_get_error(_file)),
                  zip_error_code_system(zip_file_get_error(_file)));
    ThrowZipError(&copy, _name);
  }
  return static_cast<std::size_t>(got);
}

ZipArchiveReader::ZipArchiveReader(const fs::path& archive, const std::string& password)
    : _path(ToText(archive)), _password(password) {
  int code = 0;
  _archive = zip_open(archive.c_str(), ZIP_RDONLY, &code);
  if (!_archive) ThrowCodeError(code, _path);
  // The default password serves entries libzip decrypts itself; _password keeps a copy for
  // AesEntryReader, which derives its own keys.
  if (!password.empty() && zip_set_default_password(_archive, password.c_str()) != 0) {
    ThrowArchiveError(_archive, _path);
  }
}

ZipArchiveReader::~ZipArchiveReader() {
  // Nothing was changed, so the archive is discarded and not closed with a write.
  if (_archive) zip_discard(_archive);
}

std::int64_t ZipArchiveReader::EntryCount() const { return zip_get_num_entries(_archive, 0); }

ZipArchiveReader::EntryInfo ZipArchiveReader::Entry(std::int64_t index) const {
  const auto at = static_cast<zip_uint64_t>(index);
  const char* name = zip_get_name(_archive, at, ZIP_FL_ENC_GUESS);
  if (!name) ThrowArchiveError(_archive, _path);
  EntryInfo info{name, false};
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // For Unix entries the upper 16 bits hold the file mode: 0xA1FF0000 gives 0xA1FF, a symbolic
  // link. An entry from another system, or one whose attributes cannot be read, counts as no link.
  if (zip_file_get_external_attributes(_archive, at, 0, &system, &attributes) == 0 &&
      system == ZIP_OPSYS_UNIX) {
    info.isLink = S_ISLNK(static_cast<mode_t>(attributes >> 16));
  }
  return info;
}

// `name` only labels error messages; `index` picks the entry. The stream reads through the open
// archive, so this reader must live as long as the stream is read.
ZipArchiveReader::EntryStream ZipArchiveReader::Open(std::int64_t index,
                                                     const std::string& name) const {
  const auto at = static_cast<zip_uint64_t>(index);
  detail::AesEntry aes;
  if (detail::IsAesEntryWithoutCrc(_archive, at, aes)) {
    // libzip would check the CRC of 0 these entries store; only their raw bytes are taken.
    zip_file_t* raw = zip_fopen_index(_archive, at, ZIP_FL_ENCRYPTED);
    if (!raw) ThrowArchiveError(_archive, name);
    // Until the EntryStream exists nothing owns `raw`, and the decoder's constructor throws for a
    // missing or wrong password, so it is closed here.
    try {
      auto decoder = std::make_unique<detail::AesEntryReader>(raw, aes, _password, name);
      return EntryStream(raw, name, std::move(decoder));
    } catch (...) {
      zip_fclose(raw);
      throw;
    }
  }
  // Without flags libzip decrypts and inflates by itself, using the default password.
  zip_file_t* file = zip_fopen_index(_archive, at, 0);
  if (!file) ThrowArchiveError(_archive, name);
  return EntryStream(file, name);
}

}  // namespace CorvidFramework::Util
