// One request's libcurl easy handle: its options, where the body goes, and how libcurl's
// outcome becomes a result.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/web/web_header_text.hpp"
#include "engine/web/web_request_state.hpp"

namespace alder::web_detail {

namespace {

// The text is copied into a string at once, since strerror may reuse its buffer on the next call.
std::string SystemError(int code) { return std::strerror(code); }

// Whole writes: write() may take only part of a chunk.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      // An interrupted write took nothing, so the same bytes are tried again. On any other failure
      // errno is left for OnBody to put in its message.
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string BodyTooLarge(const WebRequestState& state) {
  return "Body larger than " + std::to_string(state.maxBodyBytes) + " bytes";
}

// Returning the full length lets the transfer go on, and CURL_WRITEFUNC_ERROR ends it, with
// writeError holding the reason for FinishTransfer. The byte count goes up first, so it includes
// chunks that are then refused or dropped.
std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto& state = *static_cast<WebRequestState*>(user);
  const std::size_t length = size * count;
  state.downloadedBytes += length;
  switch (state.target) {
    case WebBodyTarget::Memory:
      // A server that announces nothing (chunked) is held to the cap as the bytes arrive.
      if (state.maxBodyBytes != 0 && state.data.size() + length > state.maxBodyBytes) {
        // With a cap of 100 and 90 bytes kept, a chunk of 20 would make 110 and is refused whole;
        // data stays at 90.
        state.writeError = BodyTooLarge(state);
        return CURL_WRITEFUNC_ERROR;
      }
      state.data.insert(state.data.end(), bytes, bytes + length);
      break;
    case WebBodyTarget::File:
      // An error answer's body (an error page) must not end up in, or be appended to, the
      // caller's file.
      if (state.responseCode >= 400) break;
      if (!WriteAll(state.fd, bytes, length)) {
        state.writeError = "Cannot write to " + state.path + ": " + SystemError(errno);
        return CURL_WRITEFUNC_ERROR;
      }
      break;
    case WebBodyTarget::None:
      break;
  }
  return length;
}

// libcurl hands over one complete header line per call, without a terminating NUL. Returning
// anything but its length fails the transfer.
std::size_t OnHeader(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto& state = *static_cast<WebRequestState*>(user);
  const std::size_t length = size * count;
  const std::string_view line = TrimHeaderText(std::string_view(bytes, length));
  if (line.starts_with("HTTP/")) {
    // A new response (after a redirect or an interim 100): only the last one's headers count.
    state.statusLine.assign(line);
    state.responseHeaders.clear();
    state.contentLength = -1;
    // Set here and not just in FinishTransfer, because OnBody needs the code before the first body
    // byte to keep error pages out of the file.
    state.responseCode = ParseStatusCode(line);
    return length;
  }
  // Only the first colon splits the line, so a value such as "10:30" keeps its own. The blank line
  // that ends the headers has no colon and is passed over.
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  const std::string_view name = TrimHeaderText(line.substr(0, colon));
  const std::string_view value = TrimHeaderText(line.substr(colon + 1));
  if (HeaderNameEquals(name, "Content-Length")) {
    std::int64_t parsed = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The whole value must be a number: "1234" gives 1234, while "12x" or an empty value gives -1,
    // meaning unknown. The check below asks for more than 0 before its cast, as -1 would become a
    // huge unsigned size.
    state.contentLength = ec == std::errc() && end == value.data() + value.size() ? parsed : -1;
    // Refused before a byte of it is kept; error answers' bodies are never stored in full.
    if (state.target == WebBodyTarget::Memory && state.maxBodyBytes != 0 &&
        state.contentLength > 0 && state.responseCode < 300 &&
        static_cast<std::uint64_t>(state.contentLength) > state.maxBodyBytes) {
      state.writeError = BodyTooLarge(state);
      return 0;
    }
  }
  state.responseHeaders.emplace_back(std::string(name), std::string(value));
  return length;
}

bool OpenTargetFile(WebRequestState& state) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (state.append ? O_APPEND : O_TRUNC);
  state.fd = ::open(state.path.c_str(), flags, 0644);
  if (state.fd >= 0) return true;
  state.result = WebRequestResult::DataProcessingError;
  state.error = "Cannot open " + state.path + " for writing: " + SystemError(errno);
  return false;
}

bool HasRequestHeader(const WebRequestState& state, std::string_view name) {
  for (const auto& [n, v] : state.requestHeaders)
    if (HeaderNameEquals(n, name)) return true;
  return false;
}

curl_slist* BuildHeaderList(const WebRequestState& state) {
  curl_slist* list = nullptr;
  auto add = [&](const std::string& line) {
    // curl_slist_append copies the line, so the temporary strings may go. On failure it returns
    // null and leaves the old list valid, so list is replaced only on success.
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  };
  for (const auto& [name, value] : state.requestHeaders)
    // "Name;" is libcurl's way of sending a header with an empty value.
    add(value.empty() ? name + ";" : name + ": " + value);
  if (state.upload) {
    // A Content-Type the caller set wins over the state's own, so the header is not sent twice.
    if (!HasRequestHeader(state, "Content-Type")) add("Content-Type: " + state.contentType);
    // No "Expect: 100-continue" round trip before larger bodies.
    if (!HasRequestHeader(state, "Expect")) add("Expect:");
  }
  return list;
}

}  // namespace

