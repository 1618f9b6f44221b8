/*
 * Registers a family of small classes and checks what TypeRegistry and TypeInfo report about them:
 * names, lookup, run-time class, base chain, abstractness, traits and pointer conversion. The same
 * classes serve several tests, so changing a base, a trait or a registration affects more than one
 * expectation. Registration order matters as well, because lookups by a shared simple name and the
 * listed results are compared in that order.
 */
#include "engine/core/reflection/type_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object/object.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace refl_test {

// Empty tags: a trait is identified by its type alone, so there is nothing to store.
struct UpdateRefresh {};
struct FixedRefresh {};

class Actor : public alder::Object {
 public:
  virtual void Act() = 0;
};
class Walker : public Actor {
 public:
  void Act() override {}
};
class Runner : public Walker {};
class Spawner : public alder::Object {};  // abstract by registration only

// Does not derive from Object and is polymorphic, so inside Module it forms a second base part
// with its own address.
struct IModule {
  virtual ~IModule() = default;
  int moduleId = 7;
};
class Module : public Walker, public IModule {};

struct Waypoint {
  float x = 0;
};

class FakeComponent : public alder::Object {};
class Collider : public FakeComponent {};

// Left without an ALDER_TYPE line on purpose, to show what the registry says of a class it was not
// told about.
class Unregistered : public alder::Object {};

namespace other {
// Shares its simple name with the Walker above, so a lookup for "Walker" has two candidates.
class Walker : public alder::Object {};
}  // namespace other

}  // namespace refl_test

ALDER_TYPE(refl_test::Actor, alder::Object, "Test.Actors.Actor");
ALDER_TYPE(refl_test::Walker, refl_test::Actor, "Test.Actors.Walker",
           traits(refl_test::UpdateRefresh));
ALDER_TYPE(refl_test::Runner, refl_test::Walker, "Test.Actors.Runner",
           traits(refl_test::FixedRefresh));
ALDER_TYPE(refl_test::Spawner, alder::Object, "Test.Spawner", abstract());
ALDER_TYPE(refl_test::IModule, void, "Test.IModule", fields(moduleId));
ALDER_TYPE(refl_test::Module, refl_test::Walker, "Test.Module", interfaces(refl_test::IModule));
ALDER_TYPE(refl_test::Waypoint, void, "", fields(x));
ALDER_TYPE(refl_test::FakeComponent, alder::Object, "Test.FakeComponent");
ALDER_TYPE(refl_test::Collider, refl_test::FakeComponent, "Test.Collider");
// Must stay after Test.Actors.Walker: a lookup by simple name returns the first one registered,
// and FindAll lists them in this order.
ALDER_TYPE(refl_test::other::Walker, alder::Object, "Test.Other.Walker");

