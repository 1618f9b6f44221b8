/*
 * Sends one error report as a web POST and tells the caller how it ended. PostAsync brings the
 * call onto the main thread, StartReport sends the request and hands it to a frame routine, and
 * AwaitReport waits there for the end, then runs the completion with no value on success or with
 * the request's error.
 */
#include "framework/Runtime/Log/WebErrorReportClient.hpp"

#include <utility>

#include "engine/core/loop/engine.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/core/threads/main_thread_context.hpp"
#include "engine/web/web_request.hpp"

namespace CorvidFramework::Core {

namespace {

alder::Routine AwaitReport(alder::WebRequest request, IErrorReportClient::Completion onComplete) {
  co_yield request;
  std::optional<std::string> error;
  if (request.result() != alder::WebRequestResult::Success) error = request.error();
  // The error is taken out before the request is disposed, and the completion runs last.
  request.Dispose();
  onComplete(std::move(error));
}

void StartReport(const std::string& url, std::string body,
                 IErrorReportClient::Completion onComplete) {
  auto request = alder::WebRequest::Post(url, std::move(body), "text/plain; charset=utf-8");
  request.SendWebRequest();
  alder::Engine::Instance().routines().Start(
      nullptr, AwaitReport(std::move(request), std::move(onComplete)));
}

}  // namespace

void WebErrorReportClient::PostAsync(const std::string& url, std::string body,
                                     Completion onComplete) {
  // Errors are collected on whatever thread logged them; transfers and routines belong to the
  // main thread.
  if (alder::MainThread::IsCurrent()) {
    StartReport(url, std::move(body), std::move(onComplete));
    return;
  }
  // url is copied because the caller's reference may be gone when the lambda runs.
  alder::MainThreadContext::Post(
      [url, body = std::move(body), onComplete = std::move(onComplete)]() mutable {
        StartReport(url, std::move(body), std::move(onComplete));
      });
}

std::shared_ptr<IErrorReportClient> DefaultErrorReportClient() {
  return std::make_shared<WebErrorReportClient>();
}

}  // namespace CorvidFramework::Core
