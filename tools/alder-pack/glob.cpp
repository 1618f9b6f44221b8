/*
 * Decides whether a path fits a pattern by cutting both at "/" and comparing the pieces. Match
 * walks the two lists and handles "**", while SegmentMatch settles one pair of segments, where a
 * "*" cannot cross a slash because the cut removed them.
 */
#include "tools/alder-pack/glob.hpp"

#include <vector>

namespace alder::pack {

namespace {

// Empty pieces are kept: "a//b" gives "a", "", "b", and an empty text gives one empty segment.
std::vector<std::string_view> Segments(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('/', start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool SegmentMatch(std::string_view pattern, std::string_view text) {
  // Iterative wildcard match with one backtrack point: linear enough for file names.
  std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // Lets the last star take one more character and retries what follows it. For "*.png" on
      // "a.b.png" the first dot fits but 'b' does not, so the star grows until it holds "a.b".
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool Match(const std::vector<std::string_view>& pattern, std::size_t pi,
           const std::vector<std::string_view>& path, std::size_t si) {
  if (pi == pattern.size()) return si == path.size();
  if (pattern[pi] == "**") {
    // Starts at `si` and runs to the size itself, so "**" may take nothing or all the rest.
    for (std::size_t skip = si; skip <= path.size(); ++skip) {
      if (Match(pattern, pi + 1, path, skip)) return true;
    }
    return false;
  }
  if (si == path.size() || !SegmentMatch(pattern[pi], path[si])) return false;
  return Match(pattern, pi + 1, path, si + 1);
}

}  // namespace

bool GlobMatch(std::string_view pattern, std::string_view path) {
  return Match(Segments(pattern), 0, Segments(path), 0);
}

}  // namespace alder::pack
