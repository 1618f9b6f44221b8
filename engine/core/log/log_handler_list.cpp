#include "engine/core/log/log_handler_list.hpp"

namespace alder::detail {

namespace {

// The entry this thread is running, so that a handler removing itself does not wait for its
// own call to end.
thread_local const LogHandlerList::Entry* t_running = nullptr;

class CallScope {
 public:
  explicit CallScope(LogHandlerList::Entry& entry) noexcept : _entry(entry), _outer(t_running) {
    t_running = &entry;
  }
  ~CallScope() {
    t_running = _outer;
    _entry.inFlight.fetch_sub(1);
    // Someone may be waiting in Remove for the call to end.
    if (!_entry.active.load()) _entry.inFlight.notify_all();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  LogHandlerList::Entry& _entry;
  const LogHandlerList::Entry* _outer;
};

void WaitUntilIdle(LogHandlerList::Entry& entry) {
  const int own = t_running == &entry ? 1 : 0;
  for (int n = entry.inFlight.load(); n > own; n = entry.inFlight.load()) entry.inFlight.wait(n);
}

}  // namespace

void LogHandlerList::Add(int token, LogHandler handler) {
  auto entry = std::make_shared<Entry>();
  entry->token = token;
  entry->handler = std::move(handler);
  std::lock_guard lock(_mutex);
  auto next = std::make_shared<std::vector<std::shared_ptr<Entry>>>(*_entries);
  next->push_back(std::move(entry));
  _size.store(next->size(), std::memory_order_release);
  _entries = std::move(next);
}

bool LogHandlerList::Remove(int token) {
  std::shared_ptr<Entry> removed;
  {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<std::vector<std::shared_ptr<Entry>>>();
    next->reserve(_entries->size());
    for (const auto& entry : *_entries) {
      if (entry->token == token && !removed)
        removed = entry;
      else
        next->push_back(entry);
    }
    if (!removed) return false;
    _size.store(next->size(), std::memory_order_release);
    _entries = std::move(next);
  }
  // Sequentially consistent with CallScope: either a caller sees the entry inactive before
  // calling, or we see its call in flight and wait for it.
  removed->active.store(false);
  WaitUntilIdle(*removed);
  return true;
}

LogHandlerList::Snapshot LogHandlerList::Current() const {
  std::lock_guard lock(_mutex);
  return _entries;
}

void LogHandlerList::Call(Entry& entry, const std::string& condition, const std::string& stackTrace,
                          LogType type) {
  entry.inFlight.fetch_add(1);
  CallScope scope(entry);
  if (!entry.active.load()) return;
  entry.handler(condition, stackTrace, type);
}

}  // namespace alder::detail
