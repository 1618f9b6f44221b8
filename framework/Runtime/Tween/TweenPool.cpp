#include "framework/Runtime/Tween/TweenPool.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

namespace {
// The objects of one kind, made in blocks and never moved: the tweens a tick walks then lie
// close together instead of among every other allocation of their time.
static_assert(sizeof(ValueTween) <= 192, "a value tween's step reads its first three cache lines");

template <class T>
class Store {
 public:
  Store() = default;
  Store(Store&& other) noexcept : blocks(std::move(other.blocks)) {}
  Store& operator=(Store&& other) noexcept {
    Destroy();
    blocks = std::move(other.blocks);
    return *this;
  }
  ~Store() { Destroy(); }

  template <class... Values>
  T* Make(Values... values) {
    if (blocks.empty() || blocks.back()->used == kPerBlock)
      blocks.push_back(std::make_unique<Block>());
    Block& block = *blocks.back();
    T* made = ::new (static_cast<void*>(block.slots[block.used].bytes)) T(values...);
    ++block.used;
    return made;
  }

 private:
  static constexpr std::size_t kPerBlock = 128;
  // Each object starts a cache line: a value tween's step then reads exactly two.
  struct alignas(64) Slot {
    unsigned char bytes[sizeof(T)];
  };
  struct Block {
    Slot slots[kPerBlock];
    std::size_t used = 0;
  };
  void Destroy() noexcept {
    for (const std::unique_ptr<Block>& block : blocks)
      for (std::size_t i = 0; i < block->used; ++i)
        std::launder(reinterpret_cast<T*>(block->slots[i].bytes))->~T();
    blocks.clear();
  }
  std::vector<std::unique_ptr<Block>> blocks;
};

struct State {
  std::vector<ValueTween*> valueTweens;
  std::vector<Vector2Tween*> vector2Tweens;
  std::vector<Vector3Tween*> vector3Tweens;
  std::vector<MoveTween*> moveTweens;
  std::vector<ColorTween*> colorTweens;
  std::vector<QuaternionTween*> quaternionTweens;
  int counter = 0;
  std::vector<BaseTween*> activeTweens;
  std::vector<int> activeIds;  // beside activeTweens: searched without reading the tweens
  int steppingDepth = 0;
  // The place the tick is stepping: the tween a completion hands back is mostly that one.
  std::size_t steppingPlace = 0;
  std::vector<std::size_t> gaps;  // the places left empty while a tick steps (kept for its room)
  // Owns every tween object ever made.
  std::tuple<Store<ValueTween>, Store<Vector2Tween>, Store<Vector3Tween>, Store<MoveTween>,
             Store<ColorTween>, Store<QuaternionTween>>
      made;
};
State& S() {
  static State state;
  return state;
}

template <class T>
bool TryGetTween(std::vector<T*>& list, T*& tween) {
  if (list.empty()) {
    tween = nullptr;
    return false;
  }
  tween = list.back();
  list.pop_back();
  return true;
}

template <class T, class... Values>
T* HandOut(std::vector<T*>& freeList, Values... values) {
  ALDER_ASSERT_MAIN_THREAD();
  T* tween = nullptr;
  if (TryGetTween(freeList, tween)) {
    tween->Init(values...);
    tween->HandOut(TweenPool::GenerateId());
  } else {
    tween = std::get<Store<T>>(S().made).Make(values..., TweenPool::GenerateId());
    tween->set_Recycle(alder::Action<BaseTween*>(&TweenPool::FinishTween));
  }
  S().activeTweens.push_back(tween);
  S().activeIds.push_back(tween->ID());
  return tween;
}

void Drop(State& s, std::size_t at) {
  if (s.steppingDepth > 0) {
    s.activeTweens[at] = nullptr;
    s.gaps.push_back(at);
    return;
  }
  s.activeTweens.erase(s.activeTweens.begin() + static_cast<std::ptrdiff_t>(at));
  s.activeIds.erase(s.activeIds.begin() + static_cast<std::ptrdiff_t>(at));
}

// Moves each run between two gaps down in one go: a tick leaves a few gaps in a long list.
void CloseGaps(State& s) {
  std::sort(s.gaps.begin(), s.gaps.end());
  const std::size_t size = s.activeTweens.size();
  std::size_t to = s.gaps.front();
  for (std::size_t g = 0; g < s.gaps.size(); ++g) {
    const std::size_t runStart = s.gaps[g] + 1;
    const std::size_t runEnd = g + 1 < s.gaps.size() ? s.gaps[g + 1] : size;
    const std::size_t length = runEnd - runStart;
    std::copy_n(s.activeTweens.begin() + static_cast<std::ptrdiff_t>(runStart), length,
                s.activeTweens.begin() + static_cast<std::ptrdiff_t>(to));
    std::copy_n(s.activeIds.begin() + static_cast<std::ptrdiff_t>(runStart), length,
                s.activeIds.begin() + static_cast<std::ptrdiff_t>(to));
    to += length;
  }
  s.activeTweens.resize(to);
  s.activeIds.resize(to);
  s.gaps.clear();
}

template <class T>
bool Keep(BaseTween* tween, std::vector<T*>& list) {
  if constexpr (std::is_same_v<T, ValueTween>) {
    if (tween->IsValueTween()) {
      list.push_back(static_cast<ValueTween*>(tween));
      return true;
    }
  }
  if (auto* kind = dynamic_cast<T*>(tween)) {
    list.push_back(kind);
    return true;
  }
  return false;
}
}  // namespace

