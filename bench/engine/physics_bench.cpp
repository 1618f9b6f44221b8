// The 2D physics components beside Box2D used plainly, in the same run. Each benchmark times
// the engine's form as its iteration time and the plain form beside it on an identical world;
// the "ratio" counter is the engine's time over the plain one's.
//   FixedStep: one engine frame with one fixed step of 500 bouncing balls on a tilemap (pose
//     sync, the contact listener and filter, Enter/Stay/Exit to a behaviour on every ball)
//     vs b2World::Step over the same shapes.
//   OverlapCircle / Raycast: 1000 queries over 2000 static shapes vs QueryAABB with an exact
//     overlap test / RayCast with a nearest-hit callback.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <random>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/component_lookup.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"

namespace {
using Clock = std::chrono::steady_clock;
// Both worlds advance by this same step, in seconds.
constexpr float kH = 0.02f;
constexpr int kWidth = 60, kHeight = 24;  // the level: floor row and two wall columns

double Since(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The starting position and velocity of one ball, given alike to both worlds.
struct Ball {
  float x, y, vx, vy;
};

std::vector<Ball> Balls(int n) {
  // A fixed seed repeats the same layout in each run. Centres stay 2 units inside the outer edge,
  // so a ball of radius 0.3 starts clear of the one-unit floor and walls.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ux(2.0f, kWidth - 2.0f), uy(2.0f, kHeight - 2.0f),
      uv(-4.0f, 4.0f);
  std::vector<Ball> balls;
  for (int i = 0; i < n; ++i) balls.push_back({ux(rng), uy(rng), uv(rng), uv(rng)});
  return balls;
}

// One per ball, so that the engine has a receiver for each contact event; the handlers do almost
// nothing, which leaves the cost of delivery.
class Counter : public alder::ActorBehaviour {
 public:
  long events = 0;

 protected:
  void OnCollisionEnter2D(alder::Collision2D&) override { ++events; }
  void OnCollisionStay2D(alder::Collision2D&) override { ++events; }
  void OnCollisionExit2D(alder::Collision2D&) override { ++events; }
};

// The tilemap is given the address of tile, so the caller must keep the sprite alive until the
// engine is reset.
void BuildEngineLevel(alder::Sprite& tile, const std::vector<Ball>& balls) {
  alder::Engine::Instance().Reset();
  alder::SceneObject* level = alder::SceneObject::Create("level");
  auto* map = level->AddComponent<alder::Tilemap>();
  for (int x = 0; x < kWidth; ++x) map->SetTile({x, 0}, &tile);
  // The walls start at y = 1 because the floor row already fills the corners: 60 + 2 * 23 = 106
  // tiles, none set twice.
  for (int y = 1; y < kHeight; ++y)
    map->SetTile({0, y}, &tile), map->SetTile({kWidth - 1, y}, &tile);
  level->AddComponent<alder::TilemapCollider2D>();
  for (const Ball& b : balls) {
    alder::SceneObject* o = alder::SceneObject::Create("ball");
    o->transform()->set_position(alder::Vector3(b.x, b.y, 0.0f));
    auto* c = o->AddComponent<alder::CircleCollider2D>();
    c->set_radius(0.3f);
    // The same pair as the plain balls' friction 0 and restitution 1.
    c->set_sharedMaterial({0.0f, 1.0f});
    o->AddComponent<alder::Rigidbody2D>()->set_velocity({b.vx, b.vy});
    o->AddComponent<Counter>();
  }
}

// The same world in Box2D: the three rectangles the tilemap merges into, the same balls.
std::unique_ptr<b2World> BuildPlainLevel(const std::vector<Ball>& balls) {
  // Gravity, the ground's friction, angular damping and density are spelled out here but not in
  // BuildEngineLevel, so the worlds match only while the engine's own defaults equal these
  // numbers.
  auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  b2BodyDef groundDef;
  b2Body* ground = world->CreateBody(&groundDef);
  // Turns two corners into the half extents and centre that Box2D wants: (0, 1) to (1, 24) becomes
  // 0.5 by 11.5 around (0.5, 12.5). CreateFixture clones the shape, so the local one may go.
  auto box = [&](float x0, float y0, float x1, float y1) {
    b2PolygonShape shape;
    shape.SetAsBox((x1 - x0) / 2, (y1 - y0) / 2, b2Vec2((x0 + x1) / 2, (y0 + y1) / 2), 0.0f);
    ground->CreateFixture(&shape, 0.0f)->SetFriction(0.4f);
  };
  box(0, 0, kWidth, 1);
  box(0, 1, 1, kHeight);
  box(kWidth - 1, 1, kWidth, kHeight);
  for (const Ball& b : balls) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(b.x, b.y);
    def.linearVelocity.Set(b.vx, b.vy);
    def.angularDamping = 0.05f;
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.3f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    // Box2D mixes friction as the root of the product, so 0 here cancels the ground's 0.4, and
    // takes the larger restitution, so 1 gives a full bounce on every contact.
    fd.friction = 0.0f;
    fd.restitution = 1.0f;
    body->CreateFixture(&fd);
  }
  return world;
}

void BM_FixedStep(benchmark::State& state) {
  const std::vector<Ball> balls = Balls(static_cast<int>(state.range(0)));
  // Declared before the level is built and still alive at the final Reset, as the tilemap refers
  // to it.
  alder::Sprite tile;
  BuildEngineLevel(tile, balls);
  std::unique_ptr<b2World> plain = BuildPlainLevel(balls);
  // 50 steps of 0.02 s make one simulated second, run on both sides so that they enter the timing
  // equally far along.
  for (int i = 0; i < 50; ++i) {  // both settle past their first contacts
    alder::Engine::Instance().Step(kH);
    plain->Step(kH, 8, 3);
  }
  double engineTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    alder::Engine::Instance().Step(kH);
    const double engineSeconds = Since(begin);
    begin = Clock::now();
    // Eight velocity and three position iterations; the solver's cost grows with both, so the
    // ratio is fair only if the engine uses the same.
    plain->Step(kH, 8, 3);
    plainTotal += Since(begin);
    engineTotal += engineSeconds;
    state.SetIterationTime(engineSeconds);
  }
  state.counters["ratio"] = engineTotal / plainTotal;
  // Taken from the plain world after the last step. Box2D keeps a contact while two bounding boxes
  // overlap, so this counts near pairs too, not just touching ones.
  state.counters["contacts"] = plain->GetContactCount();
  alder::Engine::Instance().Reset();
}

