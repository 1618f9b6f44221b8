/*
 * Answers overlap and ray queries against the Box2D world. A query first becomes a QueryFilter,
 * which turns fixtures into acceptable colliders or null. Overlaps then run OverlapQuery, where
 * Box2D's bounding-box search proposes fixtures and an exact shape test decides. Rays go through
 * Cast, which leaves its hits in the world's shared rayScratch and returns the length needed to
 * turn fractions into distances. The next cast overwrites that list, so each ray query copies its
 * hits out before returning.
 */
#include "engine/physics/physics2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene/scene_object.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace alder {
namespace {

using detail::ColliderOf;
using detail::PhysicsWorld;

struct QueryFilter {
  bool triggers;
  int mask;

  // Null means the query carries on as if the fixture were absent. The layer is read live from the
  // scene object, so a layer change counts at once, before the next step refilters contacts.
  Collider2D* Accept(const b2Fixture* f) const {
    Collider2D* c = ColliderOf(f);
    if (!c || (f->IsSensor() && !triggers)) return nullptr;
    const int layer = c->sceneObject()->layer();
    // The range test must come first, as shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. With mask ~(1 << 2), layer 2 yields bit 0 and is refused, while layer 3
    // yields 1 and passes.
    if (layer < 0 || layer >= 32 || ((static_cast<std::uint32_t>(mask) >> layer) & 1u) == 0)
      return nullptr;
    return c;
  }
};

QueryFilter MaskFilter(int layerMask) {
  return {PhysicsWorld::Get().queriesHitTriggers, layerMask};
}
// Takes the trigger choice from the filter and ignores the world's queriesHitTriggers. Without a
// layer mask, -1 sets all 32 bits, so every valid layer passes.
QueryFilter ContactFilter(const ContactFilter2D& filter) {
  return {filter.useTriggers, filter.useLayerMask ? filter.layerMask : -1};
}

// The colliders whose shapes touch a query shape (or contain a point), each once, into a span
// or a growing list.
class OverlapQuery final : public b2QueryCallback {
 public:
  // When `all` is given it receives the results and `out` is ignored.
  OverlapQuery(QueryFilter filter, std::span<Collider2D*> out, std::vector<Collider2D*>* all)
      : _filter(filter), _out(out), _all(all) {}

  // Keeps the address of `shape`, which must live until Run returns; the search finishes within
  // that call.
  int Shape(const b2Shape& shape, const b2Transform& xf) {
    _shape = &shape;
    _xf = xf;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    return Run(box);
  }
  int Point(b2Vec2 point) {
    _shape = nullptr;
    _point = point;
    b2AABB box;
    // The slop only widens the search for candidates; TestPoint still decides on the exact point.
    box.lowerBound = point - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = point + b2Vec2(b2_linearSlop, b2_linearSlop);
    return Run(box);
  }

  // Returning true asks Box2D for the next fixture, false ends the search. Checking Holds first
  // lists a collider with several fixtures once and spares it further shape tests.
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = _filter.Accept(f);
    if (!c || Holds(c)) return true;
    const bool touches =
        _shape ? b2TestOverlap(_shape, 0, f->GetShape(), 0, _xf, f->GetBody()->GetTransform())
               : f->TestPoint(_point);
    if (!touches) return true;
    if (_all) {
      _all->push_back(c);
      return true;
    }
    _out[_count++] = c;
    // A full span stops the search. What it holds is then whatever Box2D proposed first, not the
    // nearest colliders.
    return _count < _out.size();
  }

 private:
  int Run(const b2AABB& box) {
    _count = 0;
    // An empty span must not reach the search, because ReportFixture writes an entry before it
    // compares the count with the size.
    if (_all || !_out.empty()) PhysicsWorld::Get().world().QueryAABB(this, box);
    return static_cast<int>(_all ? _all->size() : _count);
  }
  // Looks at the first _count entries of the span, since those after them are still the caller's
  // old contents.
  bool Holds(const Collider2D* c) const {
    if (_all) return std::find(_all->begin(), _all->end(), c) != _all->end();
    return std::find(_out.begin(), _out.begin() + static_cast<std::ptrdiff_t>(_count), c) !=
           _out.begin() + static_cast<std::ptrdiff_t>(_count);
  }

  QueryFilter _filter;
  std::span<Collider2D*> _out;
  std::vector<Collider2D*>* _all;
  std::size_t _count = 0;
  const b2Shape* _shape = nullptr;
  b2Transform _xf;
  b2Vec2 _point;
};

b2Transform At(Vector2 point, float radians = 0.0f) {
  return b2Transform(b2Vec2(point.x, point.y), b2Rot(radians));
}

