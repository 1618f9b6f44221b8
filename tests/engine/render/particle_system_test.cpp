// ParticleSystem through the frame loop and by hand: emission by rate and bursts, the cap,
// start ranges, over-lifetime changes, spaces, states, seeds and the shapes.
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "tests/engine/render/particle_test_support.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

using test::NewParticleSystem;

constexpr float kDt = 0.02f;

class ParticleSystemTest : public test::EngineTest {
 protected:
  // The vector is sized to the live count before GetParticles fills it. The check is an EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value. The particles are
  // copies and do not follow later steps.
  static std::vector<Particle> Read(const ParticleSystem& s) {
    std::vector<Particle> out(static_cast<std::size_t>(s.particleCount()));
    EXPECT_EQ(s.GetParticles(out), s.particleCount());
    return out;
  }
  // Frames until `seconds` of game time have passed, stopping just past it.
  static void Run(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kDt)), kDt); }
};

TEST_F(ParticleSystemTest, RateEmitsEvenlyAndCarriesTheFractionOver) {
  struct Case {
    float rate;
    float seconds;
    int expected;
  };
  // At 990 a second each frame owes 19.8 particles. Six frames make 118.8, hence 118; dropping the
  // fraction every frame would give only 6 x 19 = 114. At 10 a second a frame owes just 0.2, so
  // without the carry nothing would ever be emitted.
  for (const Case c : {Case{10, 0.51f, 5}, Case{10, 0.47f, 4}, Case{25, 0.3f, 7}, Case{0, 1.0f, 0},
                       Case{990, 0.11f, 118}}) {
    SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.seconds << " s");
    ParticleSystem* s =
        NewParticleSystem([&](ParticleSystem& p) { p.emission().rateOverTime = c.rate; });
    EXPECT_TRUE(s->isPlaying());
    Run(c.seconds);
    EXPECT_EQ(s->particleCount(), c.expected);
    // Switching the system off ends its part in the frame loop before the next case runs its own
    // frames.
    s->sceneObject()->SetActive(false);
  }
}

TEST_F(ParticleSystemTest, ParticlesEmittedWithinAStepHaveLivedTheRestOfIt) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.emission().rateOverTime = 100.0f;
    p.emission().bursts = {ParticleSystemBurst(0.03f, 1.0f)};
    p.main().startSpeed = 1.0f;  // straight up
  });
  // One long step, so all the emissions fall inside it and must be placed by their own due times.
  Step(0.1f);
  ASSERT_EQ(s->particleCount(), 11);
  // The rate's ten, due every 0.01 s, are spread along their path instead of bunched at the
  // emitter; the burst at 0.03 s has flown 0.07.
  std::vector<float> heights;
  for (const Particle& p : s->particles()) heights.push_back(p.position.y);
  std::sort(heights.begin(), heights.end());
  // 0.07 appears twice: once for the burst and once for the rate's particle that was also due at
  // 0.03. The particle due at the very end of the step has not moved yet, hence 0.
  const float expected[] = {0.0f,  0.01f, 0.02f, 0.03f, 0.04f, 0.05f,
                            0.06f, 0.07f, 0.07f, 0.08f, 0.09f};
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(heights[i], expected[i], 1e-4f) << i;
  // At speed 1 the height equals the age, so this checks that the lifetime was charged for the
  // same part of the step as the movement.
  for (const Particle& p : s->particles())
    EXPECT_NEAR(p.startLifetime - p.remainingLifetime, p.position.y, 1e-4f);
}

TEST_F(ParticleSystemTest, BurstsFireWhenTheCycleClockPassesThem) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().duration = 1.0f;
    // The second burst fires three times, 0.1 s apart: 5 particles each at 0.5, 0.6 and 0.7.
    p.emission().bursts = {ParticleSystemBurst(0.0f, 30.0f),
                           ParticleSystemBurst(0.5f, 5.0f, 3, 0.1f)};
  });
  // The marks lie between firing times, so the summed float time cannot tip a count. The total
  // goes from 30 to 35 after one firing of the second burst and to 45 after all three; past 1.0
  // the cycle wraps and the first burst adds 30 more.
  const struct {
    float until;
    int count;
  } marks[] = {{0.01f, 30}, {0.45f, 30}, {0.55f, 35}, {0.75f, 45}, {0.95f, 45}, {1.01f, 75}};
  float elapsed = 0.0f;
  for (const auto& m : marks) {
    while (elapsed < m.until) {
      Step(kDt);
      elapsed += kDt;
    }
    EXPECT_EQ(s->particleCount(), m.count) << "at " << elapsed;
  }
}

