#pragma once
// Weak handles to engine objects.
//
// Engine objects are owned by the engine (a scene owns its scene objects, a scene object its
// components). Code keeps them through Ref<T>: testing a Ref is the engine's null test, false
// once the object has been destroyed, and never touches freed memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace alder {

class Object;

namespace detail {
// Shared between an object and the handles to it. The object clears `object` when it is
// destroyed; the anchor itself lives until the last handle lets go. Main-thread only: the
// count is not atomic, so handles are copied on the engine's thread.
struct Anchor {
  Object* object = nullptr;
  std::uint32_t refs = 0;
};
inline void Retain(Anchor* a) noexcept {
  if (a) ++a->refs;
}
inline void Release(Anchor* a) noexcept {
  if (a && --a->refs == 0) delete a;
}
#if defined(ALDER_ASSERTIONS)
// Out of line where assertions run: it checks that handles are made on the main thread.
Anchor* AnchorOf(const Object* object) noexcept;
#else
inline Anchor* AnchorOf(const Object* object) noexcept;  // below, once Object is complete
#endif
// NullReferenceException with its standard text (kept out of line: this header stays light).
[[noreturn]] void ThrowNullReference();
}  // namespace detail

// What a handle's null test reads, held without a count: for code that tests many handles in one
// go without touching each one's count. Valid only while a handle to the same object lives (the
// state it reads goes with the last handle).
class RefView {
 public:
  RefView() noexcept = default;
  // The null test of the handle it came from: true while the object is alive.
  explicit operator bool() const noexcept { return _anchor && _anchor->object; }
  // The plain reference test of that handle.
  bool IsAssigned() const noexcept { return _anchor != nullptr; }

 private:
  template <class>
  friend class Ref;
  explicit RefView(const detail::Anchor* anchor) noexcept : _anchor(anchor) {}
  const detail::Anchor* _anchor = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* object) noexcept : _anchor(detail::AnchorOf(object)) { detail::Retain(_anchor); }
  Ref(T& object) noexcept : Ref(&object) {}
  Ref(const Ref& other) noexcept : _anchor(other._anchor) { detail::Retain(_anchor); }
  Ref(Ref&& other) noexcept : _anchor(other._anchor) { other._anchor = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : _anchor(other.anchor()) {
    detail::Retain(_anchor);
  }
  ~Ref() { detail::Release(_anchor); }

  Ref& operator=(const Ref& other) noexcept {
    detail::Retain(other._anchor);
    detail::Release(_anchor);
    _anchor = other._anchor;
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      detail::Release(_anchor);
      _anchor = other._anchor;
      other._anchor = nullptr;
    }
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }

  // The engine null test: true while the object is alive.
  explicit operator bool() const noexcept { return _anchor && _anchor->object; }
  // The plain reference test: true when the handle was set, whether or not the object still
  // lives (a destroyed object still "counts" until whoever holds the handle clears it).
  bool IsAssigned() const noexcept { return _anchor != nullptr; }

  // The object, or nullptr once destroyed.
  T* get() const noexcept {
    return _anchor && _anchor->object ? static_cast<T*>(cast(_anchor->object)) : nullptr;
  }
  // Member access through an empty or dead handle throws NullReferenceException, as the
  // engine's does: inside a callback the guard logs it and the frame goes on.
  T* operator->() const {
    if (T* object = get()) return object;
    detail::ThrowNullReference();
  }
  T& operator*() const { return *operator->(); }

  void reset() noexcept {
    detail::Release(_anchor);
    _anchor = nullptr;
  }
  detail::Anchor* anchor() const noexcept { return _anchor; }
  // The null test's state without a count (RefView).
  RefView view() const noexcept { return RefView(_anchor); }

  // True when the handle was made from `object`, destroyed or not (an empty handle refers to
  // null): the identity `== object` gives only while the object lives, for an object's own
  // OnDestroy asking whether it is the one held.
  bool RefersTo(const Object* object) const noexcept { return _anchor == detail::AnchorOf(object); }

  // Two handles are equal when they name the same object (destroyed or not); a handle to a
  // destroyed object also equals null, as the engine's equality does. That equality is not an
  // identity (every dead handle equals every other), so hashed containers key on the anchor
  // instead: std::hash and std::equal_to below, which agree and never change while a key's
  // object dies.
  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    if (_anchor == other.anchor()) return true;
    return !*this && !other;
  }
  bool operator==(std::nullptr_t) const noexcept { return !*this; }
  bool operator==(const T* other) const noexcept { return get() == other; }

 private:
  static T* cast(Object* object) noexcept;
  detail::Anchor* _anchor = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace alder

#include "engine/core/object/object.hpp"

namespace alder {
#if !defined(ALDER_ASSERTIONS)
// Inline where nothing is checked: the engine's walks make a handle per object and component.
inline detail::Anchor* detail::AnchorOf(const Object* object) noexcept {
  return ObjectLifetime::AnchorOf(object);
}
#endif
template <class T>
T* Ref<T>::cast(Object* object) noexcept {
  if constexpr (std::is_same_v<T, Object>)
    return object;
  else
    return static_cast<T*>(object);
}
}  // namespace alder

// Identity of the handle, not the engine's equality: a key whose object is destroyed keeps its
// hash and is still found and erased by the handle it was stored under.
template <class T>
struct std::hash<alder::Ref<T>> {
  std::size_t operator()(const alder::Ref<T>& r) const noexcept {
    return std::hash<const void*>{}(r.anchor());
  }
};
template <class T>
struct std::equal_to<alder::Ref<T>> {
  bool operator()(const alder::Ref<T>& a, const alder::Ref<T>& b) const noexcept {
    return a.anchor() == b.anchor();
  }
};