int Circle(Vector2 point, float radius, QueryFilter filter, std::span<Collider2D*> out,
           std::vector<Collider2D*>* all = nullptr) {
  // Written as a negation so that NaN is refused along with negative radii. A radius of 0 goes on
  // as a circle of 1e-6.
  if (!(radius >= 0.0f)) return 0;
  b2CircleShape circle;
  circle.m_radius = std::max(radius, 1e-6f);
  return OverlapQuery(filter, out, all).Shape(circle, At(point));
}

int Box(Vector2 point, Vector2 size, float angle, QueryFilter filter, std::span<Collider2D*> out) {
  // SetAsBox takes half extents, and the sign of a size is dropped: (-2, 4) gives 1 and 2. A zero
  // or NaN side finds nothing.
  const float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
  if (!(hx > 0.0f && hy > 0.0f)) return 0;
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  return OverlapQuery(filter, out, nullptr).Shape(box, At(point, angle * Mathf::Deg2Rad));
}

// Every collider a ray meets, with its nearest hit, into the world's scratch list.
class RayQuery final : public b2RayCastCallback {
 public:
  RayQuery(QueryFilter filter, bool nearestOnly, std::vector<PhysicsWorld::RayCandidate>& out)
      : _filter(filter), _nearestOnly(nearestOnly), _out(out) {}

  // The return value steers Box2D: -1 skips the fixture, the hit's fraction shortens the ray to
  // it, and 1 keeps the full length. After a hit at 0.4, a nearest-only cast need not look beyond
  // 0.4.
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    Collider2D* c = _filter.Accept(f);
    if (!c) return -1.0f;  // as if the shape were not there
    Keep({c, fraction, point, normal});
    return _nearestOnly ? fraction : 1.0f;
  }

  // Nearest-only mode holds at most one hit. Otherwise there is one per collider: fixtures of the
  // same collider hit at 0.5 and 0.2 leave a single entry at 0.2. On equal fractions the earlier
  // entry stays.
  void Keep(const PhysicsWorld::RayCandidate& hit) {
    if (_nearestOnly) {
      if (_out.empty())
        _out.push_back(hit);
      else if (hit.fraction < _out.front().fraction)
        _out.front() = hit;
      return;
    }
    for (auto& seen : _out) {
      if (seen.collider != hit.collider) continue;
      if (hit.fraction < seen.fraction) seen = hit;
      return;
    }
    _out.push_back(hit);
  }

 private:
  QueryFilter _filter;
  bool _nearestOnly;
  std::vector<PhysicsWorld::RayCandidate>& _out;
};

// Rays that start inside a shape: Box2D's cast passes through them, the engine reports them.
class StartInside final : public b2QueryCallback {
 public:
  StartInside(QueryFilter filter, b2Vec2 origin, b2Vec2 back, RayQuery& sink)
      : _filter(filter), _origin(origin), _back(back), _sink(sink) {}
  // Continues after a match so that overlapping colliders around the origin are each offered to
  // the sink.
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = _filter.Accept(f);
    if (c && f->TestPoint(_origin)) _sink.Keep({c, 0.0f, _origin, _back});
    return true;
  }

 private:
  QueryFilter _filter;
  b2Vec2 _origin, _back;
  RayQuery& _sink;
};

// Fills the world's scratch list with the hits, nearest first; returns the cast's length.
float Cast(Vector2 origin, Vector2 direction, float distance, QueryFilter filter,
           bool nearestOnly) {
  PhysicsWorld& world = PhysicsWorld::Get();
  auto& hits = world.rayScratch;
  // Cleared before the early return below, so a refused cast leaves no hits of an earlier one for
  // the callers to read.
  hits.clear();
  const Vector2 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(distance >= 0.0f)) return 0.0f;
  // Fractions are relative to this clamped length, not to the distance asked for; an infinite
  // distance becomes kMaxRayDistance.
  const float length = std::min(distance, Physics2D::kMaxRayDistance);
  const b2Vec2 p1(origin.x, origin.y);
  RayQuery ray(filter, nearestOnly, hits);
  if (world.queriesStartInColliders) {
    StartInside inside(filter, p1, b2Vec2(-dir.x, -dir.y), ray);
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p1 + b2Vec2(b2_linearSlop, b2_linearSlop);
    world.world().QueryAABB(&inside, box);
    // Nothing can beat a hit at fraction 0, so the cast itself is skipped.
    if (nearestOnly && !hits.empty()) return length;
  }
  // Box2D asserts on a ray of no length. A distance of 0 can therefore report just the colliders
  // around the origin.
  if (length > 0.0f) world.world().RayCast(&ray, p1, p1 + length * b2Vec2(dir.x, dir.y));
  if (!nearestOnly) {
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
      // Several colliders around the origin all have fraction 0; the instance ID gives such ties a
      // repeatable order.
      if (a.fraction != b.fraction) return a.fraction < b.fraction;
      return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
  }
  return length;
}