TEST_F(ParticleSystemTest, ANonLoopingSystemEmitsOnceAndStopsWhenItsParticlesDie) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().duration = 0.5f;
    p.main().loop = false;
    p.main().startLifetime = 1.0f;
    p.emission().bursts = {ParticleSystemBurst(0.0f, 3.0f)};
  });
  // Past the duration of 0.5 but short of the lifetime of 1.0: emission is over, yet the system
  // counts as playing while its particles live.
  Run(0.6f);
  EXPECT_EQ(s->particleCount(), 3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(s->isEmitting());
  // Now about 1.1 s in, so the particles born at the start have outlived their second and the
  // system stops by itself.
  Run(0.5f);
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_TRUE(s->isStopped());
  EXPECT_FALSE(s->IsAlive());
  // The clock must return to 0 here, or the burst at time 0 would not fire again.
  s->Play();  // a stopped system starts over
  Step(kDt);
  EXPECT_EQ(s->particleCount(), 3);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsBurstsRateAndEmit) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().maxParticles = 40;
    p.emission().rateOverTime = 500.0f;
    p.emission().bursts = {ParticleSystemBurst(0.0f, 100.0f)};
  });
  Run(0.5f);
  EXPECT_EQ(s->particleCount(), 40);
  // No step runs between these calls, so only Emit can change the count: at the cap it adds
  // nothing, and after the cap rises to 45 it adds 5 of the 10 asked for.
  s->Emit(10);
  EXPECT_EQ(s->particleCount(), 40);
  s->main().maxParticles = 45;
  s->Emit(10);
  EXPECT_EQ(s->particleCount(), 45);
  s->main().maxParticles = -3;  // a bad value caps at none, never below
  // Cleared first, since particles already alive would hide whether the negative cap lets a new
  // one in.
  s->Clear();
  s->Emit(1);
  EXPECT_EQ(s->particleCount(), 0);
}

TEST_F(ParticleSystemTest, StartValuesFromRangesStayWithinTheirBounds) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    auto& m = p.main();
    m.startLifetime = MinMaxCurve(1.0f, 2.0f);
    m.startSpeed = MinMaxCurve(2.0f, 3.0f);
    m.startSize = MinMaxCurve(0.1f, 0.3f);
    m.startRotation = MinMaxCurve(0.0f, Mathf::PI / 2);
    m.startColor = MinMaxGradient(Color(1, 0, 0, 1), Color(0, 0, 1, 0.5f));
    // The circle sends each particle its own way, so the speed is read below as the length of the
    // velocity rather than from one axis.
    p.shape().enabled = true;
    p.shape().shapeType = ParticleSystemShapeType::Circle;
  });
  s->Emit(400);
  const auto ps = Read(*s);
  ASSERT_EQ(ps.size(), 400u);
  // The extremes start far outside every range, so the first particle replaces them all.
  float lo[4] = {1e9f, 1e9f, 1e9f, 1e9f};
  float hi[4] = {-1e9f, -1e9f, -1e9f, -1e9f};
  for (const Particle& p : ps) {
    const float values[4] = {p.startLifetime, p.velocity.magnitude(), p.startSize, p.rotation};
    for (int i = 0; i < 4; ++i) {
      lo[i] = std::min(lo[i], values[i]);
      hi[i] = std::max(hi[i], values[i]);
    }
    // One random pick t blends all the channels together: red is 1 - t, blue is t and alpha is 1 -
    // 0.5t. Channels picked separately would break both relations.
    EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5f);
    EXPECT_NEAR(p.startColor.a, 1.0f - 0.5f * p.startColor.b, 1e-5f);
  }
  // The last row is in degrees: start rotation is set in radians, up to PI / 2, but a particle
  // stores it as degrees, up to 90.
  const float bounds[4][2] = {{1, 2}, {2, 3}, {0.1f, 0.3f}, {0, 90}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Both ends must be approached to within 5% of the range: for speeds of 2 to 3, one pick below
    // 2.05 and one above 2.95. With 400 even picks, the chance of missing a given end is 0.95 to
    // the power 400, about one in a billion.
    const float span = bounds[i][1] - bounds[i][0];
    EXPECT_GE(lo[i], bounds[i][0] - 1e-4f);
    EXPECT_LE(hi[i], bounds[i][1] + 1e-4f);
    // 400 picks fill the range: none of the ends is left far from a value.
    EXPECT_LT(lo[i] - bounds[i][0], 0.05f * span);
    EXPECT_LT(bounds[i][1] - hi[i], 0.05f * span);
  }
}

