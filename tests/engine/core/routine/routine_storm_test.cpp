// Thousands of frames of random starts, stops, destroys and deactivations, some done by the
// routines themselves on their owner, against a model of which routines must still run and in
// what order. Fixed seed; the faults this guards against touched freed memory, so it is also
// run under the sanitizers.
#include <random>
#include <vector>

#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class Stormer : public ActorBehaviour {
 public:
  using ActorBehaviour::StartCoroutine;
};

enum class Act { Nothing, DestroyOwner, DeactivateOwner, StopSelf };

struct Model {
  struct Owner {
    Stormer* behaviour;
    bool alive = true;
    bool active = true;
  };
  struct Run {
    int owner;
    int endAt;  // the step at which it acts
    Act act;
    Coroutine handle;
    bool alive = true;
  };
  std::vector<Owner> owners;
  std::vector<Run> runs;  // in start order
  std::vector<int> stepped;

  void EndOwnersRuns(int owner) {
    for (Run& r : runs)
      if (r.owner == owner) r.alive = false;
  }
  // What a step of run `id` at step `step` does to the model.
  void Stepped(int id, int step) {
    Run& r = runs[static_cast<std::size_t>(id)];
    if (step != r.endAt) return;
    switch (r.act) {
      case Act::DestroyOwner:
        owners[static_cast<std::size_t>(r.owner)].alive = false;
        EndOwnersRuns(r.owner);
        break;
      case Act::DeactivateOwner:
        owners[static_cast<std::size_t>(r.owner)].active = false;
        EndOwnersRuns(r.owner);
        break;
      case Act::StopSelf:
        r.alive = false;
        break;
      case Act::Nothing:
        break;
    }
  }
};

Routine Storming(Model& model, int id) {
  for (int step = 0;; ++step) {
    model.stepped.push_back(id);
    const Model::Run& r = model.runs[static_cast<std::size_t>(id)];
    Stormer* owner = model.owners[static_cast<std::size_t>(r.owner)].behaviour;
    if (step == r.endAt) {
      switch (r.act) {
        case Act::DestroyOwner:
          DestroyImmediate(owner->sceneObject());
          break;
        case Act::DeactivateOwner:
          owner->sceneObject()->SetActive(false);
          break;
        case Act::StopSelf:
          owner->StopCoroutine(r.handle);
          break;
        case Act::Nothing:
          break;
      }
    }
    co_yield nullptr;
  }
}

using RoutineStormTest = test::EngineTest;

TEST_F(RoutineStormTest, RandomLifetimesMatchTheModel) {
  std::mt19937 random(20261227);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Model model;
  model.runs.reserve(20000);
  std::vector<int> steps;  // per run, steps taken so far
  auto aliveOwner = [&]() -> int {
    std::vector<int> alive;
    for (std::size_t i = 0; i < model.owners.size(); ++i)
      if (model.owners[i].alive) alive.push_back(static_cast<int>(i));
    return alive.empty() ? -1
                         : alive[static_cast<std::size_t>(pick(static_cast<int>(alive.size())))];
  };

  for (int frame = 0; frame < 3000; ++frame) {
    for (int op = pick(4); op > 0; --op) {
      const int kind = pick(10);
      const int o = aliveOwner();
      if (kind < 2 || o < 0) {
        auto* b = SceneObject::CreateWith<Stormer>("s")->GetComponent<Stormer>();
        model.owners.push_back({b});
      } else if (kind < 6) {
        const int id = static_cast<int>(model.runs.size());
        const Act act = static_cast<Act>(pick(4));
        // A routine cannot stop itself in its first step: its handle is not back yet.
        const int endAt = act == Act::StopSelf ? 1 + pick(6) : pick(8);
        model.runs.push_back({o, endAt, act, {}});
        steps.push_back(0);
        const bool active = model.owners[static_cast<std::size_t>(o)].active;
        model.stepped.clear();
        Coroutine c = model.owners[static_cast<std::size_t>(o)].behaviour->StartCoroutine(
            Storming(model, id));
        model.runs.back().handle = c;
        if (!active) {
          EXPECT_FALSE(c);
          model.runs.back().alive = false;
          continue;
        }
        ASSERT_EQ(model.stepped, std::vector<int>{id});
        steps[static_cast<std::size_t>(id)] = 1;
        model.Stepped(id, 0);
      } else if (kind < 8) {
        std::vector<int> alive;
        for (std::size_t i = 0; i < model.runs.size(); ++i)
          if (model.runs[i].alive) alive.push_back(static_cast<int>(i));
        if (alive.empty()) continue;
        const int id = alive[static_cast<std::size_t>(pick(static_cast<int>(alive.size())))];
        Model::Run& r = model.runs[static_cast<std::size_t>(id)];
        model.owners[static_cast<std::size_t>(r.owner)].behaviour->StopCoroutine(r.handle);
        r.alive = false;
      } else if (kind == 8) {
        model.owners[static_cast<std::size_t>(o)].behaviour->StopAllCoroutines();
        model.EndOwnersRuns(o);
      } else {
        DestroyImmediate(model.owners[static_cast<std::size_t>(o)].behaviour->sceneObject());
        model.owners[static_cast<std::size_t>(o)].alive = false;
        model.EndOwnersRuns(o);
      }
    }

    // Every run alive at the frame's start steps once, in start order, unless an earlier one
    // ends it in this frame.
    std::vector<int> expected;
    for (std::size_t i = 0; i < model.runs.size(); ++i) {
      if (!model.runs[i].alive) continue;
      const int id = static_cast<int>(i);
      expected.push_back(id);
      model.Stepped(id, steps[i]++);
    }
    model.stepped.clear();
    Step();
    ASSERT_EQ(model.stepped, expected) << "frame " << frame;
    std::size_t running = 0;
    for (const Model::Run& r : model.runs) running += r.alive ? 1 : 0;
    ASSERT_EQ(engine().routines().RunningCount(), running) << "frame " << frame;
  }
}

}  // namespace
}  // namespace alder
