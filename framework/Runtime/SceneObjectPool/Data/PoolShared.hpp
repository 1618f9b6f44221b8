#pragma once
// Shared ownership for the pool's records and their callback lists, counted without atomics.
//
//   struct Record : PoolSharedCount { int value = 0; };
//   PoolShared<Record> a = MakePoolShared<Record>();
//   PoolShared<Record> b = a;                  // one record, two shares
//   PoolShared<Record> c(a.get());             // a share taken from the bare record
//
// The record goes when its last share does. Like the engine's handles (engine/core/object/
// ref.hpp) the count is plain: the pool and everything it shares live on the main thread, and a
// spawn and a despawn copy their record a few times, which as std::shared_ptr cost an atomic
// operation each (more than the rest of the pool's own work). Shares are taken on the main
// thread only; builds with assertions check it.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::Core {

template <class T>
class PoolShared;

// The count a shared type carries; it derives from this.
class PoolSharedCount {
 protected:
  PoolSharedCount() = default;
  PoolSharedCount(const PoolSharedCount&) noexcept {}  // a copy is a new object: no shares
  PoolSharedCount& operator=(const PoolSharedCount&) noexcept { return *this; }
  ~PoolSharedCount() = default;

 private:
  template <class>
  friend class PoolShared;
  mutable std::uint32_t _shares = 0;
};

template <class T>
class PoolShared {
 public:
  PoolShared() noexcept = default;
  PoolShared(std::nullptr_t) noexcept {}
  explicit PoolShared(T* object) noexcept : _object(object) { Take(); }
  PoolShared(const PoolShared& other) noexcept : _object(other._object) { Take(); }
  PoolShared(PoolShared&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
  template <class U>
  PoolShared(const PoolShared<U>& other) noexcept : _object(other.get()) {
    Take();
  }
  ~PoolShared() { Drop(_object); }

  // The old object goes only after this handle already holds the new one: its destructor
  // never sees a half-assigned handle.
  PoolShared& operator=(const PoolShared& other) noexcept {
    T* old = std::exchange(_object, other._object);
    Take();
    Drop(old);
    return *this;
  }
  PoolShared& operator=(PoolShared&& other) noexcept {
    if (this == &other) return *this;
    Drop(std::exchange(_object, std::exchange(other._object, nullptr)));
    return *this;
  }

  T* get() const noexcept { return _object; }
  T* operator->() const noexcept { return _object; }
  T& operator*() const noexcept { return *_object; }
  explicit operator bool() const noexcept { return _object != nullptr; }
  void reset() noexcept { Drop(std::exchange(_object, nullptr)); }
  void swap(PoolShared& other) noexcept { std::swap(_object, other._object); }

  friend bool operator==(const PoolShared& a, const PoolShared& b) noexcept {
    return a._object == b._object;
  }
  friend bool operator==(const PoolShared& a, std::nullptr_t) noexcept { return !a._object; }

 private:
  void Take() noexcept {
    if (!_object) return;
    ALDER_ASSERT_MAIN_THREAD();
    ++static_cast<const PoolSharedCount*>(_object)->_shares;
  }
  static void Drop(T* object) noexcept {
    if (object && --static_cast<const PoolSharedCount*>(object)->_shares == 0) Delete(object);
  }
  // Apart, so that letting go of a share that is not the last stays a few inlined instructions.
  [[gnu::noinline]] static void Delete(T* object) noexcept { delete object; }

  T* _object = nullptr;
};

template <class T, class... Args>
PoolShared<T> MakePoolShared(Args&&... args) {
  return PoolShared<T>(new T(std::forward<Args>(args)...));
}

}  // namespace CorvidFramework::Core