TEST_F(ParticleSystemTest, OverLifetimeModulesScaleSizeAndColourByAge) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().startLifetime = 1.0f;
    p.main().startSize = 2.0f;
    p.main().startColor = Color(1, 0.5f, 0, 1);
    p.sizeOverLifetime().enabled = true;
    p.sizeOverLifetime().size = MinMaxCurve(1.0f, AnimationCurve::Linear(0, 1, 1, 0));
    p.colorOverLifetime().enabled = true;
    Gradient fade;
    const GradientColorKey colors[] = {{Color::white(), 0.0f}, {Color(0, 0, 1), 1.0f}};
    const GradientAlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    fade.SetKeys(colors, alphas);
    p.colorOverLifetime().color = fade;
  });
  s->Emit(1);
  Frames(25, kDt);  // half its life
  const Particle p = Read(*s).at(0);
  // At half its life the size curve gives 0.5, so 2 becomes 1. The gradient gives (0.5, 0.5, 1,
  // 0.5), which multiplies the start colour (1, 0.5, 0, 1) to (0.5, 0.25, 0, 0.5).
  EXPECT_NEAR(p.NormalizedAge(), 0.5f, 1e-4f);
  EXPECT_NEAR(p.GetCurrentSize(*s), 1.0f, 1e-3f);
  const Color c = p.GetCurrentColor(*s);
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.g, 0.25f, 1e-3f);
  EXPECT_NEAR(c.b, 0.0f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  // The particle is a copy taken earlier, yet its size changes: the current size is worked out
  // from the system's modules at each call and is not stored in the particle.
  s->sizeOverLifetime().enabled = false;
  EXPECT_FLOAT_EQ(p.GetCurrentSize(*s), 2.0f);
}

TEST_F(ParticleSystemTest, GravityPullsByTheModifierInWorldDirection) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().gravityModifier = 0.5f;
    p.main().simulationSpace = ParticleSystemSimulationSpace::Local;
  });
  // Upside down: the pull is still toward world down, so in local terms it points up.
  s->transform()->set_rotation(Quaternion::Euler(0, 0, 180));
  s->Emit(1);
  // Fifty frames are one second, so the speed gained is 0.5 x 9.81.
  Frames(50, kDt);
  const Particle p = Read(*s).at(0);
  EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.y, 0.5f * 9.81f, 1e-3f);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterAndWorldParticlesStay) {
  for (const auto space :
       {ParticleSystemSimulationSpace::Local, ParticleSystemSimulationSpace::World}) {
    SCOPED_TRACE(static_cast<int>(space));
    ParticleSystem* s = NewParticleSystem([&](ParticleSystem& p) {
      p.main().simulationSpace = space;
      p.main().startSpeed = 1.0f;  // flying up
    });
    s->transform()->set_position({1, 0, 0});
    s->transform()->set_rotation(Quaternion::Euler(0, 0, -90));  // up turns to +x
    s->Emit(1);
    // Moved only after the emission, so a world particle still starts from (1, 0) and ends at
    // 1.125 after an eighth of a second.
    s->transform()->set_position({5, 5, 0});
    Step(1.0f / 8);
    const Particle p = Read(*s).at(0);
    if (space == ParticleSystemSimulationSpace::World) {
      EXPECT_NEAR(p.position.x, 1.125f, 1e-5f);
      EXPECT_NEAR(p.position.y, 0.0f, 1e-5f);
      EXPECT_NEAR(p.velocity.x, 1.0f, 1e-5f);
    } else {
      EXPECT_NEAR(p.position.y, 0.125f, 1e-5f);  // in the emitter's own axes
      EXPECT_NEAR(p.velocity.y, 1.0f, 1e-5f);
    }
    s->sceneObject()->SetActive(false);
  }
}

