/*
 * Implements a web request as a counted handle over a shared WebRequestState, so copies of a
 * handle see the same transfer. A factory fills the state, setters adjust it while it is Created,
 * and SendWebRequest passes it to StartTransfer; the getters read their answers from that state.
 * The handle count, kept apart from the shared_ptr's own, decides when a running transfer is
 * aborted for want of readers. An empty handle is accepted throughout: setters and actions do
 * nothing, getters return fallbacks.
 */
#include "engine/web/web_request.hpp"

#include <algorithm>

#include "engine/web/web_header_text.hpp"
#include "engine/web/web_request_state.hpp"

namespace alder {

namespace {

// Getters return references, so an empty handle needs objects that outlive the call.
const std::string kEmptyText;
const std::vector<std::uint8_t> kEmptyBytes;

// Leaves the handle count alone; the WebRequest constructor that takes the state counts the first
// handle.
std::shared_ptr<WebRequestState> NewState(std::string url, const char* method,
                                          WebBodyTarget target) {
  auto state = std::make_shared<WebRequestState>();
  state->url = std::move(url);
  state->method = method;
  state->target = target;
  return state;
}

}  // namespace

WebRequest::WebRequest() = default;

// Counts WebRequest objects, not shared_ptr owners, so code that merely holds the state does not
// pass for a reader.
WebRequest::WebRequest(std::shared_ptr<WebRequestState> state) : _state(std::move(state)) {
  if (_state) ++_state->handles;
}

WebRequest::WebRequest(const WebRequest& other) : _state(other._state) {
  if (_state) ++_state->handles;
}

// The count stays as it is: the handle moves over, and the emptied source releases nothing when
// destroyed.
WebRequest::WebRequest(WebRequest&& other) noexcept : _state(std::move(other._state)) {}

// The by-value parameter serves both copy and move assignment; it leaves with the old state and
// releases it in its destructor.
WebRequest& WebRequest::operator=(WebRequest other) noexcept {
  // Taken in first, so assigning a handle its own transfer never drops it to zero handles.
  std::swap(_state, other._state);
  return *this;
}

WebRequest::~WebRequest() { Release(); }

// A request never sent, or already finished, is let go without an abort.
void WebRequest::Release() noexcept {
  if (!_state) return;
  // The last handle of a running transfer: nobody can read its result any more. The
  // completion step holds a handle of its own while a processor runs, so that one is never
  // the last while the phase is Completing.
  if (--_state->handles == 0 && _state->phase == WebRequestPhase::Running)
    web_detail::AbortTransfer(*_state);
  // Comes after the abort, which works on the state through a reference and needs it alive.
  _state.reset();
}

WebRequest WebRequest::Get(std::string url) {
  return WebRequest(NewState(std::move(url), "GET", WebBodyTarget::Memory));
}

WebRequest WebRequest::Head(std::string url) {
  return WebRequest(NewState(std::move(url), "HEAD", WebBodyTarget::None));
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
  auto state = NewState(std::move(url), "POST", WebBodyTarget::Memory);
  // Kept apart from the body text, so a POST with an empty body is still marked as an upload.
  state->upload = true;
  state->uploadBody = std::move(body);
  state->contentType = std::move(contentType);
  return WebRequest(std::move(state));
}

WebRequest WebRequest::PostForm(std::string url,
                                std::vector<std::pair<std::string, std::string>> fields) {
  return Post(std::move(url), web_detail::EncodeForm(fields));
}

WebRequest WebRequest::GetFile(std::string url, std::string path, bool append,
                               bool removeFileOnAbort) {
  auto state = NewState(std::move(url), "GET", WebBodyTarget::File);
  state->path = std::move(path);
  state->append = append;
  state->removeFileOnAbort = removeFileOnAbort;
  return WebRequest(std::move(state));
}

WebRequest::operator bool() const { return _state != nullptr; }

const std::string& WebRequest::url() const { return _state ? _state->url : kEmptyText; }

const std::string& WebRequest::method() const { return _state ? _state->method : kEmptyText; }

// Settings take effect when the request is sent; later changes are ignored.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (!_state || _state->phase != WebRequestPhase::Created) return;
  auto& headers = _state->requestHeaders;
  // Names match in any letter case and the first spelling stays: setting "accept" after "Accept"
  // replaces only the value.
  const auto same = std::find_if(headers.begin(), headers.end(), [&](const auto& h) {
    return web_detail::HeaderNameEquals(h.first, name);
  });
  if (same != headers.end()) {
    same->second = std::move(value);
  } else {
    headers.emplace_back(std::move(name), std::move(value));
  }
}

void WebRequest::set_timeout(int seconds) {
  if (_state && _state->phase == WebRequestPhase::Created) _state->timeout = std::max(seconds, 0);
}

int WebRequest::timeout() const { return _state ? _state->timeout : 0; }

void WebRequest::set_redirectLimit(int limit) {
  if (_state && _state->phase == WebRequestPhase::Created)
    _state->redirectLimit = std::max(limit, 0);
}

// An empty handle answers 32 here, where the timeouts and the body limit answer 0.
int WebRequest::redirectLimit() const { return _state ? _state->redirectLimit : 32; }

