// One state machine driven through the FSM module and the frame loop: the order of its state
// callbacks, switches, pause, owners, and the errors of misuse.
#include "framework/Runtime/FSM/FSM.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/FSM/TypeStringPair.hpp"
#include "tests/support/framework/fsm_fixture.hpp"

namespace fsm_test {
namespace {

// The kind of error thrown and its text: the parameter name of an argument-missing error (the
// text it is "named" by), the message of any other.
struct Thrown {
  // The exception's class name as ThrownBy spells it, or "other" for a different std::exception,
  // or "nothing" when the action returned normally.
  std::string kind;
  std::string text;
  // Compares both fields, so an expectation fails on the right text in the wrong kind of error as
  // well as the reverse.
  bool operator==(const Thrown&) const = default;
};

// GoogleTest prints values through this operator, so a mismatch shows the kind and the quoted text
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Thrown& thrown) {
  return out << thrown.kind << " \"" << thrown.text << "\"";
}

Thrown ThrownBy(const std::function<void()>& action) {
  // Handlers are tried in the order written, so the narrower null-argument kind stands first and
  // std::exception last. Were a wider one to catch the error earlier, both the kind and the text
  // would come out differently.
  try {
    action();
  } catch (const alder::ArgumentNullException& error) {
    return {"ArgumentNullException", error.ParamName()};
  } catch (const alder::ArgumentException& error) {
    return {"ArgumentException", error.Message()};
  } catch (const std::exception& error) {
    return {"other", error.what()};
  }
  // A missing throw becomes an ordinary value, so it shows up as a mismatch with the expected
  // error.
  return {"nothing", ""};
}

TEST_F(FSMTest, StateCallbacksAndChangeEventsFollowEachChange) {
  IFSM<Hero>* fsm = CreateHeroFSM();
  // Names a state by comparing pointers with the fixture's three states. "?" marks a state that is
  // none of them, and "null" marks the absence of one.
  auto label = [this](FSMState<Hero>* state) -> std::string {
    if (state == idle.get()) return "Idle";
    if (state == walk.get()) return "Walk";
    if (state == jump.get()) return "Jump";
    return state ? "?" : "null";
  };
  std::vector<std::string> changes;
  fsm->OnStateChange() += [&](FSMState<Hero>* previous, FSMState<Hero>* next) {
    changes.push_back(label(previous) + ">" + label(next));
  };
  EXPECT_FALSE(fsm->IsRunning());
  EXPECT_EQ(fsms->GetFSM(TypeOf<Hero>())->CurrentStateName(), "<NULL>");

  // One step of a single continuous run: what to do, then the journal entries and change events
  // that this step alone must cause.
  struct Case {
    const char* what;
    std::function<void()> action;
    Journal callbacks;
    std::vector<std::string> changes;
  };
  // The cases share one FSM and each starts in the state the previous one left, so their order
  // matters. For example, the step back to the default begins in Jump: it records Idle.Enter
  // without Jump.Exit and reports "null>Idle", not "Jump>Idle". Destroying then exits Idle,
  // because that is the current state by then, and raises no change event.
  const Case cases[] = {
      {"no default state: nothing", [&] { fsm->ChangeToDefaultState(); }, {}, {}},
      {"the default state is entered",
       [&] {
         fsm->set_DefaultState(idle.get());
         fsm->ChangeToDefaultState();
       },
       {"Idle.Enter"},
       {"null>Idle"}},
      {"each frame updates the current state",
       [&] { Frames(2); },
       {"Idle.Update", "Idle.Update"},
       {}},
      {"a change exits, then enters",
       [&] { fsm->ChangeState<Walk>(); },
       {"Idle.Exit", "Walk.Enter"},
       {"Idle>Walk"}},
      {"by walk-time type",
       [&] { fsm->ChangeState(TypeOf<Jump>()); },
       {"Walk.Exit", "Jump.Enter"},
       {"Walk>Jump"}},
      {"to the current state: exit and re-enter",
       [&] { fsm->ChangeState<Jump>(); },
       {"Jump.Exit", "Jump.Enter"},
       {"Jump>Jump"}},
      {"back to the default state: the current one is not exited",
       [&] { fsm->ChangeToDefaultState(); },
       {"Idle.Enter"},
       {"null>Idle"}},
      {"a state type the FSM does not hold: nothing",
       [&] { fsm->ChangeState(TypeOf<FSMState<Hero>>()); },
       {},
       {}},
      {"destroyed: the current state exits, every state terminates",
       [&] { fsms->DestoryFSM<Hero>(); },
       {"Idle.Exit", "Idle.Term", "Walk.Term", "Jump.Term"},
       {}},
      {"a destroyed FSM is refreshed no more", [&] { Frames(2); }, {}, {}},
  };
  for (const Case& c : cases) {
    // Both lists are emptied before each action, so a case with empty expectations proves that
    // nothing happened at all.
    journal.clear();
    changes.clear();
    c.action();
    EXPECT_EQ(journal, c.callbacks) << c.what;
    EXPECT_EQ(changes, c.changes) << c.what;
  }
  EXPECT_EQ(fsms->GetFSM<Hero>(), nullptr);
}

TEST_F(FSMTest, StatesAreInitialisedInOrderAndQueriedByClass) {
  idle = std::make_shared<Idle>(journal);
  walk = std::make_shared<Walk>(journal);
  // Built from a list here, not with CreateHeroFSM, so that Jump is left out and can serve as the
  // state the FSM lacks.
  IFSM<Hero>* fsm = fsms->CreateFSM<Hero>(&hero, {idle, walk});
  EXPECT_EQ(journal, (Journal{"Idle.Init", "Walk.Init"}));

  EXPECT_EQ(fsm->FSMStateCount(), 2);
  EXPECT_EQ(fsm->GetAllState(), (std::vector<FSMState<Hero>*>{idle.get(), walk.get()}));
  // Starts with one element to show that the call replaces the list's contents instead of
  // appending to them.
  std::vector<FSMState<Hero>*> listed{jump.get()};
  fsm->GetAllState(listed);
  EXPECT_EQ(listed, (std::vector<FSMState<Hero>*>{idle.get(), walk.get()}));

  EXPECT_TRUE(fsm->HasState(TypeOf<Walk>()));
  EXPECT_FALSE(fsm->HasState(TypeOf<Jump>()));
  EXPECT_FALSE(fsm->HasState(TypeOf<HeroState>())) << "the exact class is asked for, not a base";
  FSMState<Hero>* found = nullptr;
  EXPECT_TRUE(fsm->PeekState(TypeOf<Walk>(), found));
  EXPECT_EQ(found, walk.get());
  // found still points to walk at this moment, so the null checked next shows that a failed peek
  // clears it.
  EXPECT_FALSE(fsm->PeekState(TypeOf<Jump>(), found));
  EXPECT_EQ(found, nullptr);
  // The pointer's own type selects the state, so no type argument is needed and the result needs
  // no cast.
  Walk* typed = nullptr;
  EXPECT_TRUE(fsm->PeekState(typed));
  EXPECT_EQ(typed, walk.get());

  fsm->ChangeState<Walk>();
  EXPECT_EQ(fsm->CurrentState(), walk.get());
  // A registered class is reported under its registered name, "Tests.Walk", and not its C++ name.
  EXPECT_EQ(fsms->GetFSM(TypeOf<Hero>())->CurrentStateName(), "Tests.Walk");
}

TEST_F(FSMTest, FirstHoldingSwitchChangesStateAndTheNewStateUpdatesInTheSameFrame) {
  IFSM<Hero>* fsm = CreateHeroFSM();
  // Both switches start out not holding. Each counts how often it is asked, which shows which ones
  // a frame really tests.
  auto toWalk = std::make_shared<FlagSwitch>("toWalk");
  auto toJump = std::make_shared<FlagSwitch>("toJump");
  idle->AddSwitch(toWalk, TypeOf<Walk>());
  idle->AddSwitch(toJump, TypeOf<Jump>());
  idle->AddSwitch(toWalk, TypeOf<Jump>());  // already there: keeps its first target
  EXPECT_EQ(idle->GetSwitchState(toWalk.get()), TypeOf<Walk>());
  EXPECT_EQ(toWalk->SwitchName(), "toWalk");
  fsm->ChangeState<Idle>();

  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Update"}));
  EXPECT_EQ(toWalk->asked, 1);
  EXPECT_EQ(toJump->asked, 1);

  // With both holding, the order of adding decides: toWalk was added first, so Walk is entered.
  // Idle gets no update in this frame, since the switches are tested before the update and the new
  // state takes it.
  toWalk->holds = toJump->holds = true;
  journal.clear();
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Exit", "Walk.Enter", "Walk.Update"}));
  EXPECT_EQ(toJump->asked, 1) << "no switch is tested after the first that holds";

  // Takes away one switch and leaves the other with its target. A switch that isn't there reads as
  // a null target.
  idle->RemoveSwitch(toWalk.get());
  EXPECT_EQ(idle->GetSwitchState(toWalk.get()), nullptr);
  EXPECT_EQ(idle->GetSwitchState(toJump.get()), TypeOf<Jump>());
  // Drops the remaining switches in one call. Walk is the current state by now, so the FSM isn't
  // running on this state.
  idle->Release();
  EXPECT_EQ(idle->GetSwitchState(toJump.get()), nullptr);
}

TEST_F(FSMTest, PausedFSMNeitherTestsSwitchesNorUpdates) {
  IFSM<Hero>* fsm = CreateHeroFSM();
  auto toWalk = std::make_shared<FlagSwitch>("toWalk");
  // Holds from the start, so a single test of it during the pause would change the state and show
  // in the journal.
  toWalk->holds = true;
  idle->AddSwitch(toWalk, TypeOf<Walk>());
  fsm->ChangeState<Idle>();
  FSMBase* base = fsms->GetFSM(TypeOf<Hero>());
  base->set_Pause(true);

  journal.clear();
  Frames(3);
  EXPECT_EQ(journal, Journal{});
  EXPECT_EQ(toWalk->asked, 0);

  base->set_Pause(false);
  // The pending switch is taken in the first frame after the pause, and Walk is updated in that
  // same frame.
  Step();
  EXPECT_EQ(journal, (Journal{"Idle.Exit", "Walk.Enter", "Walk.Update"}));
}

TEST_F(FSMTest, OwnerIsKeptAndAnEngineObjectOwnerReadsNullOnceDestroyed) {
  IFSM<Hero>* heroFSM = CreateHeroFSM();
  EXPECT_EQ(heroFSM->Owner(), &hero);
  // OwnerType returns a reference, and the comparison is by address: the type's descriptor is the
  // very object TypeOf gives.
  EXPECT_EQ(&fsms->GetFSM(TypeOf<Hero>())->OwnerType(), TypeOf<Hero>());

  auto* body = alder::SceneObject::Create("Body")->AddComponent<HeroBody>();
  // Keyed by HeroBody, so this unnamed FSM can exist beside the unnamed Hero one.
  IFSM<HeroBody>* bodyFSM = fsms->CreateFSM<HeroBody>(body, {std::make_shared<BodyIdle>()});
  bodyFSM->ChangeState<BodyIdle>();
  EXPECT_EQ(bodyFSM->Owner(), body);

  // Destroys the scene object together with the component that owns the FSM. Owner must then read
  // null, not a stale pointer.
  alder::DestroyImmediate(body->sceneObject());
  EXPECT_EQ(bodyFSM->Owner(), nullptr);
  // Losing the owner neither stops nor destroys the FSM. Its state is still updated, so states on
  // engine objects have to expect a null owner.
  Step();
  EXPECT_TRUE(bodyFSM->IsRunning());
}

TEST_F(FSMTest, GenericFormsWorkForStateClassesNobodyRegistered) {
  auto unlisted = std::make_shared<Unlisted>(journal);
  IFSM<Hero>* fsm = fsms->CreateFSM<Hero>(&hero, {unlisted});
  // The template forms work from the C++ class itself and need no registration, whereas the
  // run-time form further down refuses the same class even though the FSM holds such a state.
  EXPECT_TRUE(fsm->HasState<Unlisted>());
  fsm->ChangeState<Unlisted>();
  Unlisted* found = nullptr;
  EXPECT_TRUE(fsm->PeekState(found));
  EXPECT_EQ(found, unlisted.get());
  // With no registered name to use, the qualified C++ name is reported.
  EXPECT_EQ(fsms->GetFSM(TypeOf<Hero>())->CurrentStateName(), "fsm_test::Unlisted");
  EXPECT_EQ(ThrownBy([&] { fsm->HasState(TypeOf<Unlisted>()); }),
            (Thrown{"ArgumentException", "状态类型 fsm_test::Unlisted 是无效的！"}));
  EXPECT_EQ(journal, (Journal{"Unlisted.Init", "Unlisted.Enter"}));
}

TEST_F(FSMTest, MisuseThrowsWithTheSystemsTextsAndLogsNothing) {
  IFSM<Hero>* fsm = CreateHeroFSM();
  auto toWalk = std::make_shared<FlagSwitch>("toWalk");
  FSMState<Hero>* peeked = nullptr;
  using States = FSMManager::StateList<Villain>;
  auto patrol = [this] { return std::make_shared<Patrol>(journal); };
  // Two separate objects of one class: duplicates are judged by class, not by pointer. The array
  // goes through the overload that takes the name first.
  std::array<std::shared_ptr<FSMState<Villain>>, 2> twoPatrols{patrol(), patrol()};
  log.Clear();

  struct Case {
    const char* what;
    std::function<void()> action;
    Thrown thrown;
  };
  // The refused calls leave the fixture's FSM as it was, so these cases don't depend on one
  // another. An empty list and a null state both give the text about the owner, yet a null owner
  // alone is accepted: the cases with two Patrols pass one and get as far as the duplicate check.
  // For a class that is no state, PeekState throws the null-argument kind while HasState and
  // ChangeState throw the plain one.
  const Case cases[] = {
      {"no states",
       [&] { fsms->CreateFSM<Villain>(nullptr, States{}); },
       {"ArgumentNullException", "FSM owner 是无效的！"}},
      {"a null state",
       [&] {
         // The first state is valid, but the list is refused as a whole before any Init runs.
         fsms->CreateFSM<Villain>(nullptr, States{patrol(), nullptr});
       },
       {"ArgumentNullException", "FSM owner 是无效的！"}},
      {"two states of one class (list)",
       [&] {
         fsms->CreateFSM<Villain>(nullptr, States{patrol(), patrol()});
       },
       {"ArgumentException", "FSM状态 Tests.Patrol 已存在"}},
      {"two states of one class (array)",
       [&] { fsms->CreateFSM<Villain>("named", nullptr, twoPatrols); },
       {"ArgumentException", "FSM状态 Tests.Patrol 已存在"}},
      {"a key in use",
       [&] { fsms->CreateFSM<Hero>(&hero, {std::make_shared<Idle>(journal)}); },
       {"ArgumentException", "FSMManager : FSM Tests.Hero 已存在"}},
      {"HasState without type",
       [&] { fsm->HasState(nullptr); },
       {"ArgumentNullException", "状态类型无效！"}},
      {"HasState of a class that is no state",
       [&] { fsm->HasState(TypeOf<Hero>()); },
       {"ArgumentException", "状态类型 Tests.Hero 是无效的！"}},
      {"HasState of another owner's state",
       [&] { fsm->HasState(TypeOf<Patrol>()); },
       {"ArgumentException", "状态类型 Tests.Patrol 是无效的！"}},
      {"PeekState without type",
       [&] { fsm->PeekState(nullptr, peeked); },
       {"ArgumentNullException", "状态类型是无效的！"}},
      {"PeekState of a class that is no state",
       [&] { fsm->PeekState(TypeOf<Hero>(), peeked); },
       {"ArgumentNullException", "状态类型 Tests.Hero is invaild !"}},
      {"ChangeState without type",
       [&] { fsm->ChangeState(nullptr); },
       {"ArgumentNullException", "状态类型无效！"}},
      {"ChangeState to a class that is no state",
       [&] { fsm->ChangeState(TypeOf<Hero>()); },
       {"ArgumentException", "状态类型 Tests.Hero 是无效的！"}},
      {"a switch to a class that is no state",
       [&] { idle->AddSwitch(toWalk, TypeOf<Hero>()); },
       {"ArgumentException", "状态类型 Tests.Hero 是无效的！"}},
      {"a null switch",
       [&] { idle->AddSwitch(nullptr, TypeOf<Walk>()); },
       {"ArgumentNullException", "fsmSwitch"}},
      {"the text form of a key without type",
       [] { TypeStringPair(nullptr).ToString(); },
       {"ArgumentNullException", "TypeNamePair : 类型无效"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownBy(c.action), c.thrown) << c.what;

  EXPECT_EQ(journal, Journal{}) << "a refused state list initialises no state";
  EXPECT_EQ(fsms->FSMCount(), 1);
  // Neither failed AddSwitch left an entry behind.
  EXPECT_EQ(idle->GetSwitchState(toWalk.get()), nullptr);
  EXPECT_EQ(log.Count(), 0u);
}

TEST(TypeStringPairTest, KeysCompareByTypeAndNameAndPrintBoth) {
  const alder::TypeInfo* hero = TypeOf<Hero>();
  const alder::TypeInfo* villain = TypeOf<Villain>();
  // Leaving the name out is the same as giving an empty one, which is how unnamed FSMs get their
  // key.
  EXPECT_EQ(TypeStringPair(hero), TypeStringPair(hero, ""));
  // Equal keys must hash alike, or a lookup with a freshly built key would miss its entry.
  EXPECT_EQ(TypeStringPair(hero, "a").GetHashCode(), TypeStringPair(hero, "a").GetHashCode());
  EXPECT_NE(TypeStringPair(hero, "a"), TypeStringPair(hero, "b"));
  EXPECT_NE(TypeStringPair(hero, "a"), TypeStringPair(villain, "a"));
  // The dot is written only when there is a name to follow it.
  EXPECT_EQ(TypeStringPair(hero).ToString(), "Tests.Hero");
  EXPECT_EQ(TypeStringPair(hero, "main").ToString(), "Tests.Hero.main");
  TypeStringPair cleared(hero, "main");
  // Leaves a key without type or name. ToString on a key without type throws, as the misuse cases
  // show.
  cleared.Clear();
  EXPECT_EQ(cleared.Type(), nullptr);
  EXPECT_EQ(cleared.String(), "");
}

}  // namespace
}  // namespace fsm_test