TEST_F(ParticleSystemTest, PlayStopPauseClearAndSimulate) {
  ParticleSystem* s =
      NewParticleSystem([](ParticleSystem& p) { p.emission().rateOverTime = 10.0f; });
  // Paused before any frame has run, so the clock is still at 0 and the second that follows must
  // emit nothing.
  s->Pause();
  EXPECT_TRUE(s->isPaused());
  Run(1.0f);
  EXPECT_EQ(s->particleCount(), 0) << "paused";

  s->Simulate(1.01f);  // fixed steps, from the start; paused afterwards
  EXPECT_EQ(s->particleCount(), 10);
  EXPECT_TRUE(s->isPaused());
  Run(1.0f);
  EXPECT_EQ(s->particleCount(), 10) << "the frame loop leaves a simulated system alone";
  // Without the restart flag the clock goes on from 1.01 to 1.51, and 10 a second makes 15 in
  // total.
  s->Simulate(0.5f, true, false, false);  // on from there, one step
  EXPECT_EQ(s->particleCount(), 15);

  s->Play();  // resumes where Simulate left it
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 1.51f, 1e-4f);
  // 26 frames add 0.52 s to 1.51, which gives 2.03 s and a total of 20.
  Run(0.51f);
  EXPECT_EQ(s->particleCount(), 20);
  const float cycleTime = s->time();
  s->Play();  // already emitting: goes on where it is
  EXPECT_FLOAT_EQ(s->time(), cycleTime);
  s->Stop();
  EXPECT_TRUE(s->isStopped());
  EXPECT_FALSE(s->isEmitting());
  Run(0.5f);
  EXPECT_EQ(s->particleCount(), 20) << "stopped: the live ones go on";
  EXPECT_TRUE(s->IsAlive());
  // Plain Stop left the particles alive; this behaviour removes them too, so the next Play begins
  // with none.
  s->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(s->particleCount(), 0);

  s->Play();
  Run(0.31f);
  EXPECT_EQ(s->particleCount(), 3);
  // Clear removes the particles but does not touch the playing state.
  s->Clear();
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(ParticleSystemTest, ScaledTimeDrivesItUnlessItAsksForUnscaled) {
  ParticleSystem* scaled =
      NewParticleSystem([](ParticleSystem& p) { p.emission().rateOverTime = 10.0f; });
  ParticleSystem* unscaled = NewParticleSystem([](ParticleSystem& p) {
    p.emission().rateOverTime = 10.0f;
    p.main().useUnscaledTime = true;
  });
  // At time scale 0 game time stands still while the frames keep coming, so only the system on
  // unscaled time emits: 0.52 s at 10 a second gives 5.
  Time::set_timeScale(0.0f);
  Run(0.51f);
  EXPECT_EQ(scaled->particleCount(), 0);
  EXPECT_EQ(unscaled->particleCount(), 5);
}

