/*
 * Checks the reflection helpers against a small class tree built for the purpose. The fixture
 * classes are registered at file scope with their bases, interfaces, members and attributes, and
 * the tests then look them up by name in the type registry. Type questions go through TypeInfo
 * pointers, while calls and member reads go through a pointer to a live object. The two kinds of
 * lookup differ in reach: some helpers look at a class alone and others climb to its bases, and
 * the fixtures are laid out to tell these apart. The resource tests first add their own tables and
 * files under the module name that the types report.
 */
#include "framework/Runtime/Extensions/Reflection/TypeExts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Extensions/Common/Encoding.hpp"
#include "framework/Runtime/Extensions/Reflection/DescriptionAttribute.hpp"
#include "framework/Runtime/Extensions/Reflection/ModuleResources.hpp"
#include "framework/Runtime/Extensions/Reflection/ReflectionErrors.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace fixture {

// An empty tag, attached to Sword as a trait. It carries no data, so a test can just ask whether
// it is found.
struct Marker {};
// A plain struct used as an attribute, which shows that an attribute needs no special base class.
struct Cost {
  int gold = 0;
};

// Declared without a base, and implemented by Weapon and Potion separately, so a search by
// interface has to cross two branches of the tree.
class IUsable {
 public:
  virtual ~IUsable() = default;
  virtual void Use() = 0;
};

// Root of the tree, and abstract because of Weight. Its members cover the cases a call by name can
// meet: a plain getter, a static, a method with an argument, two overloads and one that throws.
class Item {
 public:
  virtual ~Item() = default;
  virtual int Weight() const = 0;
  int Value() const { return 10; }
  static int Count() { return 3; }
  void Rename(std::string newName) { name = std::move(newName); }
  // Both overloads take two arguments, so the argument types alone decide between them.
  int Add(int a, int b) { return a + b; }
  double Add(double a, double b) { return a + b; }
  void Fail() { throw alder::InvalidOperationException("broken"); }
  std::string name = "item";
};

// Concrete, yet also a base of other classes, so it must appear among Item's concrete subtypes and
// be absent from its own.
class Weapon : public Item, public IUsable {
 public:
  int Weight() const override { return 5; }
  void Use() override {}
  // Doubled so that the method gives 14 and the field 7. Their names differ only in case, and the
  // value shows which of them a lookup found.
  int Damage() const { return damage * 2; }
  static int Kinds() { return 4; }
  // Takes an argument, so it must not be listed as a property.
  void Reload(int) {}
  int damage = 7;
};

// Declares a single field and inherits the rest, which separates helpers that list a class's own
// members from those that search the bases too.
class Sword : public Weapon {
 public:
  int sharpness = 3;
};

// Abstract again below a concrete class, so being abstract has to be judged per class and not by
// position in the tree.
class MagicWeapon : public Weapon {
 public:
  virtual void Cast() = 0;
};

// Has no attribute of its own. A description found for it must come from Weapon, two steps up.
class Wand : public MagicWeapon {
 public:
  void Cast() override {}
};

class Potion : public Item, public IUsable {
 public:
  int Weight() const override { return 1; }
  void Use() override {}
};

// Has no ALDER_TYPE entry, so it has no module in a registered name and the tests expect "Global"
// for it.
struct Unlisted {};

}  // namespace fixture

// The second argument is the base class, or void for none. The third is the full name, whose first
// part, "Tests", is what the tests expect as the module.
ALDER_TYPE(fixture::IUsable, void, "Tests.Reflection.IUsable");
// The name Add alone would be ambiguous, so each overload is listed with its signature.
ALDER_TYPE(fixture::Item, void, "Tests.Reflection.Item", fields(name),
           methods(Value, Count, Rename, Fail), overload(Add, int(int, int)),
           overload(Add, double(double, double)));
// Interfaces are listed apart from the base class, since the base argument holds one type.
ALDER_TYPE(fixture::Weapon, fixture::Item, "Tests.Reflection.Weapon", fields(damage),
           methods(Damage, Kinds, Reload), interfaces(fixture::IUsable));
