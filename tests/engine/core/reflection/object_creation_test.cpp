/*
 * Creates and clones instances through TypeInfo, using classes that each differ in one property
 * that matters: copyable, not copyable, without a default constructor, abstract, or not derived
 * from Object. Creation hands back an owning pointer or throws InvalidOperationException. Cloning
 * either copy-constructs the object or creates a new one and copies its registered fields, and the
 * tests tell the two paths apart by a copy counter and an unregistered member.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace refl_test {

class Crate : public alder::Object {
 public:
  Crate() = default;
  // Passing other to Object carries the base state along; a user-written copy constructor that
  // left it out would default-construct the base.
  Crate(const Crate& other) : Object(other), weight(other.weight), tags(other.tags) { ++copies; }
  // Shared by all instances and not reset, so a test must compare it with a value taken
  // beforehand.
  static inline int copies = 0;
  int weight = 1;
  std::vector<int> tags;
};

// Not copyable: a clone is made by creating one and copying the registered fields.
class Vault : public alder::Object {
 public:
  // Has to be declared, because the deleted copy constructor below suppresses the implicit default
  // one.
  Vault() = default;
  Vault(const Vault&) = delete;
  int code = 0;
  std::string owner;
  std::unique_ptr<int> secret;  // not registered, so not copied
};

class Sealed : public alder::Object {
 public:
  // Declaring this constructor removes the implicit default one, so there is nothing to create the
  // class with.
  explicit Sealed(int) {}
};

class Shape : public alder::Object {
 public:
  virtual float Area() const = 0;
};

struct Crumb {
  int size = 4;
};

}  // namespace refl_test

ALDER_TYPE(refl_test::Crate, alder::Object, "Test.Crate", fields(weight, tags));
ALDER_TYPE(refl_test::Vault, alder::Object, "Test.Vault", fields(code, owner));
ALDER_TYPE(refl_test::Sealed, alder::Object, "Test.Sealed");
ALDER_TYPE(refl_test::Shape, alder::Object, "Test.Shape");
ALDER_TYPE(refl_test::Crumb, void, "Test.Crumb", fields(size));

namespace refl_test {
namespace {

using alder::TypeInfo;
using alder::TypeRegistry;

TEST(TypeInfoCreate, ObjectsByNameAndPlainTypesAsSharedPointers) {
  const TypeInfo* crate = TypeRegistry::Find("Crate");
  ASSERT_NE(crate, nullptr);
  const std::unique_ptr<alder::Object> made = crate->CreateObject();
  EXPECT_EQ(&made->GetType(), crate);
  // FromObject turns the Object pointer into the address of the Crate itself, which the cast then
  // gives its type.
  EXPECT_EQ(static_cast<Crate*>(crate->FromObject(made.get()))->weight, 1);

  const TypeInfo& crumb = TypeRegistry::Get<Crumb>();
  EXPECT_TRUE(crumb.CanCreate());
  EXPECT_EQ(std::any_cast<std::shared_ptr<Crumb>>(crumb.CreateAny())->size, 4);
  EXPECT_EQ(std::static_pointer_cast<Crumb>(crumb.CreateInstance())->size, 4);
}

TEST(TypeInfoCreate, RefusesWhatCannotBeMade) {
  struct Row {
    const TypeInfo& type;
    const char* message;
  };
  // Crumb can be created, as the test above shows, but not as an Object, so CreateObject still
  // refuses it.
  const Row rows[] = {
      {TypeRegistry::Get<Shape>(), "Cannot create an instance of abstract type 'Test.Shape'."},
      {TypeRegistry::Get<Sealed>(), "Type 'Test.Sealed' has no public default constructor."},
      {TypeRegistry::Get<Crumb>(), "Type 'Test.Crumb' does not derive from Object."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type.FullName());
    try {
      row.type.CreateObject();
      ADD_FAILURE() << "no exception";
    } catch (const alder::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  EXPECT_FALSE(TypeRegistry::Get<Sealed>().CanCreate());
  EXPECT_THROW(TypeRegistry::Get<Shape>().CreateAny(), alder::InvalidOperationException);
}

TEST(TypeInfoClone, CopyableClassesAreCopyConstructed) {
  Crate original;
  original.set_name("crate");
  original.weight = 9;
  original.tags = {1, 2};
  const int copiesBefore = Crate::copies;

  const std::unique_ptr<alder::Object> clone = TypeRegistry::Of(original).CloneObject(original);
  const auto* crate = dynamic_cast<Crate*>(clone.get());
  ASSERT_NE(crate, nullptr);
  // Exactly one copy: the clone is built by the copy constructor and not copied again on the way
  // out.
  EXPECT_EQ(Crate::copies, copiesBefore + 1);
  EXPECT_EQ(crate->weight, 9);
  EXPECT_EQ(crate->tags, (std::vector<int>{1, 2}));
  EXPECT_EQ(crate->name(), "crate");
  // The name is copied but the instance ID is not, since each object needs its own.
  EXPECT_NE(crate->GetInstanceID(), original.GetInstanceID());
}

TEST(TypeInfoClone, OtherClassesAreCreatedAndGetEveryRegisteredField) {
  Vault original;
  original.set_name("vault");
  original.code = 1234;
  original.owner = "mara";
  original.secret = std::make_unique<int>(1);

  const std::unique_ptr<alder::Object> clone = TypeRegistry::Of(original).CloneObject(original);
  const auto* vault = dynamic_cast<Vault*>(clone.get());
  ASSERT_NE(vault, nullptr);
  EXPECT_EQ(vault->code, 1234);
  EXPECT_EQ(vault->owner, "mara");
  // The original holds a 1 here. The clone keeps null because secret is not among the registered
  // fields.
  EXPECT_EQ(vault->secret, nullptr);
  // The name arrives although Vault's own field list holds just code and owner.
  EXPECT_EQ(vault->name(), "vault");
  EXPECT_NE(vault->GetInstanceID(), original.GetInstanceID());
}

TEST(TypeInfoClone, RefusesAnObjectOfAnotherClass) {
  Crate crate;
  try {
    // A Crate is no Vault, so the call must throw before anything is made; the message names the
    // object's class first and the requested one second.
    TypeRegistry::Get<Vault>().CloneObject(crate);
    ADD_FAILURE() << "no exception";
  } catch (const alder::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Cannot clone an object of type 'Test.Crate' as 'Test.Vault'.");
  }
}

}  // namespace
}  // namespace refl_test
