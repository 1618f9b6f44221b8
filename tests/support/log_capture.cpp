/*
 * Collects log messages in a vector through a handler registered with Debug for the object's
 * lifetime. The handler and the query methods share the vector under one mutex, and queries return
 * counts or copies, so a test can inspect results while other threads log.
 */
#include "tests/support/log_capture.hpp"

#include <algorithm>

#include "engine/core/log/debug.hpp"

namespace alder::test {

// The handler captures this and may be called as soon as it is registered. That works because
// _mutex and _messages are declared before _token and so are already constructed.
LogCapture::LogCapture()
    : _token(Debug::AddThreadedLogHandler(
          [this](const std::string& text, const std::string& trace, LogType type) {
            std::lock_guard lock(_mutex);
            _messages.push_back({type, text, trace});
          })) {}

// The handler is removed before the members it uses are destroyed.
LogCapture::~LogCapture() { Debug::RemoveThreadedLogHandler(_token); }

bool LogCapture::Contains(LogType type, std::string_view text) const {
  std::lock_guard lock(_mutex);
  return std::any_of(_messages.begin(), _messages.end(),
                     [&](const CapturedLog& m) { return m.type == type && m.text == text; });
}

std::size_t LogCapture::Count(LogType type) const {
  std::lock_guard lock(_mutex);
  return static_cast<std::size_t>(std::count_if(
      _messages.begin(), _messages.end(), [&](const CapturedLog& m) { return m.type == type; }));
}

std::size_t LogCapture::Count() const {
  std::lock_guard lock(_mutex);
  return _messages.size();
}

std::vector<CapturedLog> LogCapture::Messages() const {
  std::lock_guard lock(_mutex);
  return _messages;
}

// Keeps the order in which the messages were recorded.
std::vector<std::string> LogCapture::Texts(LogType type) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> texts;
  for (const auto& m : _messages)
    if (m.type == type) texts.push_back(m.text);
  return texts;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _messages.clear();
}

}  // namespace alder::test
