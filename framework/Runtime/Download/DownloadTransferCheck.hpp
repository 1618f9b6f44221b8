#pragma once
// Framework-internal: what a finished download transfer amounts to. The engine request only
// says how the transfer ended; whether the target file now holds the right bytes depends on the
// answer's status and Content-Range and on what reached the disk, checked here.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/web/web_request.hpp"
#include "framework/Runtime/Download/DownloadTask.hpp"

namespace CorvidFramework::Core::detail {

struct TransferOutcome {
  bool success = false;
  // Body bytes that went into the file (0 for an already complete file).
  std::uint64_t downloadedLength = 0;
  std::string errorMessage;
};

// The length of the file, or 0 when it does not exist.
std::uint64_t DownloadFileLength(const std::string& path);

// Judges a finished (done) request for `task`. `lengthBefore` is the target file's length when
// the request was made (only read for appending tasks). Repairs the file where it can: the whole
// body of a server that ignored Range is moved to the file's start, and bytes appended from the
// wrong offset are cut off again.
TransferOutcome CheckTransfer(const alder::WebRequest& request, const DownloadTask& task,
                              std::uint64_t lengthBefore);

// The parts of a Content-Range value: "bytes <first>-<last>/<total>" or "bytes */<total>".
struct ContentRange {
  std::optional<std::int64_t> first;  // absent in the unsatisfied form
  std::optional<std::int64_t> total;  // absent for "*"
};
std::optional<ContentRange> ParseContentRange(const std::string& value);

}  // namespace CorvidFramework::Core::detail