// 2000 static shapes (circles and boxes) scattered over 100 x 100, on the engine's static body
// and on a plain world's.
struct QueryScene {
  // Only the plain half is held here; the engine's half lives in the Engine singleton until its
  // next Reset. points[i] and directions[i] together form ray i.
  std::unique_ptr<b2World> plain;
  std::vector<b2Vec2> points, directions;
};

QueryScene BuildQueryScene() {
  alder::Engine::Instance().Reset();
  QueryScene scene;
  scene.plain = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
  b2BodyDef def;
  b2Body* ground = scene.plain->CreateBody(&def);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0.0f, 100.0f), size(0.3f, 1.2f), angle(0.0f, 6.2831f);
  for (int i = 0; i < 2000; ++i) {
    const float x = u(rng), y = u(rng), s = size(rng);
    alder::SceneObject* o = alder::SceneObject::Create("s");
    o->transform()->set_position(alder::Vector3(x, y, 0.0f));
    // Circles and boxes alternate, 1000 of each. s is the full width of either, hence s / 2 for
    // the radius and for Box2D's half extents.
    if (i % 2 == 0) {
      o->AddComponent<alder::CircleCollider2D>()->set_radius(s / 2);
      b2CircleShape c;
      c.m_radius = s / 2;
      // The plain shapes share one body at the origin, so the position goes into the shape itself.
      c.m_p.Set(x, y);
      ground->CreateFixture(&c, 0.0f);
    } else {
      o->AddComponent<alder::BoxCollider2D>()->set_size({s, s});
      b2PolygonShape p;
      p.SetAsBox(s / 2, s / 2, b2Vec2(x, y), 0.0f);
      ground->CreateFixture(&p, 0.0f);
    }
  }
  for (int i = 0; i < 1000; ++i) {
    scene.points.emplace_back(u(rng), u(rng));
    const float a = angle(rng);
    // Unit vectors, so that multiplying by a length gives a ray of just that length.
    scene.directions.emplace_back(std::cos(a), std::sin(a));
  }
  return scene;
}

