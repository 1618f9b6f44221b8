#pragma once
// Internal to LogCorvid: the state its line builder and its error collector share under one
// lock.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/Runtime/Log/IErrorReportClient.hpp"
#include "framework/Runtime/Log/WebErrorReportClient.hpp"

namespace CorvidFramework::Core::detail {

struct LogCorvidState {
  // Recursive: an engine log handler may call the logger again while a line is being written.
  std::recursive_mutex mutex;
  std::string sb;
  std::vector<std::string> m_errorList;
  // Kept below 5: only its remainder matters, and it must never overflow.
  int counter = 0;
  bool m_canTakeError = true;
  bool m_isInit = false;
  std::shared_ptr<IErrorReportClient> m_webClient = DefaultErrorReportClient();
  std::optional<std::string> reportUrlOverride;
  int crashHandlerToken = 0;
};

LogCorvidState& LogState();

// The shared builder, or a builder of its own for a line started while this thread is already
// writing one (so the outer line is not overwritten). Holds the lock while alive.
class LineBuilder {
 public:
  LineBuilder();
  ~LineBuilder();
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;
  std::string& text() noexcept { return *_text; }

 private:
  std::lock_guard<std::recursive_mutex> _lock;
  std::string _nested;
  std::string* _text;
};

}  // namespace CorvidFramework::Core::detail
