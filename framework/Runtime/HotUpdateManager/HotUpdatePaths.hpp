#pragma once
// Which names from the content server may become local paths and URLs, and the joins that
// turn them into paths. A remote bundle map is not trusted: its `AbName` and `Version` end up
// in file names below the persistent data folder and in request URLs, so they are accepted
// only in a narrow form, and every path built from them is checked to stay in its folder.
#include <optional>
#include <string>
#include <string_view>

namespace CorvidFramework::Core::HotUpdatePaths {

// A relative path of "/"-separated segments, each non-empty, made only of [A-Za-z0-9._-] and
// neither "." nor "..": no leading "/", no "\", no empty segment.
bool IsSafeRelativePath(std::string_view path);
// One such segment (a sub-package name).
bool IsSafeName(std::string_view name);
// Dotted numbers "1", "1.2.10": each part 1 to 9 digits, so it always fits a 32-bit compare.
bool IsDottedVersion(std::string_view version);

// `folder` + "/" + `relative` when `relative` is a safe relative path and the lexically
// normalised result lies below `folder`; nullopt otherwise.
std::optional<std::string> JoinInside(const std::string& folder, std::string_view relative);

// True when `path`, taken lexically, lies strictly below `folder`.
bool IsInside(const std::string& folder, const std::string& path);

}  // namespace CorvidFramework::Core::HotUpdatePaths
