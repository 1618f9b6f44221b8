// The multi handle every request runs on, pumped on the main thread by an engine hook.
#include "engine/web/web_service.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/loop/engine.hpp"
#include "engine/web/web_request_state.hpp"

namespace alder {

namespace {

using StatePtr = std::shared_ptr<WebRequestState>;

class WebTransfers {
 public:
  // Never destroyed: the engine's own destruction at exit still aborts what runs (see
  // EnsureHook), and needs the transfers alive for that.
  static WebTransfers& Instance() {
    static WebTransfers* transfers = new WebTransfers();
    return *transfers;
  }

  void Start(const StatePtr& state) {
    if (!web_detail::PrepareTransfer(*state)) return;
    if (curl_multi_add_handle(_multi, state->easy) != CURLM_OK) {
      web_detail::ReleaseTransfer(*state);
      state->result = WebRequestResult::ConnectionError;
      state->error = "Cannot start the transfer";
      state->phase = WebRequestPhase::Done;
      return;
    }
    state->onMulti = true;
    _active.push_back(state);
    EnsureHook();
  }

  void Abort(WebRequestState& state) {
    if (state.phase == WebRequestPhase::Created) {
      web_detail::MarkAborted(state);
      return;
    }
    if (state.phase != WebRequestPhase::Running) return;
    TakeOffMulti(state);
    // The lists may hold the last reference; the state must outlive this call.
    const StatePtr keep = Forget(state);
    web_detail::MarkAborted(state);
  }

  void Pump(int waitMilliseconds) {
    // Idle frames end here: no libcurl call, nothing allocated.
    if (_active.empty()) return;
    if (waitMilliseconds > 0) curl_multi_poll(_multi, nullptr, 0, waitMilliseconds, nullptr);
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      char* owner = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
      auto* state = reinterpret_cast<WebRequestState*>(owner);
      state->curlResult = message->data.result;
      TakeOffMulti(*state);
      const auto found = Find(*state);
      if (found != _active.end()) _finished.push_back(*found);
    }
    // One queue for nested pumps too: a completion processor may wait for another request,
    // which then completes inside its wait even when it finished in this same batch.
    while (!_finished.empty()) {
      StatePtr state = std::move(_finished.front());
      _finished.erase(_finished.begin());
      Complete(state);
    }
  }

  void AbortAll() {
    while (!_active.empty()) {
      const StatePtr state = _active.back();
      Abort(*state);
    }
    _finished.clear();
  }

  void OnEngineReset() {
    _hooked = false;
    AbortAll();
  }

  std::size_t ActiveCount() const { return _active.size(); }

 private:
  WebTransfers() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
    _active.reserve(64);
    _finished.reserve(64);
  }

  // Tells the transfers when the engine resets: it drops the frame hook holding this.
  struct ResetWatch {
    ~ResetWatch() { WebTransfers::Instance().OnEngineReset(); }
  };

  // The engine has no reset notification, so the pump runs on an ordinary hook, which
  // Engine::Reset removes: the watch it owns then aborts every transfer, and the next request
  // adds the hook again. No transfer of one test survives into the next.
  void EnsureHook() {
    if (_hooked) return;
    _hooked = true;
    auto watch = std::make_shared<ResetWatch>();
    Engine::Instance().AddHook(FramePhase::Events, [watch] { WebTransfers::Instance().Pump(0); });
  }

  void TakeOffMulti(WebRequestState& state) {
    if (!state.onMulti) return;
    curl_multi_remove_handle(_multi, state.easy);
    state.onMulti = false;
  }

  std::vector<StatePtr>::iterator Find(const WebRequestState& state) {
    return std::find_if(_active.begin(), _active.end(),
                        [&](const StatePtr& s) { return s.get() == &state; });
  }

  StatePtr Forget(const WebRequestState& state) {
    StatePtr kept;
    const auto found = Find(state);
    if (found != _active.end()) {
      kept = std::move(*found);
      _active.erase(found);
    }
    std::erase_if(_finished, [&](const StatePtr& s) { return s.get() == &state; });
    return kept;
  }

  void Complete(const StatePtr& state) {
    // Aborted after libcurl finished it but before this pump got to it.
    if (state->phase != WebRequestPhase::Running) return;
    const StatePtr keep = Forget(*state);
    web_detail::FinishTransfer(*state);
    if (state->result == WebRequestResult::Success && state->processor) {
      state->phase = WebRequestPhase::Completing;
      // Moved out first: the processor may dispose its own request.
      auto processor = std::move(state->processor);
      state->processor = nullptr;
      WebRequest request = WebRequestAccess::Wrap(state);
      // A processor that throws must still leave a finished request behind, or whoever waits
      // for it waits forever.
      try {
        processor(request);
      } catch (const std::exception& e) {
        request.FailProcessing(e.what());
      } catch (...) {
        request.FailProcessing("Completion processing failed");
      }
    }
    state->phase = WebRequestPhase::Done;
  }

  CURLM* _multi = nullptr;
  std::vector<StatePtr> _active;    // every running request, in start order
  std::vector<StatePtr> _finished;  // finished by libcurl, to complete in this pump
  bool _hooked = false;
};

}  // namespace

namespace web_detail {

void StartTransfer(const std::shared_ptr<WebRequestState>& state) {
  WebTransfers::Instance().Start(state);
}

void AbortTransfer(WebRequestState& state) { WebTransfers::Instance().Abort(state); }

}  // namespace web_detail

void WebService::Pump(int waitMilliseconds) { WebTransfers::Instance().Pump(waitMilliseconds); }

void WebService::WaitUntilDone(const WebRequest& request) {
  const auto& state = WebRequestAccess::State(request);
  if (!state) return;
  // Running covers a request libcurl has finished but no pump has completed yet.
  while (state->phase == WebRequestPhase::Running) Pump(50);
}

std::size_t WebService::ActiveCount() { return WebTransfers::Instance().ActiveCount(); }

}  // namespace alder
