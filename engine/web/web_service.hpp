#pragma once
// The one libcurl multi handle every WebRequest runs on. The engine pumps it once per frame
// (FramePhase::Events); Engine::Reset aborts and frees every transfer.
#include <cstddef>

#include "engine/web/web_request.hpp"

namespace alder {

class WebService {
 public:
  // Advances every transfer; finished ones complete (results set, processors run) here, on the
  // calling (main) thread. With waitMilliseconds > 0 it first waits up to that long for
  // network activity when transfers are running.
  static void Pump(int waitMilliseconds = 0);
  // Blocks the main thread until the request is done (loops network wait + Pump). Returns at
  // once for an empty, unsent or finished request.
  static void WaitUntilDone(const WebRequest& request);
  static std::size_t ActiveCount();
};

}  // namespace alder
