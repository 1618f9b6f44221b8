#pragma once
// Records every log message while alive, from any thread, for tests that assert what was
// logged:
//
//   alder::test::LogCapture logs;
//   DoTheThing();
//   EXPECT_TRUE(logs.Contains(alder::LogType::Error, "exact text"));
//
// It listens as a threaded handler, so messages from other threads are seen at once. Like
// every handler, it does not see messages logged from inside another log handler.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log/log_type.hpp"

namespace alder::test {

struct CapturedLog {
  LogType type;
  std::string text;
  std::string stackTrace;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Exact text match.
  bool Contains(LogType type, std::string_view text) const;
  std::size_t Count(LogType type) const;
  std::size_t Count() const;
  std::vector<CapturedLog> Messages() const;
  std::vector<std::string> Texts(LogType type) const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<CapturedLog> _messages;
  int _token;
};

}  // namespace alder::test