// Marker is attached here as a trait and not through CORVID_ATTRIBUTE, yet GetAttribute must find
// it as well.
ALDER_TYPE(fixture::Sword, fixture::Weapon, "Tests.Reflection.Sword", fields(sharpness),
           traits(fixture::Marker));
ALDER_TYPE(fixture::MagicWeapon, fixture::Weapon, "Tests.Reflection.MagicWeapon");
ALDER_TYPE(fixture::Wand, fixture::MagicWeapon, "Tests.Reflection.Wand");
ALDER_TYPE(fixture::Potion, fixture::Item, "Tests.Reflection.Potion", interfaces(fixture::IUsable));

// Weapon and Sword are both described, so Sword must report its own text and not its base's.
CORVID_ATTRIBUTE(fixture::Weapon, CorvidFramework::DescriptionAttribute("Any weapon"));
CORVID_ATTRIBUTE(fixture::Sword, CorvidFramework::DescriptionAttribute("A sharp blade"));
// Set to 5 because a default Cost holds 0, which would not prove that this very object was found.
CORVID_ATTRIBUTE(fixture::Item, fixture::Cost{5});
CORVID_MEMBER_ATTRIBUTE(fixture::Item, name,
                        CorvidFramework::DescriptionAttribute("Shown in the shop"));
CORVID_MEMBER_ATTRIBUTE(fixture::Item, Value,
                        CorvidFramework::DescriptionAttribute("Price in gold"));