TEST_F(ParticleSystemTest, TheSameSeedAndStepsGiveTheSameParticles) {
  auto configure = [](std::uint32_t seed, bool autoSeed) {
    // Captures by value, because the seed and the flag are parameters of the outer lambda and are
    // gone by the time the returned one is called.
    return [=](ParticleSystem& p) {
      p.set_randomSeed(seed);
      p.set_useAutoRandomSeed(autoSeed);
      // The ranges and the cone are what make the seed visible; with constant start values and no
      // shape, different seeds would give equal particles.
      p.main().startSpeed = MinMaxCurve(1.0f, 4.0f);
      p.main().startSize = MinMaxCurve(0.2f, 0.4f);
      p.emission().rateOverTime = 50.0f;
      p.shape().enabled = true;
      p.shape().shapeType = ParticleSystemShapeType::Cone;
    };
  };
  auto positions = [](const ParticleSystem& s) {
    std::vector<float> out;
    for (const Particle& p : s.particles()) {
      out.push_back(p.position.x);
      out.push_back(p.position.y);
      out.push_back(p.startSize);
    }
    return out;
  };
  ParticleSystem* a = NewParticleSystem(configure(42, false));
  ParticleSystem* b = NewParticleSystem(configure(42, false));
  ParticleSystem* c = NewParticleSystem(configure(43, false));
  Run(0.5f);
  ASSERT_EQ(a->particleCount(), 25);
  // The floats are compared exactly: equal seeds and equal steps must repeat the same arithmetic,
  // not just come close.
  EXPECT_EQ(positions(*a), positions(*b));
  EXPECT_NE(positions(*a), positions(*c));
  // Restarting with the fixed seed replays the same particles.
  const auto first = positions(*a);
  // The clearing stop is needed before Play: a system that is still emitting would carry on
  // instead of starting over from its seed.
  a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  a->Play();
  b->sceneObject()->SetActive(false);
  c->sceneObject()->SetActive(false);
  Run(0.5f);
  EXPECT_EQ(positions(*a), first);

  // Automatic seeds differ between systems but repeat from one fresh engine to the next.
  auto autoRun = [&] {
    ParticleSystem* x = NewParticleSystem(configure(0, true));
    ParticleSystem* y = NewParticleSystem(configure(0, true));
    Run(0.2f);
    EXPECT_NE(positions(*x), positions(*y));
    return positions(*x);
  };
  // The result is a plain vector of floats, so it outlives the Reset that follows. This run comes
  // after three systems with fixed seeds and the second run after none, so the two match only if
  // fixed seeds leave the automatic sequence alone.
  const auto run1 = autoRun();
  Reset();
  EXPECT_EQ(autoRun(), run1);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimNewParticles) {
  struct Case {
    const char* name;
    ParticleSystemShapeModule shape;
    // Holds for every start position p and direction d (unit velocity at speed 1).
    bool (*holds)(Vector2 p, Vector2 d);
  };
  // Thickness 0 puts particles on the rim only, and 1 spreads them over the whole area. The half
  // disc copies the ring's radius of 2 and keeps to the upper half through its arc.
  ParticleSystemShapeModule ring;
  ring.shapeType = ParticleSystemShapeType::Circle;
  ring.radius = 2.0f;
  ring.radiusThickness = 0.0f;
  ParticleSystemShapeModule halfDisc = ring;
  halfDisc.radiusThickness = 1.0f;
  halfDisc.arc = 180.0f;
  ParticleSystemShapeModule cone;
  cone.shapeType = ParticleSystemShapeType::Cone;
  cone.radius = 0.0f;
  cone.angle = 30.0f;
  ParticleSystemShapeModule wideCone = cone;
  wideCone.radius = 1.5f;
  ParticleSystemShapeModule box;
  box.shapeType = ParticleSystemShapeType::Box;
  box.scale = {4, 2, 1};
  // A quarter turn swaps the half extents from 2 x 1 to 1 x 2 and turns the direction from up to
  // left. The position is applied after the rotation: the centre is at (10, 0), not (0, 10).
  ParticleSystemShapeModule turnedBox = box;
  turnedBox.rotation = {0, 0, 90};
  turnedBox.position = {10, 0, 0};

  const Case cases[] = {
      {"ring", ring,
       [](Vector2 p, Vector2 d) {
         // Dividing by the radius gives the unit vector outward from the centre, which the
         // direction has to equal.
         return std::abs(p.magnitude() - 2.0f) < 1e-4f && (p / 2.0f - d).magnitude() < 1e-4f;
       }},
      {"half disc", halfDisc,
       [](Vector2 p, Vector2 d) {
         return p.magnitude() <= 2.0f + 1e-4f && p.y >= -1e-4f && d.y >= -1e-4f;
       }},
      {"point cone", cone,
       [](Vector2 p, Vector2 d) {
         return p.magnitude() < 1e-6f && d.y >= std::cos(30.0f * Mathf::Deg2Rad) - 1e-4f;
       }},
      // The lean grows with the distance from the middle of the base.
      {"cone with a base", wideCone,
       [](Vector2 p, Vector2 d) {
         // With x passed first, atan2 measures the angle from straight up, positive to the right.
         // A start at x = 0.75, half way along the base's half width, leans 15 degrees.
         const float lean = std::atan2(d.x, d.y) * Mathf::Rad2Deg;
         return std::abs(p.y) < 1e-6f && std::abs(p.x) <= 1.5f + 1e-4f &&
                std::abs(lean - 30.0f * p.x / 1.5f) < 1e-2f;
       }},
      {"box", box,
       [](Vector2 p, Vector2 d) {
         return std::abs(p.x) <= 2.0f && std::abs(p.y) <= 1.0f &&
                (d - Vector2::up()).magnitude() < 1e-5f;
       }},
      {"turned and moved box", turnedBox,
       [](Vector2 p, Vector2 d) {
         return std::abs(p.x - 10.0f) <= 1.0f + 1e-4f && std::abs(p.y) <= 2.0f + 1e-4f &&
                (d - Vector2::left()).magnitude() < 1e-5f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* s = NewParticleSystem([&](ParticleSystem& p) {
      // Assigning the whole module replaces its enabled flag too, so the cases rely on a newly
      // made module being on.
      p.shape() = c.shape;
      p.main().startSpeed = 1.0f;
    });
    // No step follows, so the positions read below are the start positions, and at speed 1 the
    // velocity is the direction itself.
    s->Emit(200);
    int failures = 0;
    for (const Particle& p : s->particles())
      if (!c.holds(p.position, p.velocity)) ++failures;
    EXPECT_EQ(failures, 0);
    s->sceneObject()->SetActive(false);
  }
}

TEST_F(ParticleSystemTest, DeactivatingClearsAndWakingPlaysAgain) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.emission().bursts = {{0.0f, 4.0f}};
  });
  Step(kDt);
  EXPECT_EQ(s->particleCount(), 4);
  s->sceneObject()->SetActive(false);
  EXPECT_EQ(s->particleCount(), 0);
  Run(0.2f);
  // Waking starts the clock again from 0, which is why the burst at time 0 fires a second time.
  s->sceneObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Step(kDt);
  EXPECT_EQ(s->particleCount(), 4);

  // The flag is read on waking, so the object has to go off and on again before it has an effect.
  s->main().playOnAwake = false;
  s->sceneObject()->SetActive(false);
  s->sceneObject()->SetActive(true);
  EXPECT_TRUE(s->isStopped());
}