// Collects the fixtures that truly overlap the circle. QueryAABB only compares bounding boxes, so
// each candidate gets an exact test. Set count to 0 and place xf before each query.
class PlainOverlap final : public b2QueryCallback {
 public:
  b2CircleShape circle;
  b2Transform xf;
  // Sixteen places, like the engine's results array, so both forms stop counting at the same
  // limit.
  std::array<b2Fixture*, 16> found{};
  int count = 0;
  bool ReportFixture(b2Fixture* f) override {
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
      found[count++] = f;
    // Returning false ends the query once the array is full, which keeps the next write to
    // found[count] within bounds.
    return count < static_cast<int>(found.size());
  }
};

void BM_OverlapCircle(benchmark::State& state) {
  QueryScene scene = BuildQueryScene();
  std::array<alder::Collider2D*, 16> results{};
  PlainOverlap plain;
  plain.circle.m_radius = 1.5f;
  double engineTotal = 0, plainTotal = 0;
  long engineHits = 0, plainHits = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    for (const b2Vec2& p : scene.points)
      engineHits += alder::Physics2D::OverlapCircleNonAlloc({p.x, p.y}, 1.5f, results);
    const double engineSeconds = Since(begin);
    begin = Clock::now();
    for (const b2Vec2& p : scene.points) {
      plain.count = 0;
      plain.xf.Set(p, 0.0f);
      b2AABB box;
      // The box is the circle's own, p plus and minus 1.5 on each axis, so no overlapping shape is
      // left out.
      plain.circle.ComputeAABB(&box, plain.xf, 0);
      scene.plain->QueryAABB(&plain, box);
      plainHits += plain.count;
    }
    plainTotal += Since(begin);
    engineTotal += engineSeconds;
    state.SetIterationTime(engineSeconds);
  }
  // Compares the hit totals over all iterations; times for unequal results would not be
  // comparable.
  if (engineHits != plainHits) state.SkipWithError("the two forms found different shapes");
  state.counters["ratio"] = engineTotal / plainTotal;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(scene.points.size()));
  alder::Engine::Instance().Reset();
}

// Keeps the nearest hit. Box2D reports fixtures in no fixed order; returning t cuts the ray there,
// so after a hit at 0.6 only something nearer, say at 0.2, can still replace it. The last report
// is thus the nearest.
class PlainNearest final : public b2RayCastCallback {
 public:
  b2Fixture* hit = nullptr;
  float fraction = 1.0f;
  float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float t) override {
    hit = f;
    fraction = t;
    return t;
  }
};

void BM_Raycast(benchmark::State& state) {
  QueryScene scene = BuildQueryScene();
  const float length = static_cast<float>(state.range(0));
  double engineTotal = 0, plainTotal = 0;
  long engineHits = 0, plainHits = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    for (std::size_t i = 0; i < scene.points.size(); ++i) {
      const b2Vec2 p = scene.points[i], d = scene.directions[i];
      engineHits += alder::Physics2D::Raycast({p.x, p.y}, {d.x, d.y}, length) ? 1 : 0;
    }
    const double engineSeconds = Since(begin);
    begin = Clock::now();
    for (std::size_t i = 0; i < scene.points.size(); ++i) {
      // A new callback per ray, because a hit left from the previous ray would count as one for
      // this ray.
      PlainNearest nearest;
      // Box2D takes two end points where the engine takes a direction and a length.
      scene.plain->RayCast(&nearest, scene.points[i],
                           scene.points[i] + length * scene.directions[i]);
      plainHits += nearest.hit ? 1 : 0;
    }
    plainTotal += Since(begin);
    engineTotal += engineSeconds;
    state.SetIterationTime(engineSeconds);
  }
  // The engine also reports rays that start inside a shape, which Box2D passes through.
  state.counters["extra_hits"] =
      static_cast<double>(engineHits - plainHits) / static_cast<double>(state.iterations());
  state.counters["ratio"] = engineTotal / plainTotal;
  state.SetItemsProcessed(state.iterations() * static_cast<long>(scene.points.size()));
  alder::Engine::Instance().Reset();
}

}  // namespace

// The balls move on with each iteration, so a fixed count of 400 steps, 8 simulated seconds, makes
// every run time the same stretch of the simulation.
BENCHMARK(BM_FixedStep)->Arg(500)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapCircle)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Short and long rays: a longer one crosses more of the 100 by 100 field and so meets more
// candidates.
BENCHMARK(BM_Raycast)->Arg(5)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);
