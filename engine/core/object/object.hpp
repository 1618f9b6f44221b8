#pragma once
// The root of every engine object: scene objects, components, and assets such as textures,
// clips and text assets.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace alder {

namespace detail {
struct Anchor;
}
class TypeInfo;

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: same name, new instance id, no handles pointing at it.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const noexcept { return _name; }
  void set_name(std::string name) { _name = std::move(name); }

  // Unique among all objects created in this process run; never 0.
  int GetInstanceID() const noexcept { return _instanceId; }

  // False once the object has been destroyed (its handles then test false).
  bool IsAlive() const noexcept;

  // The registered type of this object's run-time class (see engine/core/reflection).
  const TypeInfo& GetType() const;

  // Text form: "name (TypeName)", as the engine prints objects.
  virtual std::string ToString() const;

 private:
  friend class ObjectLifetime;
  std::string _name;
  int _instanceId;
  detail::Anchor* _anchor;
};

// Internal: the engine's hook to end an object's life (turn its handles null).
class ObjectLifetime {
 public:
  static void MarkDestroyed(Object& object) noexcept;
  static detail::Anchor* AnchorOf(const Object* object) noexcept {
    return object ? object->_anchor : nullptr;
  }
  // Counts every object's end (destroyed or deleted): while it stays the same, no handle has
  // turned null, so code that tested many handles may trust raw pointers taken then.
  static std::uint64_t Deaths() noexcept { return _deaths.load(std::memory_order_relaxed); }

 private:
  friend class Object;
  // Atomic only because assets may end on a loading thread; the handles it speaks for are the
  // main thread's.
  static inline std::atomic<std::uint64_t> _deaths{0};
};

}  // namespace alder
