#include "tools/alder-pack/json_text.hpp"

#include <algorithm>
#include <string>

#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

namespace {

// The parser's text after its "[json.exception.parse_error.101] parse error at line 1, column 38: "
// (its own position counts bytes, so ours replaces it).
std::string ReasonOf(const nlohmann::json::exception& error) {
  std::string text = error.what();
  const std::size_t tag = text.find("] ");
  if (tag != std::string::npos) text.erase(0, tag + 2);
  if (text.starts_with("parse error")) {
    const std::size_t column = text.find("column ");
    const std::size_t colon = text.find(": ", column == std::string::npos ? 0 : column);
    if (colon != std::string::npos) text.erase(0, colon + 2);
  }
  return text;
}

// 1-based line and column of the byte at `offset`; columns count characters, so a line with
// accented letters gives the column an editor shows.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {  // not a UTF-8 continuation byte
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, const std::filesystem::path& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // `byte` is the 1-based position of the last character the parser read: the one at fault.
    const auto [line, column] = LineAndColumn(text, error.byte == 0 ? 0 : error.byte - 1);
    throw PackError(file.string() + ": invalid JSON at line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + ReasonOf(error));
  } catch (const nlohmann::json::exception& error) {
    // A number beyond double range: the parser gives no position for it.
    throw PackError(file.string() + ": invalid JSON: " + ReasonOf(error));
  }
}

}  // namespace alder::pack