TEST_F(ParticleSystemTest, TextureSheetFramesRunOverTheParticlesLife) {
  ParticleSystem* s = NewParticleSystem([](ParticleSystem& p) {
    p.main().startLifetime = 1.0f;
    auto& sheet = p.textureSheetAnimation();
    sheet.enabled = true;
    sheet.numTilesX = 2;
    sheet.numTilesY = 2;
  });
  s->Emit(1);
  struct Mark {
    float age;
    int frame;
    Vector2 uvMin;
    Vector2 uvMax;
  };
  // Frame 0 is the upper-left tile; uv (0, 0) is the lower-left corner of the texture.
  const Mark marks[] = {{0.1f, 0, {0, 0.5f}, {0.5f, 1}},
                        {0.3f, 1, {0.5f, 0.5f}, {1, 1}},
                        {0.6f, 2, {0, 0}, {0.5f, 0.5f}},
                        {0.9f, 3, {0.5f, 0}, {1, 0.5f}}};
  float age = 0.0f;
  for (const Mark& m : marks) {
    s->Simulate(m.age - age, false, false, false);
    age = m.age;
    const Particle p = s->particles()[0];
    EXPECT_EQ(s->TextureSheetFrame(p), m.frame) << "age " << m.age;
    Vector2 uvMin;
    Vector2 uvMax;
    s->TextureSheetUV(p, uvMin, uvMax);
    EXPECT_EQ(uvMin, m.uvMin) << "age " << m.age;
    EXPECT_EQ(uvMax, m.uvMax) << "age " << m.age;
  }

  // One row of a 4 x 2 sheet, twice through per life, starting one frame in.
  auto& sheet = s->textureSheetAnimation();
  sheet.numTilesX = 4;
  sheet.animation = ParticleSystemAnimationType::SingleRow;
  sheet.rowIndex = 1;
  sheet.cycleCount = 2;
  sheet.startFrame = 1.0f;
  const Particle p = s->particles()[0];  // age 0.9: 1.8 cycles, 0.8 of the row: frame 3, +1
  EXPECT_EQ(s->TextureSheetFrame(p), 0);
  Vector2 uvMin;
  Vector2 uvMax;
  s->TextureSheetUV(p, uvMin, uvMax);
  EXPECT_EQ(uvMin, Vector2(0, 0));
  EXPECT_EQ(uvMax, Vector2(0.25f, 0.5f));
}