namespace refl_test {
namespace {

using alder::TypeInfo;
using alder::TypeRegistry;

// Keeps the order of its input, so comparing the result checks the order as well as the content.
std::vector<std::string> FullNames(const std::vector<const TypeInfo*>& types) {
  std::vector<std::string> names;
  for (const TypeInfo* type : types) names.push_back(type->FullName());
  return names;
}

TEST(TypeRegistryNames, SimpleFullAndNamespace) {
  struct Row {
    const TypeInfo& type;
    const char* name;
    const char* fullName;
    const char* nameSpace;
  };
  // The namespace is what stands before the last dot: "Test.Actors.Walker" splits into
  // "Test.Actors" and "Walker". An unregistered class gets its C++ name, whose colons do not count
  // as a namespace.
  const Row rows[] = {
      {TypeRegistry::Get<Walker>(), "Walker", "Test.Actors.Walker", "Test.Actors"},
      {TypeRegistry::Get<Waypoint>(), "Waypoint", "Waypoint", ""},
      {TypeRegistry::Get<alder::Object>(), "Object", "Alder.Object", "Alder"},
      {TypeRegistry::Get<Unregistered>(), "Unregistered", "refl_test::Unregistered", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fullName);
    EXPECT_EQ(row.type.Name(), row.name);
    EXPECT_EQ(row.type.FullName(), row.fullName);
    EXPECT_EQ(row.type.Namespace(), row.nameSpace);
  }
  EXPECT_TRUE(TypeRegistry::Get<Walker>().IsRegistered());
  EXPECT_FALSE(TypeRegistry::Get<Unregistered>().IsRegistered());
  EXPECT_EQ(TypeRegistry::Get<Walker>().Id(), std::type_index(typeid(Walker)));
}

TEST(TypeRegistryNames, FindBySimpleOrFullNameFirstRegisteredWins) {
  EXPECT_EQ(TypeRegistry::Find("Test.Actors.Runner"), &TypeRegistry::Get<Runner>());
  EXPECT_EQ(TypeRegistry::Find("Runner"), &TypeRegistry::Get<Runner>());
  EXPECT_EQ(TypeRegistry::Find("Walker"), &TypeRegistry::Get<Walker>());
  EXPECT_EQ(TypeRegistry::Find("Test.Other.Walker"), &TypeRegistry::Get<other::Walker>());
  EXPECT_EQ(FullNames(TypeRegistry::FindAll("Walker")),
            (std::vector<std::string>{"Test.Actors.Walker", "Test.Other.Walker"}));

  // This lookup takes no simple names, unlike Find, which accepted "Runner" above.
  EXPECT_EQ(TypeRegistry::FindByFullName("Runner"), nullptr);
  // Get<Unregistered> still yields a TypeInfo, but none of the Find functions may report it,
  // whichever name or id is used.
  EXPECT_EQ(TypeRegistry::Find("Unregistered"), nullptr);
  EXPECT_EQ(TypeRegistry::Find("refl_test::Unregistered"), nullptr);
  EXPECT_EQ(TypeRegistry::FindById(typeid(Unregistered)), nullptr);
  EXPECT_EQ(TypeRegistry::FindById(typeid(Runner)), &TypeRegistry::Get<Runner>());
}

TEST(TypeRegistryRunTimeClass, OfAnObjectIsItsMostDerivedClass) {
  Runner runner;
  runner.set_name("bob");
  // Going through a base reference makes the static type Object, so a result of Runner must come
  // from the object itself.
  const alder::Object& asObject = runner;
  EXPECT_EQ(&TypeRegistry::Of(asObject), &TypeRegistry::Get<Runner>());
  EXPECT_EQ(asObject.ToString(), "bob (Runner)");

  Unregistered stray;
  stray.set_name("stray");
  EXPECT_EQ(stray.ToString(), "stray (Unregistered)");
  EXPECT_TRUE(stray.GetType().IsObject());
}

// A class known only by the typeid of a polymorphic object: the registered type, or the same
// stand-in each time.
TEST(TypeRegistryRunTimeClass, ByIdIsTheRegisteredTypeOrOneStandIn) {
  Runner runner;
  Unregistered stray;
  // Dereferencing an Object pointer inside typeid gives the run-time class because Object is
  // polymorphic.
  const alder::Object* objects[] = {&runner, &stray};
  EXPECT_EQ(&TypeRegistry::GetById(typeid(*objects[0])), &TypeRegistry::Get<Runner>());
  const alder::TypeInfo& standIn = TypeRegistry::GetById(typeid(*objects[1]));
  EXPECT_EQ(standIn.Name(), "Unregistered");
  // Compares addresses, not names: asking again must return the same TypeInfo, as callers compare
  // types by pointer.
  EXPECT_EQ(&TypeRegistry::GetById(typeid(Unregistered)), &standIn);
  EXPECT_EQ(TypeRegistry::FindById(typeid(Unregistered)), nullptr);
}

TEST(TypeRegistryHierarchy, BaseChainEndsAtTheRoot) {
  std::vector<std::string> chain;
  // BaseType returns null for Object, which ends the loop.
  for (const TypeInfo* type = &TypeRegistry::Get<Runner>(); type; type = type->BaseType()) {
    chain.push_back(type->Name());
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"Runner", "Walker", "Actor", "Object"}));
}

TEST(TypeRegistryHierarchy, AbstractFromTheLanguageOrTheRegistration) {
  EXPECT_TRUE(TypeRegistry::Get<Actor>().IsAbstract());
  // Spawner has no pure virtual function, so this result and the refusal to create it come from
  // abstract() in its registration.
  EXPECT_TRUE(TypeRegistry::Get<Spawner>().IsAbstract());
  EXPECT_FALSE(TypeRegistry::Get<Walker>().IsAbstract());
  EXPECT_FALSE(TypeRegistry::Get<Spawner>().CanCreate());
  EXPECT_TRUE(TypeRegistry::Get<Walker>().CanCreate());
}

