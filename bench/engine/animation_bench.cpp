// A frame of 200 animators, each playing a looping clip of four curves on its own object (local
// position x and y, z rotation, scale x), beside the same curves evaluated in a plain loop and
// written to the same transforms. The "ratio" counter is the frame's time over the plain
// loop's, measured in the same run (goal: within 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace {

using alder::AnimatedProperty;
using alder::AnimationCurve;
using alder::Engine;
using Clock = std::chrono::steady_clock;

constexpr int kAnimators = 200;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBatch = 8;

struct Content {
  std::vector<std::unique_ptr<alder::AnimationClip>> clips;
  std::vector<std::unique_ptr<alder::AnimatorController>> controllers;
};

// Eight clip variants of different lengths, so the animators do not move in step.
Content MakeContent() {
  Content content;
  for (int v = 0; v < 8; ++v) {
    const float length = 0.5f + 0.125f * static_cast<float>(v);
    auto clip = std::make_unique<alder::AnimationClip>("clip");
    clip->SetCurve("", AnimatedProperty::LocalPositionX,
                   AnimationCurve({{0, 0, 0, 2}, {length * 0.5f, 1, 0, 0}, {length, 0, -2, 0}}));
    clip->SetCurve("", AnimatedProperty::LocalPositionY,
                   AnimationCurve::EaseInOut(0, 0, length, 0.5f));
    clip->SetCurve("", AnimatedProperty::LocalRotationZ,
                   AnimationCurve::Linear(0, -15, length, 15));
    clip->SetCurve(
        "", AnimatedProperty::LocalScaleX,
        AnimationCurve({{0, 1}, {length * 0.3f, 1.2f}, {length * 0.7f, 0.9f}, {length, 1}}));
    auto controller = std::make_unique<alder::AnimatorController>("c");
    controller->AddState("Play", clip.get());
    content.clips.push_back(std::move(clip));
    content.controllers.push_back(std::move(controller));
  }
  return content;
}

// The same work without the animator: a clock per object, the curves, the transform writes.
struct Plain {
  alder::Transform* transform;
  const alder::AnimationClip* clip;
  float time;
};

void PlainFrame(std::vector<Plain>& plain, float dt) {
  for (Plain& p : plain) {
    p.time += dt;
    const float length = p.clip->length();
    const float t = p.time - std::floor(p.time / length) * length;
    const auto& curves = p.clip->floatCurves();
    alder::Transform& tr = *p.transform;
    alder::Vector3 position = tr.localPosition();
    position.x = curves[0].curve.Evaluate(t);
    position.y = curves[1].curve.Evaluate(t);
    tr.set_localPosition(position);
    tr.set_localRotation(alder::Quaternion::Euler(0, 0, curves[2].curve.Evaluate(t)));
    alder::Vector3 scale = tr.localScale();
    scale.x = curves[3].curve.Evaluate(t);
    tr.set_localScale(scale);
  }
}

void BM_AnimatorFrame(benchmark::State& state) {
  Engine::Instance().Reset();
  Content content = MakeContent();
  std::vector<Plain> plain;
  for (int i = 0; i < kAnimators; ++i) {
    auto* object = alder::SceneObject::Create("a");
    object->AddComponent<alder::Animator>()->set_runtimeAnimatorController(
        content.controllers[i % 8].get());
    auto* other = alder::SceneObject::Create("p");
    plain.push_back({other->transform(), content.clips[i % 8].get(), 0.0f});
  }
  Engine::Instance().StepFrames(10, kStep);  // clips bound
  double engineTotal = 0, plainTotal = 0;
  // Frames in batches, each side its own batch, so neither pays for refilling the caches the
  // other just used.
  for (auto _ : state) {
    auto begin = Clock::now();
    for (int f = 0; f < kBatch; ++f) Engine::Instance().Step(kStep);
    engineTotal += std::chrono::duration<double>(Clock::now() - begin).count();
    begin = Clock::now();
    for (int f = 0; f < kBatch; ++f) PlainFrame(plain, kStep);
    plainTotal += std::chrono::duration<double>(Clock::now() - begin).count();
    benchmark::DoNotOptimize(plain.front().transform->localPosition());
  }
  state.counters["ratio"] = plainTotal > 0 ? engineTotal / plainTotal : 0;
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["frame_us"] = benchmark::Counter(engineTotal * 1e6 / frames);
  state.counters["plain_us"] = benchmark::Counter(plainTotal * 1e6 / frames);
  state.SetItemsProcessed(state.iterations() * kBatch * kAnimators);
  Engine::Instance().Reset();
}
BENCHMARK(BM_AnimatorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
