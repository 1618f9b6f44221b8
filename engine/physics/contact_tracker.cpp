/*
 * Folds Box2D's reports about single shapes into Enter, Stay and Exit events about collider pairs.
 * BeginContact and EndContact look the pair up by a key made from both serials, in a hash table of
 * indices into _pairs, and count its touching shapes: the first records an Enter, the loss of the
 * last an Exit. CollectStays adds the Stays and relies on BeginStep having advanced _step before
 * the step. Events gather in _events until ClearEvents.
 */
#include "engine/physics/contact_tracker.hpp"

#include <algorithm>

#include "engine/physics/physics_world.hpp"

namespace alder::detail {
namespace {

constexpr std::uint64_t kEmpty = 0;

// Takes the product's upper half, where both serials have mixed. The mask needs a power-of-two
// table, which 1024 slots and doubling maintain.
std::size_t HashOf(std::uint64_t key, std::size_t mask) noexcept {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

Vector2 VelocityOf(const b2Body* body) noexcept {
  const b2Vec2 v = body->GetLinearVelocity();
  return {v.x, v.y};
}

}  // namespace

ContactTracker::ContactTracker() {
  _pairs.reserve(256);
  _table.assign(1024, Slot{kEmpty, 0});
  _events.reserve(256);
}

std::uint64_t ContactTracker::KeyOf(const Collider2D& a, const Collider2D& b) noexcept {
  const std::uint64_t lo = std::min(a._serial, b._serial);
  const std::uint64_t hi = std::max(a._serial, b._serial);
  // Serials 7 and 3, in either order, give (3 << 32) | 7.
  return (lo << 32) | hi;
}

// Returns the key's slot, or the empty slot where it would go. The probe ends because Insert keeps
// some slots empty.
std::size_t ContactTracker::Find(std::uint64_t key) const noexcept {
  const std::size_t mask = _table.size() - 1;
  std::size_t i = HashOf(key, mask);
  while (_table[i].key != kEmpty && _table[i].key != key) i = (i + 1) & mask;
  return i;
}

void ContactTracker::Insert(std::uint64_t key, std::uint32_t index) {
  // The pair is already in _pairs here, so with 1024 slots the 512th pair makes the table grow:
  // (512 + 1) * 2 = 1026.
  if ((_pairs.size() + 1) * 2 > _table.size()) Grow();
  const std::size_t slot = Find(key);
  _table[slot] = {key, index};
}

void ContactTracker::Grow() {
  std::vector<Slot> old(_table.size() * 2, Slot{kEmpty, 0});
  old.swap(_table);
  // The mask has changed, so each entry is probed for again rather than copied across.
  for (const Slot& s : old)
    if (s.key != kEmpty) _table[Find(s.key)] = s;
}

void ContactTracker::Erase(std::uint64_t key) {
  // Backward-shift deletion keeps every probe chain unbroken without tombstones.
  const std::size_t mask = _table.size() - 1;
  std::size_t hole = Find(key);
  if (_table[hole].key == kEmpty) return;
  std::size_t i = hole;
  for (;;) {
    i = (i + 1) & mask;
    if (_table[i].key == kEmpty) break;
    const std::size_t home = HashOf(_table[i].key, mask);
    // Move the entry back unless its home lies cyclically within (hole, i].
    const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    // With hole 5 and i 7, an entry whose home is 6 stays. One whose home is 4 moves to 5, or a
    // probe from 4 would stop at the gap.
    if (stays) continue;
    _table[hole] = _table[i];
    hole = i;
  }
  _table[hole] = {kEmpty, 0};
}

// flip means that fixture A belongs to the pair's b. Box2D's normal points from A to B, so
// velocity and normal are both reversed to run from a to b.
void ContactTracker::Describe(ContactEvent& event, b2Contact* contact, bool flip) const {
  const b2Body* bodyA = contact->GetFixtureA()->GetBody();
  const b2Body* bodyB = contact->GetFixtureB()->GetBody();
  event.relativeVelocity =
      flip ? VelocityOf(bodyA) - VelocityOf(bodyB) : VelocityOf(bodyB) - VelocityOf(bodyA);
  const b2Manifold* manifold = contact->GetManifold();
  event.pointCount = std::min(manifold->pointCount, 2);
  // Box2D gives sensor contacts no manifold points, so trigger events carry only the velocity.
  if (event.pointCount == 0) return;
  b2WorldManifold world;
  contact->GetWorldManifold(&world);
  const float sign = flip ? -1.0f : 1.0f;
  for (int i = 0; i < event.pointCount; ++i) {
    ContactPoint2D& p = event.points[i];
    p.point = {world.points[i].x, world.points[i].y};
    p.normal = {world.normal.x * sign, world.normal.y * sign};
    p.separation = world.separations[i];
    // Both impulses are still zero on an Enter, because Box2D reports the begin before it solves
    // the contact.
    p.normalImpulse = manifold->points[i].normalImpulse;
    p.tangentImpulse = manifold->points[i].tangentImpulse;
  }
}

void ContactTracker::BeginContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  const std::uint64_t key = KeyOf(*ca, *cb);
  const Slot& slot = _table[Find(key)];
  if (slot.key != kEmpty) {
    Pair& pair = _pairs[slot.index];
    ++pair.touching;
    // The remembered contact may have ended while other shapes still touched; this one takes its
    // place.
    if (!pair.contact) pair.contact = contact;
    return;
  }
  const bool flip = ca->_serial > cb->_serial;
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  Collider2D* a = flip ? cb : ca;
  Collider2D* b = flip ? ca : cb;
  // Must come before the event is appended: _events.size() is then the index the Enter will get.
  _pairs.push_back({key, Ref<Collider2D>(a), Ref<Collider2D>(b), contact, 1, _step, _round,
                    static_cast<std::uint32_t>(_events.size()), trigger});
  Insert(key, static_cast<std::uint32_t>(_pairs.size() - 1));
  ContactEvent& event = _events.emplace_back();
  event.kind = ContactEventKind::Enter;
  event.trigger = trigger;
  event.a = a;
  event.b = b;
  Describe(event, contact, flip);
}

void ContactTracker::EndContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  const std::uint64_t key = KeyOf(*ca, *cb);
  // A copy, not a reference: Erase shifts table entries, and the index is needed afterwards.
  const Slot slot = _table[Find(key)];
  if (slot.key == kEmpty) return;
  Pair& pair = _pairs[slot.index];
  if (pair.contact == contact) pair.contact = nullptr;
  // A capsule touching with two of its shapes goes from 2 to 1 here and records nothing yet.
  if (--pair.touching > 0) return;
  ContactEvent& event = _events.emplace_back();
  event.kind = ContactEventKind::Exit;
  event.trigger = pair.trigger;
  event.a = pair.a;
  event.b = pair.b;
  // Once ClearEvents has advanced _round, the stored index no longer refers to this list.
  event.enterIndex = pair.enterRound == _round ? pair.enterEvent : ContactEvent::kNoEvent;
  const bool flip = ca != pair.a.get();
  const b2Body* bodyA = contact->GetFixtureA()->GetBody();
  const b2Body* bodyB = contact->GetFixtureB()->GetBody();
  event.relativeVelocity =
      flip ? VelocityOf(bodyA) - VelocityOf(bodyB) : VelocityOf(bodyB) - VelocityOf(bodyA);
  event.pointCount = 0;
  // Swap-remove, then point the moved pair's table entry at its new place.
  Erase(key);
  const std::uint32_t index = slot.index;
  // Of five pairs, removing index 1 moves pair 4 into its place; removing index 4 only pops.
  if (index + 1 != _pairs.size()) {
    _pairs[index] = std::move(_pairs.back());
    _table[Find(_pairs[index].key)].index = index;
  }
  _pairs.pop_back();
}

