#pragma once
// The transports' three process-wide log routes. They start on the engine's Debug log; a
// framework layer points them at its own logger. Every transport of the process shares them,
// and the TCP transports call them from their I/O threads, so setting and calling are guarded.
#include <functional>
#include <string_view>

namespace alder::net {

class NetLog {
 public:
  using Hook = std::function<void(std::string_view)>;

  // An empty hook silences that route.
  static void SetHooks(Hook info, Hook warning, Hook error);
  // Back to the engine's Debug log (what a fresh process starts with).
  static void ResetHooks();

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
};

}  // namespace alder::net
