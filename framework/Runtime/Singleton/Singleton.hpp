#pragma once
// A plain object with one process-wide instance, made on first use from any thread.
//
//   class ReadExcel : public Singleton<ReadExcel> { ... };
//   ReadExcel::Instance()->Read(...);
//
// T needs a constructor Singleton<T> can call (public, or private with Singleton<T> a friend).
// The instance lives until the process ends.
#include <atomic>
#include <memory>
#include <mutex>

namespace CorvidFramework::Core {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (T* instance = m_instance.load(std::memory_order_acquire)) return instance;
    std::lock_guard lock(locker);
    // Tested again under the lock: another thread may have made it while this one waited.
    if (!m_instance.load(std::memory_order_relaxed)) {
      m_owner.reset(new T());
      m_instance.store(m_owner.get(), std::memory_order_release);
    }
    return m_instance.load(std::memory_order_relaxed);
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  static inline std::atomic<T*> m_instance{nullptr};
  static inline std::mutex locker;
  static inline std::unique_ptr<T> m_owner;
};

}  // namespace CorvidFramework::Core
