#pragma once
// Table texts are data, hot-updatable, never trusted as format strings: a text is formatted
// with its arguments only when it is a well-formed composite text whose indexes are all within
// the arguments. A malformed one is returned as it stands, with the error line
// "本地化文本格式有误，按原文显示：" followed by the text; nothing is thrown.
//
//   LocalizedTextFormat::Apply("得分：{0}", {std::any(120)});   // "得分：120"
//   LocalizedTextFormat::Apply("得分：{1}", {std::any(120)});   // as it stands, logged
#include <any>
#include <string>
#include <vector>

namespace CorvidFramework::Core {

struct LocalizedTextFormat {
  static constexpr const char* MalformedText = "本地化文本格式有误，按原文显示：";
  // No arguments: the text itself, placeholders included.
  static std::string Apply(const std::string& text, const std::vector<std::any>& args);
};

}  // namespace CorvidFramework::Core