void WebRequest::set_connectTimeout(int seconds) {
  if (_state && _state->phase == WebRequestPhase::Created)
    _state->connectTimeout = std::max(seconds, 0);
}

int WebRequest::connectTimeout() const { return _state ? _state->connectTimeout : 0; }

void WebRequest::set_stallTimeout(int seconds) {
  if (_state && _state->phase == WebRequestPhase::Created)
    _state->stallTimeout = std::max(seconds, 0);
}

int WebRequest::stallTimeout() const { return _state ? _state->stallTimeout : 0; }

void WebRequest::set_maxBodyBytes(std::uint64_t bytes) {
  if (_state && _state->phase == WebRequestPhase::Created) _state->maxBodyBytes = bytes;
}

std::uint64_t WebRequest::maxBodyBytes() const { return _state ? _state->maxBodyBytes : 0; }

WebRequest& WebRequest::SendWebRequest() {
  // A request past Created is not started again, so a repeated call just returns the handle.
  if (_state && _state->phase == WebRequestPhase::Created) web_detail::StartTransfer(_state);
  return *this;
}

// Acts on the shared transfer, so it ends for the other handles too.
void WebRequest::Abort() {
  if (_state) web_detail::AbortTransfer(*_state);
}

void WebRequest::Dispose() {
  if (!_state) return;
  // If the phase is still not Done after this, as may happen inside a running processor, the
  // buffers below are kept.
  web_detail::AbortTransfer(*_state);
  // The results stay readable; what the transfer held is given back.
  if (_state->phase == WebRequestPhase::Done) {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    // Other handles lose the body as well.
    std::vector<std::uint8_t>().swap(_state->data);
    std::string().swap(_state->uploadBody);
    // Frees what the processor captured, including any handle to this same request, which would
    // otherwise keep its own state alive.
    _state->processor = nullptr;
  }
}

// An empty handle has nothing to wait for.
bool WebRequest::isDone() const { return !_state || _state->phase == WebRequestPhase::Done; }

// An empty handle reports InProgress although isDone() is true, so a waiting loop must test
// isDone().
WebRequestResult WebRequest::result() const {
  return _state ? _state->result : WebRequestResult::InProgress;
}

const std::string& WebRequest::error() const { return _state ? _state->error : kEmptyText; }

long WebRequest::responseCode() const { return _state ? _state->responseCode : 0; }

std::uint64_t WebRequest::downloadedBytes() const { return _state ? _state->downloadedBytes : 0; }

float WebRequest::downloadProgress() const {
  if (!_state) return 0.0f;
  // Tested before the length, so a finished transfer reports 1 even when no length was known.
  if (_state->phase == WebRequestPhase::Done) return 1.0f;
  if (_state->contentLength <= 0) return 0.0f;
  const double part =
      static_cast<double>(_state->downloadedBytes) / static_cast<double>(_state->contentLength);
  // 50 of 200 bytes give 0.25; the clamp covers a body longer than the announced length.
  return static_cast<float>(std::clamp(part, 0.0, 1.0));
}

// Repeated headers are joined in the order they are stored: values "a" and "b" give "a, b". No
// match gives nullopt, which differs from a header with an empty value.
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  if (!_state) return std::nullopt;
  std::optional<std::string> joined;
  for (const auto& [n, value] : _state->responseHeaders) {
    if (!web_detail::HeaderNameEquals(n, name)) continue;
    // Asks whether a value was found, not whether it has text, so an empty first value still gets
    // its separator.
    if (joined) {
      joined->append(", ").append(value);
    } else {
      joined = value;
    }
  }
  return joined;
}

// The reference points into the shared state: it must not outlive that state, and Dispose empties
// the vector behind it.
const std::vector<std::uint8_t>& WebRequest::data() const {
  return _state ? _state->data : kEmptyBytes;
}

// Copies the bytes anew on each call, with no character set conversion; zero bytes are kept.
std::string WebRequest::text() const {
  const auto& bytes = data();
  return std::string(bytes.begin(), bytes.end());
}

void WebRequest::SetCompletionProcessor(std::function<void(WebRequest&)> processor) {
  if (_state && _state->phase == WebRequestPhase::Created) _state->processor = std::move(processor);
}

// Only a finished transfer has a result to overturn.
void WebRequest::FailProcessing(std::string error) {
  if (!_state) return;
  if (_state->phase != WebRequestPhase::Completing && _state->phase != WebRequestPhase::Done)
    return;
  // Only the result and error are replaced; the response code, headers and body stay readable.
  _state->result = WebRequestResult::DataProcessingError;
  _state->error = std::move(error);
}

std::any& WebRequest::content() {
  // An empty handle has no content; each call gets a fresh empty value to write into.
  static thread_local std::any none;
  if (!_state) {
    // Drops whatever an earlier call on this thread wrote, so nothing carries over between empty
    // handles.
    none.reset();
    return none;
  }
  // Belongs to the shared state, so what a processor stores here can be read through the other
  // handles.
  return _state->content;
}

}  // namespace alder
