#pragma once
// Owners, states and switches that write what happens to them into a journal, and a fixture
// with a bound host and the FSM module, driven frame by frame.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "framework/Runtime/FSM/FSMManager.hpp"
#include "framework/Runtime/FSM/FSMState.hpp"
#include "framework/Runtime/FSM/FSMSwitch.hpp"
#include "framework/Runtime/FSM/IFSM.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace fsm_test {

using namespace CorvidFramework::Core;
using Journal = std::vector<std::string>;

struct Hero {};
struct Villain {};
// An engine-object owner.
class HeroBody : public alder::ActorBehaviour {};

// Records "<label>.<callback>"; hooks let a test act from inside a callback.
template <class Owner>
class Recording : public FSMState<Owner> {
 public:
  Recording(std::string label, Journal& journal) : _label(std::move(label)), _journal(journal) {}

  std::function<void(IFSM<Owner>&)> onEnter;
  std::function<void(IFSM<Owner>&)> onUpdate;

  void OnInitialization(IFSM<Owner>&) override { Note("Init"); }
  void OnStateEnter(IFSM<Owner>& fsm) override {
    Note("Enter");
    if (onEnter) onEnter(fsm);
  }
  void OnStateUpdate(IFSM<Owner>& fsm) override {
    Note("Update");
    if (onUpdate) onUpdate(fsm);
  }
  void OnStateExit(IFSM<Owner>&) override { Note("Exit"); }
  void OnTermination(IFSM<Owner>&) override { Note("Term"); }

 private:
  void Note(const char* callback) { _journal.push_back(_label + "." + callback); }

  std::string _label;
  Journal& _journal;
};
using HeroState = Recording<Hero>;

class Idle : public HeroState {
 public:
  explicit Idle(Journal& journal) : HeroState("Idle", journal) {}
};
class Walk : public HeroState {
 public:
  explicit Walk(Journal& journal) : HeroState("Walk", journal) {}
};
class Jump : public HeroState {
 public:
  explicit Jump(Journal& journal) : HeroState("Jump", journal) {}
};
// A state class nobody registered: only the generic forms know it is a state.
class Unlisted : public HeroState {
 public:
  explicit Unlisted(Journal& journal) : HeroState("Unlisted", journal) {}
};

class Patrol : public Recording<Villain> {
 public:
  explicit Patrol(Journal& journal) : Recording<Villain>("Patrol", journal) {}
};

class BodyIdle : public FSMState<HeroBody> {
 public:
  void OnStateEnter(IFSM<HeroBody>&) override {}
  void OnStateUpdate(IFSM<HeroBody>&) override {}
  void OnStateExit(IFSM<HeroBody>&) override {}
};

// Holds while its flag is set; counts how often it was asked.
class FlagSwitch : public FSMSwitch<Hero> {
 public:
  explicit FlagSwitch(std::string name) { switchName = std::move(name); }
  bool holds = false;
  int asked = 0;
  bool SwitchFunction(IFSM<Hero>&) override {
    ++asked;
    return holds;
  }
};

template <class S>
const alder::TypeInfo* TypeOf() {
  return &alder::TypeRegistry::Get<S>();
}

class FSMTest : public CorvidFramework::test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    fsms = ModuleCenter::CreateModule<FSMManager>();
  }

  // A Hero FSM over fresh Idle, Walk and Jump states; they stay reachable through the members.
  IFSM<Hero>* CreateHeroFSM(std::string name = "", std::string group = "") {
    idle = std::make_shared<Idle>(journal);
    walk = std::make_shared<Walk>(journal);
    jump = std::make_shared<Jump>(journal);
    IFSM<Hero>* fsm =
        fsms->CreateFSM<Hero>(std::move(name), &hero, std::move(group), {idle, walk, jump});
    journal.clear();
    return fsm;
  }

  FSMManager* fsms = nullptr;
  Hero hero;
  Journal journal;
  std::shared_ptr<Idle> idle;
  std::shared_ptr<Walk> walk;
  std::shared_ptr<Jump> jump;
};

}  // namespace fsm_test

// Registered with their bases so the walk-time type forms accept them (Unlisted stays out).
ALDER_TYPE(fsm_test::Hero, void, "Tests.Hero");
ALDER_TYPE(fsm_test::HeroState, CorvidFramework::Core::FSMState<fsm_test::Hero>, "Tests.HeroState",
           abstract());
ALDER_TYPE(fsm_test::Idle, fsm_test::HeroState, "Tests.Idle");
ALDER_TYPE(fsm_test::Walk, fsm_test::HeroState, "Tests.Walk");
ALDER_TYPE(fsm_test::Jump, fsm_test::HeroState, "Tests.Jump");
ALDER_TYPE(fsm_test::Patrol, void, "Tests.Patrol");