// The file is opened first, so a bad path fails before any libcurl handle exists. Running is set
// last, and both failure paths leave nothing open and the phase Done.
bool PrepareTransfer(WebRequestState& state) {
  if (state.target == WebBodyTarget::File && !OpenTargetFile(state)) {
    state.phase = WebRequestPhase::Done;
    return false;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    ReleaseTransfer(state);
    state.result = WebRequestResult::ConnectionError;
    state.error = "Cannot create a transfer";
    state.phase = WebRequestPhase::Done;
    return false;
  }
  state.easy = easy;
  state.errorBuffer[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_URL, state.url.c_str());
  // Pump reads this pointer back to find the state of a finished handle. It is a raw pointer, like
  // those given to the callbacks, so the state must outlive the easy handle.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &state);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // A limit of 0 makes the first redirect end as CURLE_TOO_MANY_REDIRECTS, which FinishTransfer
  // turns into a ProtocolError.
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(state.redirectLimit));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(state.timeout));
  if (state.connectTimeout > 0)
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(state.connectTimeout));
  if (state.stallTimeout > 0) {
    // With a stallTimeout of 20, a speed below 1 byte per second for 20 seconds ends the transfer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(state.stallTimeout));
  }
  if (state.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (state.upload) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(state.uploadBody.size()));
    // libcurl keeps this pointer without copying the body, so uploadBody must not change while the
    // transfer runs. The size set above lets a body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state.uploadBody.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  state.headerList = BuildHeaderList(state);
  if (state.headerList != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headerList);
  state.phase = WebRequestPhase::Running;
  return true;
}

// Expects a live easy handle already taken off the multi handle, as Pump leaves it. The phase is
// left to Complete, which may still run a processor.
void FinishTransfer(WebRequestState& state) {
  long code = 0;
  if (curl_easy_getinfo(state.easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0)
    state.responseCode = code;
  // Bytes the kernel has taken are only safe once close() has not complained.
  if (state.fd >= 0) {
    const int closed = ::close(state.fd);
    state.fd = -1;
    if (closed != 0 && state.writeError.empty())
      state.writeError = "Cannot write to " + state.path + ": " + SystemError(errno);
  }
  // Checked first: a refused chunk also gives curlResult an error, whose general text would hide
  // the real reason.
  if (!state.writeError.empty()) {
    state.result = WebRequestResult::DataProcessingError;
    state.error = state.writeError;
  } else if (state.curlResult == CURLE_OK) {
    // libcurl reports a 404 as CURLE_OK, since CURLOPT_FAILONERROR is not set, so error codes are
    // sorted out here.
    if (state.responseCode >= 400) {
      state.result = WebRequestResult::ProtocolError;
      state.error = state.statusLine.empty() ? "HTTP " + std::to_string(state.responseCode)
                                             : state.statusLine;
    } else {
      state.result = WebRequestResult::Success;
    }
  } else {
    // Too many redirects is the server's answer, not a failed connection.
    state.result = state.curlResult == CURLE_TOO_MANY_REDIRECTS ? WebRequestResult::ProtocolError
                                                                : WebRequestResult::ConnectionError;
    state.error = state.errorBuffer[0] != '\0' ? std::string(state.errorBuffer)
                                               : curl_easy_strerror(state.curlResult);
  }
  ReleaseTransfer(state);
}

// Each field is reset once freed, so a second call does nothing. The easy handle goes before the
// header list because it still refers to it.
void ReleaseTransfer(WebRequestState& state) {
  if (state.easy != nullptr) {
    curl_easy_cleanup(state.easy);
    state.easy = nullptr;
  }
  if (state.headerList != nullptr) {
    curl_slist_free_all(state.headerList);
    state.headerList = nullptr;
  }
  if (state.fd >= 0) {
    ::close(state.fd);
    state.fd = -1;
  }
}

void MarkAborted(WebRequestState& state) {
  // Worked out before the phase turns to Done. A request still in Created has not opened its file,
  // so whatever lies at that path is left alone.
  const bool wroteFile =
      state.target == WebBodyTarget::File && state.phase == WebRequestPhase::Running;
  ReleaseTransfer(state);
  if (wroteFile && state.removeFileOnAbort) ::unlink(state.path.c_str());
  state.result = WebRequestResult::ConnectionError;
  state.error = "Request aborted";
  state.phase = WebRequestPhase::Done;
}

}  // namespace alder::web_detail

namespace alder {

// Frees what is left when a state goes without FinishTransfer or MarkAborted; after either of them
// there is nothing to do.
WebRequestState::~WebRequestState() { web_detail::ReleaseTransfer(*this); }

}  // namespace alder