namespace {

using alder::TypeInfo;
using alder::TypeRegistry;
using CorvidFramework::DescriptionAttribute;
using CorvidFramework::ModuleResources;
using CorvidFramework::TypeExts;
using CorvidFramework::test::ThrowsExactly;

// Finds a type by its short name: "Sword" finds the one registered as "Tests.Reflection.Sword".
const TypeInfo* T(const char* name) { return TypeRegistry::Find(name); }

// Walking the view is what runs its filter. The names are sorted so that the expected lists do not
// depend on the order of the registry.
std::vector<std::string> Names(TypeExts::ConcreteSubtypes view) {
  std::vector<std::string> names;
  for (const TypeInfo* type : view) names.push_back(type->Name());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TypeExtsTest, AssignabilityFollowsBasesAndInterfaces) {
  struct Case {
    const char* type;
    const char* other;
    bool assignable;
  };
  // Includes a type against itself, which counts as assignable, and pairs in the wrong direction
  // or on separate branches, which do not.
  const Case cases[] = {
      {"Sword", "Weapon", true},   {"Sword", "Item", true},    {"Sword", "IUsable", true},
      {"Potion", "IUsable", true}, {"Item", "Item", true},     {"Weapon", "Sword", false},
      {"Potion", "Weapon", false}, {"IUsable", "Item", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TypeExts::IsAssignableTo(T(c.type), T(c.other)), c.assignable)
        << c.type << " to " << c.other;
    EXPECT_EQ(TypeExts::Is(T(c.type), T(c.other)), c.assignable) << c.type << " is " << c.other;
  }
  EXPECT_TRUE(TypeExts::Is<fixture::Weapon>(T("Wand")));
  EXPECT_FALSE(TypeExts::Is<fixture::Wand>(T("Weapon")));
  // The two nulls differ: nothing is assignable to a null type, so the answer is false, but asking
  // a null type raises.
  EXPECT_FALSE(TypeExts::IsAssignableTo(T("Sword"), nullptr));
  EXPECT_THROW(TypeExts::IsAssignableTo(nullptr, T("Sword")), alder::NullReferenceException);
}

TEST(TypeExtsTest, ShortAssemblyNameIsTheCodeModule) {
  EXPECT_EQ(TypeExts::GetShortAssemblyName(T("Sword")), "Tests");
  // The engine's own root type belongs to another module, so the answer is not one fixed name.
  EXPECT_EQ(TypeExts::GetShortAssemblyName(&TypeRegistry::Get<alder::Object>()), "Alder");
  EXPECT_EQ(TypeExts::GetShortAssemblyName(&TypeRegistry::Get<fixture::Unlisted>()), "Global");
}

TEST(TypeExtsTest, ConcreteSubtypesLeaveOutTheBaseAndAbstractClasses) {
  // Item is left out as the type asked about, and MagicWeapon as abstract. Wand, below
  // MagicWeapon, still counts, so an abstract class does not hide its subtypes.
  EXPECT_EQ(Names(TypeExts::GetConcreteSubtypes(T("Item"))),
            (std::vector<std::string>{"Potion", "Sword", "Wand", "Weapon"}));
  EXPECT_EQ(Names(TypeExts::GetConcreteSubtypes(T("Weapon"))),
            (std::vector<std::string>{"Sword", "Wand"}));
  EXPECT_EQ(Names(TypeExts::GetConcreteSubtypes(T("MagicWeapon"))),
            (std::vector<std::string>{"Wand"}));
  EXPECT_EQ(Names(TypeExts::GetConcreteSubtypes(T("IUsable"))),
            (std::vector<std::string>{"Potion", "Sword", "Wand", "Weapon"}));
  EXPECT_TRUE(Names(TypeExts::GetConcreteSubtypes(T("Sword"))).empty());

  // The filter runs when the view is walked, over the list as it is then.
  TypeExts::TypeList candidates{T("Weapon"), T("Item")};
  // The view refers to the list by pointer, so the list must outlive it. Of the four entries
  // present when it is walked, Item is the base and MagicWeapon is abstract, which leaves Potion
  // and Weapon.
  auto view = TypeExts::GetConcreteSubtypes(T("Item"), &candidates);
  candidates.push_back(T("Potion"));
  candidates.push_back(T("MagicWeapon"));
  EXPECT_EQ(Names(view), (std::vector<std::string>{"Potion", "Weapon"}));
}

TEST(TypeExtsTest, InvokeMethodMatchesTheArgumentTypesExactly) {
  fixture::Sword sword;
  // Each braced value becomes a std::any that keeps its exact type, so {1, 2} selects the int
  // overload and {1.5, 2.0} the double one. Add is declared in Item and found through a Sword.
  EXPECT_EQ(TypeExts::InvokeMethod<int>(&sword, "Add", {1, 2}), 3);
  EXPECT_EQ(TypeExts::InvokeMethod<double>(&sword, "Add", {1.5, 2.0}), 3.5);
  // A static method can be called through an instance; GetProperty, in contrast, refuses the
  // static Count.
  EXPECT_EQ(TypeExts::InvokeMethod<int>(&sword, "Count", {}), 3);
  TypeExts::InvokeMethod(&sword, "Rename", {std::string("Excalibur")});
  EXPECT_EQ(sword.name, "Excalibur");

  // No conversions: an int and a double match neither overload, a char pointer is no string.
  EXPECT_THROW(TypeExts::InvokeMethod(&sword, "Add", {1, 2.0}), alder::NullReferenceException);
  EXPECT_THROW(TypeExts::InvokeMethod(&sword, "Rename", {"Excalibur"}),
               alder::NullReferenceException);
  EXPECT_THROW(TypeExts::InvokeMethod(&sword, "Missing", {}), alder::NullReferenceException);
  // An empty std::any has no type to compare with the parameter, so no method matches.
  EXPECT_THROW(TypeExts::InvokeMethod(&sword, "Rename", {std::any()}),
               alder::NullReferenceException);
  // A default ObjectPointer points at no object.
  EXPECT_THROW(TypeExts::InvokeMethod(CorvidFramework::Util::ObjectPointer(), "Add", {1, 2}),
               alder::NullReferenceException);

  // The method is found and returns the int 3. The error comes afterwards, when that result is
  // asked for as a string.
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] {
        TypeExts::InvokeMethod<std::string>(&sword, "Add", {1, 2});
      },
      "Unable to cast object of type 'System.Int32' to type 'System.String'."));
  // An error from inside the method arrives wrapped, so callers can tell it from a failed lookup.
  // The original is kept as the inner exception and is rethrown here to check its type and text.
  try {
    TypeExts::InvokeMethod(&sword, "Fail", {});
    ADD_FAILURE() << "nothing thrown";
  } catch (const CorvidFramework::TargetInvocationException& error) {
    EXPECT_STREQ(error.what(), "Exception has been thrown by the target of an invocation.");
    EXPECT_TRUE(ThrowsExactly<alder::InvalidOperationException>(
        [&] { std::rethrow_exception(error.InnerException()); }, "broken"));
  }
}