TEST(TypeRegistryHierarchy, SubclassAndAssignableTable) {
  struct Row {
    const TypeInfo& type;
    const TypeInfo& other;
    bool subclass;    // type.IsSubclassOf(other)
    bool assignable;  // other.IsAssignableFrom(type)
  };
  const TypeInfo& object = TypeRegistry::Get<alder::Object>();
  const TypeInfo& actor = TypeRegistry::Get<Actor>();
  const TypeInfo& walker = TypeRegistry::Get<Walker>();
  const TypeInfo& runner = TypeRegistry::Get<Runner>();
  const TypeInfo& module = TypeRegistry::Get<Module>();
  const TypeInfo& imodule = TypeRegistry::Get<IModule>();
  // Two rules show in the rows: a type is assignable from itself but is no subclass of itself, and
  // a registered interface counts as a base, so Module is a subclass of IModule.
  const Row rows[] = {
      {runner, walker, true, true},    {runner, object, true, true},
      {walker, walker, false, true},   {walker, runner, false, false},
      {module, imodule, true, true},   {module, actor, true, true},
      {imodule, module, false, false}, {runner, imodule, false, false},
      {object, actor, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type.Name() + " vs " + row.other.Name());
    EXPECT_EQ(row.type.IsSubclassOf(row.other), row.subclass);
    EXPECT_EQ(row.other.IsAssignableFrom(row.type), row.assignable);
  }
  // Walker itself is left out, and so is the other Walker, which derives directly from Object.
  EXPECT_EQ(FullNames(TypeRegistry::SubclassesOf(walker)),
            (std::vector<std::string>{"Test.Actors.Runner", "Test.Module"}));
}

TEST(TypeRegistryHierarchy, ObjectAndComponentKinds) {
  // IsComponent depends on the class set here, so the call has to come before the rows are
  // checked.
  alder::TypeRegistry::SetComponentRoot(typeid(FakeComponent));
  struct Row {
    const TypeInfo& type;
    bool object;
    bool component;
  };
  const Row rows[] = {
      {TypeRegistry::Get<Collider>(), true, true},
      {TypeRegistry::Get<FakeComponent>(), true, true},
      {TypeRegistry::Get<Walker>(), true, false},
      {TypeRegistry::Get<IModule>(), false, false},
      {TypeRegistry::Get<Waypoint>(), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type.FullName());
    EXPECT_EQ(row.type.IsObject(), row.object);
    EXPECT_EQ(row.type.IsComponent(), row.component);
  }
}

TEST(TypeRegistryTraits, OnlyTheDeclaringClassCarriesATrait) {
  const TypeInfo& walker = TypeRegistry::Get<Walker>();
  const TypeInfo& runner = TypeRegistry::Get<Runner>();
  EXPECT_TRUE(walker.HasTrait<UpdateRefresh>());
  EXPECT_FALSE(walker.HasTrait<FixedRefresh>());
  // Runner derives from Walker, yet Walker's trait does not carry over; a subclass that wants it
  // must list it itself.
  EXPECT_FALSE(runner.HasTrait<UpdateRefresh>());
  EXPECT_TRUE(runner.HasTrait<FixedRefresh>());
}

TEST(TypeRegistryUpcast, SecondBaseOfAMultipleInheritanceIsFoundAtItsOwnAddress) {
  Module module;
  const TypeInfo& type = TypeRegistry::Get<Module>();
  const TypeInfo& imodule = TypeRegistry::Get<IModule>();
  // The cast to IModule* shifts the pointer to the second base part. Casting &module straight to
  // void* would give the start of the object instead.
  void* expected = static_cast<IModule*>(&module);
  ASSERT_NE(expected, static_cast<void*>(&module));  // otherwise the test proves nothing

  EXPECT_EQ(type.Upcast(&module, imodule), expected);
  EXPECT_EQ(type.Upcast(&module, TypeRegistry::Get<alder::Object>()),
            static_cast<alder::Object*>(&module));
  EXPECT_EQ(type.Upcast(&module, TypeRegistry::Get<Waypoint>()), nullptr);
  // Object and IModule are unrelated, so FromObject has to find the run-time class, Module, and
  // step from there to its IModule part.
  EXPECT_EQ(imodule.FromObject(static_cast<alder::Object*>(&module)), expected);
  Walker walker;
  // A plain Walker has no IModule part, so the answer is null and not a wrong address.
  EXPECT_EQ(imodule.FromObject(&walker), nullptr);

  // A field of the second base, reached from the derived class, reads the right memory.
  const alder::FieldInfo* moduleId = type.GetField("moduleId");
  ASSERT_NE(moduleId, nullptr);
  module.moduleId = 42;
  // The field belongs to IModule, so GetValue needs the address of that part. Given &module, it
  // would read at the wrong offset; Upcast to the declaring type comes first for that reason.
  EXPECT_EQ(std::any_cast<int>(moduleId->GetValue(type.Upcast(&module, moduleId->DeclaringType()))),
            42);
}

}  // namespace
}  // namespace refl_test
