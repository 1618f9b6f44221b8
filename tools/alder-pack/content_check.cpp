/*
 * Tries each content file with the engine's decoder for its kind and turns a failure into one
 * PackError line naming the file. CheckDecodes picks the check: images, sounds and sprites go
 * through Decode, which catches the decoder's exception, while scenes and templates go through a
 * reader that reports to the log and so needs ErrorCapture. Workbooks are opened again by path.
 * The decoded results are dropped, as only success matters.
 */
#include "tools/alder-pack/content_check.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/audio_clip.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/scenefile/scene_document.hpp"
#include "engine/spreadsheet/spreadsheet_reader.hpp"
#include "tools/alder-pack/json_text.hpp"
#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

// Does not return, so callers need no path for going on after a refusal.
[[noreturn]] void Refuse(const fs::path& source, std::string_view what, std::string reason) {
  throw PackError(source.string() + ": does not decode as " + std::string(what) + " (" + reason +
                  ")");
}

// The decoders start their reasons with the format ("PNG: ", "audio: ", "sprite: "); the line
// names the format already.
std::string WithoutPrefix(std::string text, std::string_view prefix) {
  if (text.starts_with(prefix)) text.erase(0, prefix.size());
  return text;
}

// Runs one of the engine's decoders; its exception becomes the build's error line.
template <class Decoder>
void Decode(const fs::path& source, std::string_view what, std::string_view prefix,
            const Decoder& decode) {
  // Only engine exceptions are translated; anything else, such as a failed allocation, passes
  // through unchanged.
  try {
    decode();
  } catch (const alder::Exception& error) {
    Refuse(source, what, WithoutPrefix(error.Message(), prefix));
  }
}

// The scene-file reader reports a structural error through the log, as the game sees it; the
// build takes the first error line from the log, off the console, while the capture lives.
class ErrorCapture {
 public:
  // The console setting is saved before it is switched off, so that the destructor can put back
  // what was there and not simply switch it on.
  ErrorCapture() : _console(Debug::consoleOutput()) {
    Debug::set_consoleOutput(false);
    _token = Debug::AddThreadedLogHandler(
        [this](const std::string& line, const std::string&, LogType type) {
          // Later errors are often consequences of the first, so only the first is kept.
          if (type == LogType::Error && !_first) _first = line;
        });
  }
  ~ErrorCapture() {
    // The handler holds this object's address and must be gone before the object is; that is also
    // why copying is deleted.
    Debug::RemoveThreadedLogHandler(_token);
    Debug::set_consoleOutput(_console);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::optional<std::string>& first() const noexcept { return _first; }

 private:
  bool _console;
  int _token = 0;
  std::optional<std::string> _first;
};

std::optional<std::string> StructuralProblem(const nlohmann::json& document,
                                             scenefile::FileKind kind, const std::string& name) {
  // The capture must exist before the reader runs, or the error line would go to the console and
  // be missed here.
  const ErrorCapture errors;
  if (scenefile::ReadDocument(document, kind, name)) return std::nullopt;
  // The fallback covers a reader that refuses the document without logging an error.
  const std::string problem = errors.first().value_or("refused by the scene-file reader");
  return WithoutPrefix(problem, scenefile::Prefix(kind, name));
}

void CheckSceneFile(const fs::path& source, std::span<const std::uint8_t> bytes,
                    scenefile::FileKind kind) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Bad JSON is refused here with its position, before the structure is looked at.
  const nlohmann::json document = ParseJsonText(text, source);
  const std::optional<std::string> problem =
      StructuralProblem(document, kind, source.filename().string());
  if (problem) {
    Refuse(source, kind == scenefile::FileKind::Scene ? "a scene" : "a template", *problem);
  }
}

// The spreadsheet reader ends its reasons with the path it was given; the line starts with it.
std::string WithoutPath(std::string text, const std::string& path) {
  // For the path "t.xlsx" the text "bad sheet: t.xlsx" becomes "bad sheet"; a text without that
  // ending stays as it is.
  const std::string suffix = ": " + path;
  if (text.ends_with(suffix)) text.erase(text.size() - suffix.size());
  return text;
}

}  // namespace

void CheckDecodes(ContentKind kind, const fs::path& source, std::span<const std::uint8_t> bytes) {
  switch (kind) {
    case ContentKind::Texture:
      Decode(source, "a PNG image", "PNG: ", [&] {
        int width = 0, height = 0;
        Texture2D::DecodePng(bytes, width, height);
      });
      break;
    case ContentKind::AudioClip:
      Decode(source, "a sound", "audio: ", [&] { AudioClip::DecodeWhole(source.string(), bytes); });
      break;
    case ContentKind::Sprite:
      Decode(source, "a sprite description", "sprite: ", [&] { SpriteDescription::Parse(bytes); });
      break;
    case ContentKind::Scene:
      CheckSceneFile(source, bytes, scenefile::FileKind::Scene);
      break;
    case ContentKind::Template:
      CheckSceneFile(source, bytes, scenefile::FileKind::Template);
      break;
    case ContentKind::Table:
      // The bytes are not used for a table: the spreadsheet reader takes a path, so the file is
      // read from disk again.
      CheckWorkbook(source);
      break;
    case ContentKind::Text:
    case ContentKind::Bytes:
      break;
  }
}

void CheckWorkbook(const fs::path& source) {
  const std::string path = source.string();
  SpreadsheetReader reader(path);
  // A failure to open is reported through IsValid, while one met during reading arrives as an
  // exception below.
  if (!reader.IsValid()) Refuse(source, "a workbook", WithoutPath(reader.Error(), path));
  try {
    // The rows are read only to make the reader go through them; the first sheet is current from
    // the start, hence the test at the end.
    do {
      while (reader.NextRow()) {
      }
    } while (reader.NextSheet());
  } catch (const alder::Exception& error) {
    Refuse(source, "a workbook", WithoutPath(error.Message(), path));
  }
}

}  // namespace alder::pack