b2Contact* ContactTracker::FindTouching(const Pair& pair) const {
  Collider2D* a = pair.a.get();
  Collider2D* b = pair.b.get();
  if (!a || !b || !a->_body) return nullptr;
  for (b2ContactEdge* edge = a->_body->GetContactList(); edge; edge = edge->next) {
    b2Contact* c = edge->contact;
    if (!c->IsTouching()) continue;
    const Collider2D* x = ColliderOf(c->GetFixtureA());
    const Collider2D* y = ColliderOf(c->GetFixtureB());
    // The body's list also holds contacts of its other colliders, so both sides are compared, in
    // either order.
    if ((x == a && y == b) || (x == b && y == a)) return c;
  }
  return nullptr;
}

void ContactTracker::CollectStays() {
  for (Pair& pair : _pairs) {
    // A pair that entered during this step already has its Enter and gets no Stay as well.
    if (pair.touching <= 0 || pair.enteredStep == _step) continue;
    if (!pair.contact) pair.contact = FindTouching(pair);
    b2Contact* contact = pair.contact;
    if (!contact) continue;
    const b2Body* bodyA = contact->GetFixtureA()->GetBody();
    const b2Body* bodyB = contact->GetFixtureB()->GetBody();
    // Resting bodies that have gone to sleep report nothing, as the engine does.
    if (!bodyA->IsAwake() && !bodyB->IsAwake()) continue;
    ContactEvent& event = _events.emplace_back();
    event.kind = ContactEventKind::Stay;
    event.trigger = pair.trigger;
    event.a = pair.a;
    event.b = pair.b;
    Describe(event, contact, ColliderOf(contact->GetFixtureA()) != pair.a.get());
  }
}

}  // namespace alder::detail
