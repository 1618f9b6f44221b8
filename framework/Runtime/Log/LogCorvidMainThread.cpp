// The logger's hand-offs to the log file writer, callable from any thread.
#include <string>

#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

void HandOver(alder::LogType type, std::string_view text, const LogCorvid::Args& args) {
  // Without a writer the module base logs that none exists, and the line is lost.
  CorvidLogWriter* writer = CorvidLogWriter::Instance();
  if (!writer) return;
  writer->LogToMainThread(type, LogCorvid::FormatText(text, args));
}

}  // namespace

void LogCorvid::LogToMainThread(std::string_view text, const Args& args) {
  HandOver(alder::LogType::Log, text, args);
}

void LogCorvid::LogErrorToMainThread(std::string_view text, const Args& args) {
  HandOver(alder::LogType::Error, text, args);
}

}  // namespace CorvidFramework::Core
