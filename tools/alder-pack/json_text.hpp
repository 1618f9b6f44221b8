#pragma once
// JSON read from a file the user edits (the rules, scenes, templates): a syntax error names the
// line and column, counted as an editor shows them, not the parser's byte offset.
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace alder::pack {

// Throws PackError "<file>: invalid JSON at line L, column C: <the parser's reason>".
nlohmann::json ParseJsonText(std::string_view text, const std::filesystem::path& file);

}  // namespace alder::pack
