/*
 * Runs the two ends of an object's life: construction assigns an id and an anchor, and destruction
 * clears the anchor's pointer so that handles test false.
 */
#include "engine/core/object/object.hpp"

#include <atomic>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

namespace detail {
#if defined(ALDER_ASSERTIONS)
// Every handle starts here; its count is not atomic (ref.hpp), so this is where a handle made on
// another thread is caught.
Anchor* AnchorOf(const Object* object) noexcept {
  ALDER_ASSERT_MAIN_THREAD();
  return ObjectLifetime::AnchorOf(object);
}
#endif

void ThrowNullReference() { throw NullReferenceException(); }
}  // namespace detail

Object::Object() : Object(std::string{}) {}

// The anchor starts with a count of 1, the object's own share, so handles that come and go cannot
// free it while the object exists.
Object::Object(std::string name)
    : _name(std::move(name)),
      _instanceId(g_nextInstanceId.fetch_add(1)),
      _anchor(new detail::Anchor{this, 1}) {
  ALDER_ASSERT(_instanceId != 0, "instance ids are never 0");
}

Object::Object(const Object& other) : Object(other._name) {}

Object::~Object() {
  ObjectLifetime::_deaths.fetch_add(1, std::memory_order_relaxed);
  // Must come before Release, which deletes the anchor when no handle is left.
  _anchor->object = nullptr;
  detail::Release(_anchor);
}

bool Object::IsAlive() const noexcept { return _anchor->object != nullptr; }

const TypeInfo& Object::GetType() const { return TypeRegistry::Of(*this); }

std::string Object::ToString() const { return _name + " (" + GetType().Name() + ")"; }

// Ends the object for its handles while its memory stays. The object's share of the anchor is kept
// for the destructor, which raises the death count again.
void ObjectLifetime::MarkDestroyed(Object& object) noexcept {
  _deaths.fetch_add(1, std::memory_order_relaxed);
  object._anchor->object = nullptr;
}

}  // namespace alder
