#pragma once
// A list of log callbacks that can be called while other threads, or the callbacks
// themselves, add and remove entries.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"

namespace alder::detail {

using LogHandler =
    std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class LogHandlerList {
 public:
  struct Entry {
    int token = 0;
    LogHandler handler;
    std::atomic<bool> active{true};
    std::atomic<int> inFlight{0};
  };
  using Snapshot = std::shared_ptr<const std::vector<std::shared_ptr<Entry>>>;

  void Add(int token, LogHandler handler);
  // False when no handler has this token. Once Remove returns, the handler is not running on
  // any other thread and will not be called again, so it may capture objects that die right
  // after. (A handler that removes itself finishes its own call normally.)
  bool Remove(int token);
  // The entries as they are now. Callers walk it with no lock held; taking it costs one
  // reference count, nothing is allocated.
  Snapshot Current() const;
  bool Empty() const noexcept { return _size.load(std::memory_order_acquire) == 0; }

  // Calls the entry unless it has been removed; exceptions from the handler propagate.
  static void Call(Entry& entry, const std::string& condition, const std::string& stackTrace,
                   LogType type);

 private:
  mutable std::mutex _mutex;
  Snapshot _entries = std::make_shared<const std::vector<std::shared_ptr<Entry>>>();
  std::atomic<std::size_t> _size{0};
};

}  // namespace alder::detail
