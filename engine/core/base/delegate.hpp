#pragma once
// Delegates and events: a Delegate is a callable plus an identity, so that an Event's `-=`
// removes what `+=` added, as the framework expects of managed delegates.
//
// Identity:
//  - a member function: (object, method). `Delegate(this, &Foo::OnHit)` built twice compares
//    equal; the same method on another object does not. The object is compared through the class
//    that declares the method, so a Derived* and a Base* to the same object give equal delegates.
//  - a free or static function: its address.
//  - a lambda or other function object: the Delegate it was first wrapped in. Copies of that
//    Delegate compare equal (they share one heap block, allocated once at wrapping); wrapping the
//    same lambda again gives a new identity, as a second managed lambda would.
// Member and function-pointer delegates never allocate.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

namespace detail {
template <class MemberPointer>
struct MemberPointerClass;
template <class T, class C>
struct MemberPointerClass<T C::*> {
  using type = C;
};

struct DelegateProbe {
  virtual void Method();
};
// Room for any member-function pointer (two words in the Itanium ABI, whatever the class).
inline constexpr std::size_t kMethodPointerSize = sizeof(&DelegateProbe::Method);

template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class R, class F, class... A>
R InvokeAs(F&& f, A&&... args) {
  if constexpr (std::is_void_v<R>)
    std::invoke(std::forward<F>(f), std::forward<A>(args)...);
  else
    return std::invoke(std::forward<F>(f), std::forward<A>(args)...);
}
}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Function = R (*)(Args...);

  Delegate() noexcept = default;
  Delegate(std::nullptr_t) noexcept {}

  // A free or static function; a null pointer gives an empty delegate.
  Delegate(Function function) noexcept {
    if (!function) return;
    _kind = Kind::Function;
    _function = function;
    _invoke = &CallFunction;
  }

  // A member function on an object (const methods too). Throws ArgumentException for a null
  // object, as the managed runtime does.
  template <class C, class Method>
  requires std::is_member_function_pointer_v<Method> &&
      std::is_base_of_v<typename detail::MemberPointerClass<Method>::type, std::remove_cv_t<C>> &&
      std::is_invocable_v<Method, C*, Args...>
      Delegate(C* object, Method method) {
    using Declaring = typename detail::MemberPointerClass<Method>::type;
    static_assert(sizeof(Method) <= detail::kMethodPointerSize,
                  "member-function pointer larger than expected");
    if (!object) throw ArgumentException("Delegate to an instance method cannot have null 'this'.");
    if (!method) return;
    _kind = Kind::Member;
    _member.self = const_cast<std::remove_cv_t<Declaring>*>(static_cast<const Declaring*>(object));
    _member.target = static_cast<const void*>(object);
    _member.anchor = nullptr;
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<C>>) {
      _member.anchor = detail::AnchorOf(static_cast<const Object*>(object));
      detail::Retain(_member.anchor);
    }
    std::memset(_member.method, 0, sizeof _member.method);
    std::memcpy(_member.method, &method, sizeof method);
    _invoke = &CallMember<Declaring, Method>;
  }

  // Any other callable (lambda, functor, std::function, a function of another signature).
  // Allocates once; the identity is this wrapping.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
           !std::is_same_v<std::decay_t<F>, Function> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
           std::is_invocable_v<std::decay_t<F>&, Args...> &&
           (std::is_void_v<R> ||
            std::is_convertible_v<std::invoke_result_t<std::decay_t<F>&, Args...>, R>))
      Delegate(F&& callable) {
    using Stored = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Stored> || detail::IsStdFunction<Stored>::value) {
      if (!callable) return;  // a null pointer or an empty std::function
    }
    _kind = Kind::Callable;
    _block = new Block<Stored>(std::forward<F>(callable));
    _invoke = &CallCallable<Stored>;
  }

  Delegate(const Delegate& other) noexcept { CopyFrom(other); }
  Delegate(Delegate&& other) noexcept {
    CopyFrom(other, /*retain=*/false);
    other.ResetToEmpty();
  }
  Delegate& operator=(const Delegate& other) noexcept {
    if (this != &other) {
      if (other._kind == Kind::Callable) other._block->refs.fetch_add(1, std::memory_order_relaxed);
      if (other._kind == Kind::Member) detail::Retain(other._member.anchor);
      Release();
      CopyFrom(other, /*retain=*/false);
    }
    return *this;
  }
  Delegate& operator=(Delegate&& other) noexcept {
    if (this != &other) {
      Release();
      CopyFrom(other, /*retain=*/false);
      other.ResetToEmpty();
    }
    return *this;
  }
  Delegate& operator=(std::nullptr_t) noexcept {
    Release();
    ResetToEmpty();
    return *this;
  }
  ~Delegate() { Release(); }

  explicit operator bool() const noexcept { return _kind != Kind::Empty; }

  // Throws NullReferenceException when empty.
  R operator()(Args... args) const { return _invoke(*this, std::forward<Args>(args)...); }
  R Invoke(Args... args) const { return _invoke(*this, std::forward<Args>(args)...); }

  // The object a member delegate calls into, as the pointer it was built from; nullptr for free
  // functions and lambdas. Lets a caller skip a callback whose object it knows is gone.
  const void* Target() const noexcept { return _kind == Kind::Member ? _member.target : nullptr; }
  // For a member delegate on an engine object: that object while it lives, nullptr once it is
  // destroyed (the delegate holds a handle, never a dangling pointer). nullptr otherwise.
  Object* TargetObject() const noexcept {
    return _kind == Kind::Member && _member.anchor ? _member.anchor->object : nullptr;
  }
  // A member delegate whose engine object has been destroyed: callers that must not call into
  // dead components (guarded result callbacks) skip it.
  bool TargetDestroyed() const noexcept {
    return _kind == Kind::Member && _member.anchor && !_member.anchor->object;
  }

  bool operator==(const Delegate& other) const noexcept {
    if (_kind != other._kind) return false;
    switch (_kind) {
      case Kind::Empty:
        return true;
      case Kind::Function:
        return _function == other._function;
      case Kind::Member:
        return _invoke == other._invoke && _member.self == other._member.self &&
               std::memcmp(_member.method, other._member.method, sizeof _member.method) == 0;
      case Kind::Callable:
        return _block == other._block;
    }
    return false;
  }
  bool operator==(std::nullptr_t) const noexcept { return _kind == Kind::Empty; }

  std::size_t Hash() const noexcept {
    switch (_kind) {
      case Kind::Empty:
        return 0;
      case Kind::Function:
        return std::hash<const void*>{}(reinterpret_cast<const void*>(_function));
      case Kind::Member: {
        std::size_t h = std::hash<const void*>{}(_member.self);
        for (std::size_t i = 0; i < sizeof _member.method; ++i) h = h * 131 + _member.method[i];
        return h;
      }
      case Kind::Callable:
        return std::hash<const void*>{}(_block);
    }
    return 0;
  }

 private:
  enum class Kind : unsigned char { Empty, Function, Member, Callable };
  using Invoker = R (*)(const Delegate&, Args&&...);

  struct MemberCall {
    void* self;          // the object, as the class that declares the method
    const void* target;  // the object, as passed in
    // The engine object's handle state when the target is one (counted: main-thread copies).
    detail::Anchor* anchor;
    alignas(void*) unsigned char method[detail::kMethodPointerSize];
  };
  struct BlockBase {
    std::atomic<std::size_t> refs{1};
    virtual ~BlockBase() = default;
  };
  template <class F>
  struct Block final : BlockBase {
    template <class G>
    explicit Block(G&& g) : fn(std::forward<G>(g)) {}
    F fn;
  };

  static R CallEmpty(const Delegate&, Args&&...) { throw NullReferenceException(); }
  static R CallFunction(const Delegate& d, Args&&... args) {
    return detail::InvokeAs<R>(d._function, std::forward<Args>(args)...);
  }
  template <class Declaring, class Method>
  static R CallMember(const Delegate& d, Args&&... args) {
    Method method;
    std::memcpy(&method, d._member.method, sizeof method);
    return detail::InvokeAs<R>(method, static_cast<Declaring*>(d._member.self),
                               std::forward<Args>(args)...);
  }
  template <class F>
  static R CallCallable(const Delegate& d, Args&&... args) {
    return detail::InvokeAs<R>(static_cast<Block<F>*>(d._block)->fn, std::forward<Args>(args)...);
  }

  void CopyFrom(const Delegate& other, bool retain = true) noexcept {
    _kind = other._kind;
    _invoke = other._invoke;
    switch (_kind) {
      case Kind::Empty:
        break;
      case Kind::Function:
        _function = other._function;
        break;
      case Kind::Member:
        _member = other._member;
        if (retain) detail::Retain(_member.anchor);
        break;
      case Kind::Callable:
        _block = other._block;
        if (retain) _block->refs.fetch_add(1, std::memory_order_relaxed);
        break;
    }
  }
  void Release() noexcept {
    if (_kind == Kind::Member) detail::Release(_member.anchor);
    if (_kind == Kind::Callable && _block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete _block;
  }
  void ResetToEmpty() noexcept {
    _kind = Kind::Empty;
    _invoke = &CallEmpty;
  }

  union {
    Function _function = nullptr;
    MemberCall _member;
    BlockBase* _block;
  };
  Invoker _invoke = &CallEmpty;
  Kind _kind = Kind::Empty;
};

