// The logger's error collector: collected texts go out in one POST on every fifth notification.
#include <algorithm>
#include <cctype>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Log/LogCorvidState.hpp"

namespace CorvidFramework::Core {

namespace {

constexpr int kReportEvery = 5;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// The report carries every collected error text; it may only leave for a web server, never
// for a file, a local socket or whatever other scheme a misconfigured address names.
bool IsWebAddress(std::string_view url) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (StartsWithNoCase(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return false;
}

std::string ReportAddress(detail::LogCorvidState& state) {
  std::lock_guard lock(state.mutex);
  return state.reportUrlOverride ? *state.reportUrlOverride : URLSetting::REPORT_ERROR_URL();
}

// Takes the collected texts when a report is due; the caller holds the lock. Empty when none is
// due or nothing was collected.
std::string TakeDueReport(detail::LogCorvidState& state) {
  state.counter = (state.counter + 1) % kReportEvery;
  if (state.counter != 0 || !state.m_canTakeError) return {};
  if (state.m_errorList.empty()) return {};
  state.m_canTakeError = false;
  std::string body;
  for (const std::string& error : state.m_errorList) {
    body += error;
    body += " | \n";
  }
  state.m_errorList.clear();
  return body;
}

}  // namespace

void LogCorvid::AddError(std::string_view errorStr) {
  detail::LogCorvidState& state = detail::LogState();
  std::string report;
  {
    std::lock_guard lock(state.mutex);
    if (!errorStr.empty()) state.m_errorList.emplace_back(errorStr);
    report = TakeDueReport(state);
  }
  // Sent outside the lock: the client may complete at once, or on a thread that logs.
  SendToHttpSvr(std::move(report));
}

void LogCorvid::CheckReportError() {
  detail::LogCorvidState& state = detail::LogState();
  std::string report;
  {
    std::lock_guard lock(state.mutex);
    report = TakeDueReport(state);
  }
  SendToHttpSvr(std::move(report));
}

void LogCorvid::SendToHttpSvr(std::string postData) {
  if (postData.empty()) return;
  detail::LogCorvidState& state = detail::LogState();
  std::shared_ptr<IErrorReportClient> client;
  {
    std::lock_guard lock(state.mutex);
    state.m_isInit = true;
    client = state.m_webClient;
  }
  // Without a usable address reporting stays in its posting state for good: nothing later is
  // sent either.
  const std::string url = ReportAddress(state);
  if (url.empty()) {
    alder::Debug::LogError("REPORT_ERROR_URL is empty");
    return;
  }
  if (!IsWebAddress(url)) {
    alder::Debug::LogError("REPORT_ERROR_URL is not an http or https address: " + url);
    return;
  }
  auto onComplete = [](std::optional<std::string> error) {
    {
      detail::LogCorvidState& done = detail::LogState();
      std::lock_guard lock(done.mutex);
      done.m_canTakeError = true;
    }
    if (error) LogError(*error);
  };
  if (!client) {
    onComplete(std::string("error report client is not set"));
    return;
  }
  client->PostAsync(url, std::move(postData), std::move(onComplete));
}

void LogCorvid::GetCrashErrorMessage() {
  detail::LogCorvidState& state = detail::LogState();
  std::lock_guard lock(state.mutex);
  if (state.crashHandlerToken != 0) return;
  state.crashHandlerToken = alder::Debug::AddThreadedLogHandler(
      [](const std::string& condition, const std::string& stackTrace, alder::LogType type) {
        if (type != alder::LogType::Exception) return;
        AddError(stackTrace.empty() ? condition : condition + "\n" + stackTrace);
      });
}

void LogCorvid::set_ErrorReportClient(std::shared_ptr<IErrorReportClient> client) {
  detail::LogCorvidState& state = detail::LogState();
  std::lock_guard lock(state.mutex);
  state.m_webClient = std::move(client);
}

void LogCorvid::SetReportErrorUrlForTests(std::optional<std::string> url) {
  detail::LogCorvidState& state = detail::LogState();
  std::lock_guard lock(state.mutex);
  state.reportUrlOverride = std::move(url);
}

void LogCorvid::ResetForTests() {
  detail::LogCorvidState& state = detail::LogState();
  int token = 0;
  {
    std::lock_guard lock(state.mutex);
    token = state.crashHandlerToken;
    state.crashHandlerToken = 0;
    state.m_errorList.clear();
    state.counter = 0;
    state.m_canTakeError = true;
    state.m_isInit = false;
    state.m_webClient = DefaultErrorReportClient();
    state.reportUrlOverride.reset();
  }
  // Outside the lock: removing waits for running calls of the handler, which take it.
  if (token != 0) alder::Debug::RemoveThreadedLogHandler(token);
}
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &LogCorvid::ResetForTests);

}  // namespace CorvidFramework::Core
