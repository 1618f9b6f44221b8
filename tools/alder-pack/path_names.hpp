#pragma once
// Names from the rules that end up as file names or URL parts (bundle names, package names,
// resource paths, versions) are held to a small alphabet so no rules file can write outside
// the output folders or make a URL that means something else.
#include <string_view>

namespace alder::pack {

// Relative, "/"-separated segments of [A-Za-z0-9._-], none empty, "." or "..".
bool IsSafeRelativePath(std::string_view name);
// Dotted decimal numbers: "1", "1.0.2".
bool IsDottedVersion(std::string_view version);

}  // namespace alder::pack