// `length` must be the value returned by the Cast that produced the hit: fraction 0.25 of length
// 10 is a distance of 2.5.
RaycastHit2D HitOf(const PhysicsWorld::RayCandidate& c, float length) {
  RaycastHit2D hit;
  hit.collider = c.collider;
  hit.point = {c.point.x, c.point.y};
  hit.centroid = hit.point;
  hit.normal = {c.normal.x, c.normal.y};
  hit.fraction = c.fraction;
  hit.distance = c.fraction * length;
  return hit;
}

// Relies on Cast having sorted the list, so cutting it short keeps the nearest: 12 hits into 8
// places gives the first 8 and returns 8. Places beyond the count are left untouched.
int CopyHits(float length, std::span<RaycastHit2D> results) {
  const auto& hits = PhysicsWorld::Get().rayScratch;
  const std::size_t n = std::min(hits.size(), results.size());
  for (std::size_t i = 0; i < n; ++i) results[i] = HitOf(hits[i], length);
  return static_cast<int>(n);
}

}  // namespace

Vector2 Physics2D::gravity() {
  const b2Vec2 g = PhysicsWorld::Get().world().GetGravity();
  return {g.x, g.y};
}
void Physics2D::set_gravity(Vector2 value) {
  // Lasts until the world is reset; the next world takes its gravity from the project settings.
  PhysicsWorld::Get().world().SetGravity(b2Vec2(value.x, value.y));
}
bool Physics2D::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics2D::set_queriesHitTriggers(bool value) {
  PhysicsWorld::Get().queriesHitTriggers = value;
}
bool Physics2D::queriesStartInColliders() { return PhysicsWorld::Get().queriesStartInColliders; }
void Physics2D::set_queriesStartInColliders(bool value) {
  PhysicsWorld::Get().queriesStartInColliders = value;
}
int Physics2D::velocityIterations() { return PhysicsWorld::Get().velocityIterations; }
int Physics2D::positionIterations() { return PhysicsWorld::Get().positionIterations; }

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  Collider2D* found = nullptr;
  // The one-element span ends the search at the first collider that touches, which need not be the
  // closest. With no match `found` stays null.
  Circle(point, radius, MaskFilter(layerMask), {&found, 1});
  return found;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
  std::vector<Collider2D*> all;
  Circle(point, radius, MaskFilter(layerMask), {}, &all);
  return all;
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                     int layerMask) {
  return Circle(point, radius, MaskFilter(layerMask), results);
}

int Physics2D::OverlapCircle(Vector2 point, float radius, const ContactFilter2D& filter,
                             std::span<Collider2D*> results) {
  return Circle(point, radius, ContactFilter(filter), results);
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask) {
  Collider2D* found = nullptr;
  Box(point, size, angle, MaskFilter(layerMask), {&found, 1});
  return found;
}

int Physics2D::OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle,
                                  std::span<Collider2D*> results, int layerMask) {
  return Box(point, size, angle, MaskFilter(layerMask), results);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  Collider2D* found = nullptr;
  OverlapQuery(MaskFilter(layerMask), {&found, 1}, nullptr).Point(b2Vec2(point.x, point.y));
  return found;
}

int Physics2D::OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results, int layerMask) {
  return OverlapQuery(MaskFilter(layerMask), results, nullptr).Point(b2Vec2(point.x, point.y));
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  const float length = Cast(origin, direction, distance, MaskFilter(layerMask), true);
  const auto& hits = PhysicsWorld::Get().rayScratch;
  return hits.empty() ? RaycastHit2D{} : HitOf(hits.front(), length);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
  const float length = Cast(origin, direction, distance, MaskFilter(layerMask), false);
  // Sized to the hit count, so CopyHits has room for all of them.
  std::vector<RaycastHit2D> all(PhysicsWorld::Get().rayScratch.size());
  CopyHits(length, all);
  return all;
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance, int layerMask) {
  // Collects every hit even for a small span, since which ones are nearest is known only after
  // sorting.
  const float length = Cast(origin, direction, distance, MaskFilter(layerMask), false);
  return CopyHits(length, results);
}

int Physics2D::Raycast(Vector2 origin, Vector2 direction, const ContactFilter2D& filter,
                       std::span<RaycastHit2D> results, float distance) {
  const float length = Cast(origin, direction, distance, ContactFilter(filter), false);
  return CopyHits(length, results);
}

}  // namespace alder