int TweenPool::GenerateId() noexcept { return ++S().counter; }
int TweenPool::Counter() noexcept { return S().counter; }

ValueTween* TweenPool::GetValueTween(float start, float end, float t) {
  return HandOut(S().valueTweens, start, end, t);
}
Vector2Tween* TweenPool::GetVector2Tween(alder::Vector2 from, alder::Vector2 to, float t) {
  return HandOut(S().vector2Tweens, from, to, t);
}
Vector3Tween* TweenPool::GetVector3Tween(alder::Vector3 from, alder::Vector3 to, float time) {
  return HandOut(S().vector3Tweens, from, to, time);
}
ColorTween* TweenPool::GetColorTween(alder::Color from, alder::Color to, float t) {
  return HandOut(S().colorTweens, from, to, t);
}
QuaternionTween* TweenPool::GetQuaternionTween(alder::Quaternion from, alder::Quaternion to,
                                               float t) {
  return HandOut(S().quaternionTweens, from, to, t);
}
MoveTween* TweenPool::GetMoveTween(alder::Transform* obj, alder::Transform* to, float t) {
  return HandOut(S().moveTweens, obj, to, t);
}

void TweenPool::FinishTween(BaseTween* tween) {
  if (!tween || tween->ID() == 0) return;  // null, or already free
  RemoveTween(tween);
  if (tween->MayHaveOwners())
    if (Tween* module = Tween::Current()) module->ForgetConnections(*tween);
  AddTweenToPool(tween);
}

void TweenPool::AddTweenToPool(BaseTween* tween) {
  if (!tween) return;
  tween->Reset();
  State& s = S();
  Keep(tween, s.valueTweens) || Keep(tween, s.vector2Tweens) || Keep(tween, s.vector3Tweens) ||
      Keep(tween, s.moveTweens) || Keep(tween, s.colorTweens) || Keep(tween, s.quaternionTweens);
}

bool TweenPool::RemoveTween(BaseTween* tween) {
  State& s = S();
  const std::size_t place = s.steppingPlace;
  if (s.steppingDepth > 0 && place < s.activeTweens.size() && s.activeTweens[place] == tween &&
      s.activeIds[place] == tween->ID()) {
    Drop(s, place);
    return true;
  }
  // The list is in id order: a binary search over the ids finds a live tween at once.
  const std::ptrdiff_t at = ActiveIndexOf(tween->ID());
  if (at >= 0 && s.activeTweens[static_cast<std::size_t>(at)] == tween) {
    Drop(s, static_cast<std::size_t>(at));
    return true;
  }
  const auto found = std::find(s.activeTweens.begin(), s.activeTweens.end(), tween);
  if (found == s.activeTweens.end()) return false;
  Drop(s, static_cast<std::size_t>(found - s.activeTweens.begin()));
  return true;
}

std::vector<BaseTween*>& TweenPool::ActiveTweens() noexcept { return S().activeTweens; }
const std::vector<int>& TweenPool::ActiveIds() noexcept { return S().activeIds; }
std::size_t& TweenPool::SteppingPlace() noexcept { return S().steppingPlace; }

std::ptrdiff_t TweenPool::ActiveIndexOf(int id) noexcept {
  const State& s = S();
  const auto at = std::lower_bound(s.activeIds.begin(), s.activeIds.end(), id);
  if (at == s.activeIds.end() || *at != id) return -1;
  const std::ptrdiff_t index = at - s.activeIds.begin();
  const BaseTween* tween = s.activeTweens[static_cast<std::size_t>(index)];
  return tween && tween->ID() == id ? index : -1;
}

TweenPool::Stepping::Stepping() noexcept { ++S().steppingDepth; }
TweenPool::Stepping::~Stepping() {
  State& s = S();
  if (s.steppingDepth > 0 && --s.steppingDepth == 0 && !s.gaps.empty()) CloseGaps(s);
}

std::size_t TweenPool::FreeCount(const std::type_info& kind) noexcept {
  const State& s = S();
  if (kind == typeid(ValueTween)) return s.valueTweens.size();
  if (kind == typeid(Vector2Tween)) return s.vector2Tweens.size();
  if (kind == typeid(Vector3Tween)) return s.vector3Tweens.size();
  if (kind == typeid(MoveTween)) return s.moveTweens.size();
  if (kind == typeid(ColorTween)) return s.colorTweens.size();
  if (kind == typeid(QuaternionTween)) return s.quaternionTweens.size();
  return 0;
}

void TweenPool::ResetForTests() { S() = State{}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &TweenPool::ResetForTests);

}  // namespace CorvidFramework::Core
