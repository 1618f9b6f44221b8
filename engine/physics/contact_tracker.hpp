#pragma once
// The library's own: turns Box2D's per-shape contact begin/end reports into per-collider-pair
// events (a capsule or a tilemap is several shapes, but one Enter). Box2D reports from inside
// its step and from shape removal; nothing here runs user code, it only records, and
// PhysicsCallbacks delivers the events after the step. Tables keep their capacity, so a steady
// state records without allocating.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/object/ref.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"

namespace alder::detail {

enum class ContactEventKind : std::uint8_t { Enter, Stay, Exit };

struct ContactEvent {
  ContactEventKind kind;
  bool trigger;
  Ref<Collider2D> a;
  Ref<Collider2D> b;
  Vector2 relativeVelocity;  // b's velocity less a's
  int pointCount = 0;
  ContactPoint2D points[2];  // normals point from a toward b
  // An Exit whose Enter is still in this delivery's list: the Enter's index, so the Exit goes
  // only to the sides that heard the Enter.
  std::uint32_t enterIndex = kNoEvent;
  std::uint8_t heard = 0;  // set on an Enter as it is delivered: bit 0 side a, bit 1 side b
  static constexpr std::uint32_t kNoEvent = 0xffffffffu;
};

class ContactTracker final : public b2ContactListener {
 public:
  ContactTracker();
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  void BeginStep() noexcept { ++_step; }
  // Appends a Stay for every pair touching since before this step with a body awake.
  void CollectStays();
  std::vector<ContactEvent>& events() noexcept { return _events; }
  // After a delivery: the list empties and the indices pairs keep into it lapse.
  void ClearEvents() noexcept {
    _events.clear();
    ++_round;
  }
  std::size_t pairCount() const noexcept { return _pairs.size(); }

 private:
  struct Pair {
    std::uint64_t key;
    Ref<Collider2D> a;  // lower serial
    Ref<Collider2D> b;
    b2Contact* contact;  // a touching shape contact of the pair (null: look one up)
    int touching;
    std::uint64_t enteredStep;
    std::uint64_t enterRound;  // the event list its Enter went into
    std::uint32_t enterEvent;  // the Enter's index there
    bool trigger;
  };
  static std::uint64_t KeyOf(const Collider2D& a, const Collider2D& b) noexcept;
  std::size_t Find(std::uint64_t key) const noexcept;  // slot in _table
  void Insert(std::uint64_t key, std::uint32_t index);
  void Erase(std::uint64_t key);
  void Grow();
  void Describe(ContactEvent& event, b2Contact* contact, bool flip) const;
  b2Contact* FindTouching(const Pair& pair) const;

  std::vector<Pair> _pairs;
  // Open addressing over _pairs indices: key 0 is empty (serials start at 1).
  struct Slot {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Slot> _table;
  std::vector<ContactEvent> _events;
  std::uint64_t _step = 0;
  std::uint64_t _round = 0;
};

}  // namespace alder::detail