TEST_F(ParticleSystemTest, AScenePresetPlaysAsWritten) {
  // A landing-dust preset as a scene holds it: settings nested in their modules, ranges and a
  // burst, played on wake.
  const auto roots = SceneFiles::LoadTextInto(R"({
    "format": "alder-scene", "version": 1,
    "objects": [{ "name": "partLand", "components": [
      { "type": "Alder.ParticleSystem", "fields": {
          "_main": { "duration": 0.5, "loop": false,
                     "startLifetime": { "mode": 3, "constantMin": 0.2, "constantMax": 0.4 },
                     "startSpeed": { "constantMax": 2 }, "gravityModifier": { "constantMax": 0.3 },
                     "simulationSpace": 1, "maxParticles": 12 },
          "_emission": { "rateOverTime": { "constantMax": 0 },
                         "bursts": [{ "time": 0, "count": { "constantMax": 16 } }] },
          "_shape": { "shapeType": 2, "scale": { "x": 1, "y": 0.1, "z": 1 } },
          "_useAutoRandomSeed": false, "_randomSeed": 3 } },
      { "type": "Alder.ParticleSystemRenderer" } ] }] })",
                                              "dust");
  ASSERT_EQ(roots.size(), 1u);
  auto* s = roots[0]->GetComponent<ParticleSystem>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->main().duration, 0.5f);
  EXPECT_EQ(s->main().simulationSpace, ParticleSystemSimulationSpace::World);
  ASSERT_EQ(s->emission().bursts.size(), 1u);
  EXPECT_EQ(s->randomSeed(), 3u);
  EXPECT_TRUE(s->isPlaying());
  Step(kDt);
  EXPECT_EQ(s->particleCount(), 12);  // the burst of 16, capped
  for (const Particle& p : s->particles()) {
    EXPECT_GE(p.startLifetime, 0.2f);
    EXPECT_LE(p.startLifetime, 0.4f);
  }
  Run(0.5f);
  EXPECT_TRUE(s->isStopped());
}

TEST_F(ParticleSystemTest, AClonePlaysItsOwnParticlesWithTheSameSettings) {
  ParticleSystem* original = NewParticleSystem([](ParticleSystem& p) {
    p.main().duration = 2.0f;
    p.emission().bursts = {ParticleSystemBurst(0.0f, 6.0f)};
  });
  Step(kDt);
  ASSERT_EQ(original->particleCount(), 6);
  SceneObject* copy =
      Instantiate(*original->sceneObject(), Vector3(3, 0, 0), Quaternion::identity());
  auto* clone = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(copy->GetComponent<ParticleSystemRenderer>(), nullptr);
  EXPECT_FLOAT_EQ(clone->main().duration, 2.0f);
  EXPECT_EQ(clone->particleCount(), 0);
  EXPECT_TRUE(clone->isPlaying());
  Step(kDt);
  EXPECT_EQ(clone->particleCount(), 6);
  EXPECT_EQ(original->particleCount(), 6);
}

}  // namespace
}  // namespace alder