TEST(TypeExtsTest, FieldsAndPropertiesAreTheClassesOwn) {
  fixture::Sword sword;
  fixture::Weapon weapon;
  std::vector<std::string> names;
  for (const alder::FieldInfo* field : TypeExts::GetFields(&sword)) names.push_back(field->Name());
  // The fields damage and name belong to the bases and are not listed, although GetField finds
  // inherited fields by name.
  EXPECT_EQ(names, (std::vector<std::string>{"sharpness"}));
  names.clear();
  for (const alder::MethodInfo* property : TypeExts::GetProperties(&weapon))
    names.push_back(property->Name());
  // Methods without arguments count as properties, static ones included; Reload takes an int and
  // drops out.
  EXPECT_EQ(names, (std::vector<std::string>{"Damage", "Kinds"}));
  EXPECT_TRUE(TypeExts::GetProperties(&sword).empty());
  EXPECT_THROW(TypeExts::GetFields(CorvidFramework::Util::ObjectPointer()),
               alder::NullReferenceException);
}

TEST(TypeExtsTest, MemberValuesByName) {
  fixture::Sword sword;
  // The lookup climbs to the bases: Damage is declared in Weapon and read through a Sword.
  EXPECT_EQ(TypeExts::GetProperty<int>(&sword, "Damage"), 14);  // the property
  EXPECT_EQ(TypeExts::GetProperty<int>(&sword, "damage"), 7);   // the field: exact case first
  EXPECT_EQ(TypeExts::GetProperty<int>(&sword, "DAMAGE"), 14);  // then any case, property first
  EXPECT_EQ(TypeExts::GetField<int>(&sword, "sharpness"), 3);
  EXPECT_EQ(TypeExts::GetField<std::string>(&sword, "name"), "item");
  EXPECT_EQ(TypeExts::GetProperty<int>(&sword, "Value"), 10);

  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { TypeExts::GetProperty<int>(&sword, "nope"); },
      "'nope' is not a member of type 'Tests.Reflection.Sword'"));
  // A static property is no member of the instance.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { TypeExts::GetProperty<int>(&sword, "Count"); },
      "'Count' is not a member of type 'Tests.Reflection.Sword'"));
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { TypeExts::GetProperty<std::string>(&sword, "Damage"); },
      "Unable to cast object of type 'System.Int32' to type 'System.String'."));
  // The field holds an int, and a read must name exactly that type; it is not widened to long
  // long.
  EXPECT_TRUE(ThrowsExactly<alder::InvalidCastException>(
      [&] { TypeExts::GetField<long long>(&sword, "damage"); }, "Specified cast is not valid."));
  EXPECT_THROW(TypeExts::GetProperty<int>(CorvidFramework::Util::ObjectPointer(), "Damage"),
               alder::NullReferenceException);
}

TEST(TypeExtsTest, DescriptionsCountOnlyWhereDeclared) {
  const TypeInfo* item = T("Item");
  EXPECT_EQ(TypeExts::GetDescription(T("Sword")), "A sharp blade");
  EXPECT_EQ(TypeExts::GetDescription(T("Weapon")), "Any weapon");
  EXPECT_EQ(TypeExts::GetDescription(T("Wand")), "");  // its base's description does not count
  EXPECT_EQ(TypeExts::GetDescription(item->GetField("name")), "Shown in the shop");
  EXPECT_EQ(TypeExts::GetDescription(T("Weapon")->GetField("damage")), "");
  EXPECT_EQ(TypeExts::GetDescription(item->GetMethod("Value")), "Price in gold");
  // Value takes no arguments, yet passing a list of them does not change the description.
  EXPECT_EQ(TypeExts::GetDescription(item->GetMethod("Value"), {std::any(1)}), "Price in gold");

  try {
    // The cast selects the overload for types, since a bare nullptr could fit a field or a method
    // too.
    TypeExts::GetDescription(static_cast<const TypeInfo*>(nullptr));
    ADD_FAILURE() << "nothing thrown";
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_STREQ(error.what(), "Value cannot be null.");
    EXPECT_EQ(error.ParamName(), "this");
  }
}

