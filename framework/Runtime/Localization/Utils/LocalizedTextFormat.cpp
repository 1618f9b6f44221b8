#include "framework/Runtime/Localization/Utils/LocalizedTextFormat.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

std::string LocalizedTextFormat::Apply(const std::string& text, const std::vector<std::any>& args) {
  if (args.empty()) return text;
  try {
    return alder::FormatArgs(text, args);
  } catch (const alder::FormatException&) {
    // Logged as a plain line: the text itself is never a format here either.
    LogCorvid::LogError(std::string(MalformedText) + text);
    return text;
  }
}

}  // namespace CorvidFramework::Core