template <class C, class R, class... A>
Delegate(C*, R (C::*)(A...)) -> Delegate<R(A...)>;
template <class C, class R, class... A>
Delegate(C*, R (C::*)(A...) const) -> Delegate<R(A...)>;
template <class C, class R, class... A>
Delegate(const C*, R (C::*)(A...) const) -> Delegate<R(A...)>;
template <class R, class... A>
Delegate(R (*)(A...)) -> Delegate<R(A...)>;

template <class... Args>
using Action = Delegate<void(Args...)>;
template <class R, class... Args>
using Func = Delegate<R(Args...)>;

// A multicast list of void delegates, the managed `event`.
//
// Invocation works on a snapshot: the handlers present when Invoke started are the ones called,
// in the order they were added, whatever the handlers add or remove meanwhile (a handler removed
// during the call is still called this time; one added is called from the next Invoke on). The
// snapshot costs nothing: the list is shared copy-on-write, Invoke only holds a count on it, and
// only a change made while an invocation is running copies it. The event itself may even be
// destroyed by a handler; the running invocation keeps its list alive.
//
// Invoke may run on several threads at once; changing the list must not race with anything.
template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;

  Event() noexcept = default;
  // A copy shares the list until either side changes it.
  Event(const Event& other) noexcept : _list(other._list) { Retain(_list); }
  Event(Event&& other) noexcept : _list(std::exchange(other._list, nullptr)) {}
  Event& operator=(const Event& other) noexcept {
    Retain(other._list);
    Release(_list);
    _list = other._list;
    return *this;
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Release(_list);
      _list = std::exchange(other._list, nullptr);
    }
    return *this;
  }
  Event& operator=(std::nullptr_t) noexcept {
    Clear();
    return *this;
  }
  ~Event() { Release(_list); }

  // Adding an empty delegate does nothing, as adding null does.
  Event& operator+=(Handler handler) {
    if (handler) Writable().push_back(std::move(handler));
    return *this;
  }

  // Removes the last occurrence equal to `handler`; nothing when there is none.
  Event& operator-=(const Handler& handler) {
    if (!handler || !_list) return *this;
    const auto& items = _list->items;
    for (std::size_t i = items.size(); i-- > 0;) {
      if (items[i] == handler) {
        auto& writable = Writable();
        writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    return *this;
  }

  void Invoke(Args... args) const {
    List* list = _list;
    if (!list) return;
    Retain(list);
    struct Hold {
      List* list;
      ~Hold() { Release(list); }
    } hold{list};
    for (const Handler& handler : list->items) handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  void Clear() noexcept {
    if (!_list) return;
    if (_list->refs.load(std::memory_order_acquire) == 1) {
      _list->items.clear();  // keeps the capacity for the next handlers
    } else {
      Release(_list);
      _list = nullptr;
    }
  }

  int Count() const noexcept { return _list ? static_cast<int>(_list->items.size()) : 0; }
  bool empty() const noexcept { return Count() == 0; }
  bool Contains(const Handler& handler) const noexcept {
    if (!_list) return false;
    for (const Handler& h : _list->items)
      if (h == handler) return true;
    return false;
  }
  // A copy of the handlers, in invocation order.
  std::vector<Handler> GetInvocationList() const {
    return _list ? _list->items : std::vector<Handler>{};
  }

 private:
  struct List {
    std::vector<Handler> items;
    std::atomic<int> refs{1};
  };
  static void Retain(List* list) noexcept {
    if (list) list->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(List* list) noexcept {
    if (list && list->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete list;
  }
  // The list, made this event's own first if an invocation (or a copy) still reads it.
  std::vector<Handler>& Writable() {
    if (!_list) {
      _list = new List;
    } else if (_list->refs.load(std::memory_order_acquire) != 1) {
      List* own = new List;
      own->items = _list->items;
      Release(_list);
      _list = own;
    }
    return _list->items;
  }

  List* _list = nullptr;
};

}  // namespace alder

template <class Signature>
struct std::hash<alder::Delegate<Signature>> {
  std::size_t operator()(const alder::Delegate<Signature>& d) const noexcept { return d.Hash(); }
};