TEST(TypeExtsTest, AttributesIncludeInheritedOnesAndTraits) {
  // Unlike GetDescription, which gives "" for Wand, this climbs past MagicWeapon and finds the
  // text on Weapon.
  const DescriptionAttribute* wand = TypeExts::GetAttribute<DescriptionAttribute>(T("Wand"));
  ASSERT_NE(wand, nullptr);
  EXPECT_EQ(wand->Description(), "Any weapon");
  const fixture::Cost* cost = TypeExts::GetAttribute<fixture::Cost>(T("Sword"));
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->gold, 5);
  EXPECT_NE(TypeExts::GetAttribute<fixture::Marker>(T("Sword")), nullptr);
  // Inheritance runs downwards only: a trait on Sword does not show on its base.
  EXPECT_EQ(TypeExts::GetAttribute<fixture::Marker>(T("Weapon")), nullptr);
  EXPECT_EQ(TypeExts::GetAttribute<fixture::Cost>(T("IUsable")), nullptr);

  const DescriptionAttribute* value =
      TypeExts::GetAttribute<DescriptionAttribute>(T("Item")->GetMethod("Value"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Description(), "Price in gold");
  EXPECT_EQ(TypeExts::GetAttribute<DescriptionAttribute>(T("Weapon")->GetField("damage")), nullptr);
  EXPECT_THROW(
      TypeExts::GetAttribute<DescriptionAttribute>(static_cast<const alder::FieldInfo*>(nullptr)),
      alder::ArgumentNullException);
}

TEST(TypeExtsTest, StringResourcesOfTheCodeModule) {
  // The table is stored under "Tests", the module name that Sword reports, which is how
  // GetStringRes reaches it from the type.
  ModuleResources::AddStringTable("Tests", "Tests.Strings", {{"Greeting", "Hello"}});
  EXPECT_EQ(TypeExts::GetStringRes(T("Sword"), "Greeting", "Tests.Strings"), "Hello");
  // An unknown key in a known table gives no value, while an unknown table raises.
  EXPECT_EQ(TypeExts::GetStringRes(T("Sword"), "Farewell", "Tests.Strings"), std::nullopt);
  EXPECT_TRUE(ThrowsExactly<CorvidFramework::MissingManifestResourceException>(
      [] { TypeExts::GetStringRes(T("Sword"), "Greeting", "Tests.Missing"); },
      "Could not find any resources appropriate for the specified culture or the neutral culture.  "
      "Make sure "
      "\"Tests.Missing.resources\" was correctly embedded or linked into assembly \"Tests\" at "
      "compile time, or that "
      "all the satellite assemblies required are loadable and fully signed."));
}

TEST(TypeExtsTest, ManifestStringsByNamespaceAndPath) {
  // The resource name is the type's namespace, a dot, and the path with its slashes turned into
  // dots: "Tests.Reflection" and "Data/levels.txt" give "Tests.Reflection.Data.levels.txt".
  ModuleResources::AddManifestResource("Tests", "Tests.Reflection.Data.levels.txt",
                                       CorvidFramework::Encoding::Latin1().GetBytes("café"));
  ModuleResources::AddManifestResource("Tests", "Tests.Reflection.marked.txt",
                                       {0xFF, 0xFE, 'o', 0, 'k', 0});
  EXPECT_EQ(TypeExts::GetManifestString(T("Sword"), "iso-8859-1", "Data/levels.txt"), "café");
  EXPECT_EQ(TypeExts::GetManifestString(T("Sword"), "utf-8", "marked.txt"), "ok");  // the mark wins
  // A resource that does not exist reads as an empty text and raises nothing.
  EXPECT_EQ(TypeExts::GetManifestString(T("Sword"), "utf-8", "Data/missing.txt"), "");
  // No resource "x" was added, yet the error is about the encoding, so its name is checked first.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { TypeExts::GetManifestString(T("Sword"), "klingon", "x"); },
      "'klingon' is not a supported encoding name."));
}

}  // namespace
