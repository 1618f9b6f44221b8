#pragma once
// Asset patterns of the rules file, matched against "/"-separated paths relative to the
// content folder: "*" is any run of characters within one segment, "?" one character, and a
// whole segment "**" any number of segments (also none): "ui/**/*.png".
#include <string_view>

namespace alder::pack {

bool GlobMatch(std::string_view pattern, std::string_view path);

}  // namespace alder::pack
