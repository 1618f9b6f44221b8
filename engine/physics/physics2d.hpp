#pragma once
// The 2D physics world's settings and queries. Settings start from ProjectSettings::Current()
// (read again after each engine reset) and may be changed at run time. Queries see the world as
// the last step (or the last change) left it; the NonAlloc and filtered forms fill the caller's
// array and allocate nothing. Main thread only.
#include <span>
#include <vector>

#include "engine/core/math/vector2.hpp"
#include "engine/physics/contact_filter2d.hpp"
#include "engine/physics/raycast_hit2d.hpp"

namespace alder {

class Collider2D;

class Physics2D {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = -1;

  static Vector2 gravity();
  static void set_gravity(Vector2 value);
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool value);
  // Whether a ray that starts inside a collider hits it (at fraction 0).
  static bool queriesStartInColliders();
  static void set_queriesStartInColliders(bool value);
  static int velocityIterations();
  static int positionIterations();

  // The colliders (one each) whose shapes overlap the circle.
  static Collider2D* OverlapCircle(Vector2 point, float radius,
                                   int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                   int layerMask = DefaultRaycastLayers);
  static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                   int layerMask = DefaultRaycastLayers);
  static int OverlapCircle(Vector2 point, float radius, const ContactFilter2D& filter,
                           std::span<Collider2D*> results);
  // A box of `size` turned by `angle` degrees around its centre.
  static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle,
                                int layerMask = DefaultRaycastLayers);
  static int OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle,
                                std::span<Collider2D*> results,
                                int layerMask = DefaultRaycastLayers);
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
  static int OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                                  int layerMask = DefaultRaycastLayers);

  // The nearest hit along the ray; `direction` need not be normalised (a zero one hits
  // nothing). An infinite distance casts kMaxRayDistance.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              int layerMask = DefaultRaycastLayers);
  // Every collider the ray hits (its nearest hit), nearest first.
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                              float distance = kInfinity,
                                              int layerMask = DefaultRaycastLayers);
  // As RaycastAll into `results`, nearest first; the count is at most results.size() (the
  // nearest that fit).
  static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                             float distance = kInfinity, int layerMask = DefaultRaycastLayers);
  static int Raycast(Vector2 origin, Vector2 direction, const ContactFilter2D& filter,
                     std::span<RaycastHit2D> results, float distance = kInfinity);

  static constexpr float kInfinity = Mathf::Infinity;
  static constexpr float kMaxRayDistance = 1.0e5f;
};

}  // namespace alder
