// Module list, type lookups, creation, derived types and trait scans of Util::Assembly.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace AssemblyTests {

// These two are plain empty types, attached with traits() in the registrations; here the trait
// type needs no attribute base.
struct Serializable {};
struct Pooled {};

// Has no state and a pure virtual Kind, and the tests treat it as an interface. Shape is the
// counterpart that must be rejected as one.
class IShape {
 public:
  virtual ~IShape() = default;
  virtual std::string Kind() const = 0;
};
class IDrawable {
 public:
  virtual ~IDrawable() = default;
  virtual void Draw() = 0;
};
// Abstract, but with state of its own: a base class, not an interface.
class Shape : public IShape {
 public:
  int sides = 0;
};
class Circle : public Shape {
 public:
  std::string Kind() const override { return "circle"; }
};
class Square : public Shape {
 public:
  std::string Kind() const override { return "square"; }
};
// Reaches IShape through Square and Shape but takes on IDrawable itself, which gives the lookup of
// the highest implementing class two different answers.
class Tile : public Square, public IDrawable {
 public:
  std::string Kind() const override { return "tile"; }
  void Draw() override {}
};
// Leaves Kind unimplemented and so stays abstract: it descends from IShape but must not appear
// among the concrete derived types.
class Unfinished : public IShape {};
// Its base belongs to a different module, which shows whether a search stays in the module of the
// base or reaches this one.
class Marker : public alder::ActorBehaviour {};

}  // namespace AssemblyTests

ALDER_TYPE(AssemblyTests::IShape, void, "AssemblyTests.IShape");
ALDER_TYPE(AssemblyTests::IDrawable, void, "AssemblyTests.IDrawable");
// The base is given as void although Shape derives from IShape in C++; the relation is declared
// through interfaces() instead.
ALDER_TYPE(AssemblyTests::Shape, void, "AssemblyTests.Shape", fields(sides),
           interfaces(AssemblyTests::IShape));
ALDER_TYPE(AssemblyTests::Circle, AssemblyTests::Shape, "AssemblyTests.Circle",
           traits(AssemblyTests::Serializable));
ALDER_TYPE(AssemblyTests::Square, AssemblyTests::Shape, "AssemblyTests.Square",
           traits(AssemblyTests::Serializable, AssemblyTests::Pooled));
// Tile has no traits of its own. Those it shows when inheritance is asked for come from Square.
ALDER_TYPE(AssemblyTests::Tile, AssemblyTests::Square, "AssemblyTests.Tile",
           interfaces(AssemblyTests::IDrawable));
ALDER_TYPE(AssemblyTests::Unfinished, void, "AssemblyTests.Unfinished",
           interfaces(AssemblyTests::IShape));
ALDER_TYPE(AssemblyTests::Marker, alder::ActorBehaviour, "AssemblyTests.Marker");

namespace CorvidFramework::test {
namespace {

using namespace AssemblyTests;
using Util::Assembly;
using Util::CodeModule;
using Names = std::vector<std::string>;

template <class T>
const alder::TypeInfo* TypeOf() {
  return &alder::TypeRegistry::Get<T>();
}

Names FullNames(const Assembly::TypeList& types) {
  Names names;
  for (const alder::TypeInfo* type : types) names.push_back(type->FullName());
  return names;
}

// The module list is static state shared by all tests, so a test that replaces it must not leave
// its list behind.
class AssemblyTypesTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so the full list is back before the next test looks anything up.
  void TearDown() override { Assembly::SetDomainAssemblies(CodeModule::Loaded()); }
  static Assembly::Module Shapes() { return Assembly::GetAssembly("AssemblyTests"); }
};

TEST_F(AssemblyTypesTest, ModulesGroupRegisteredClassesByTheirRootNamespace) {
  const auto shapes = Shapes();
  // The pointer is dereferenced in the next check, so a null has to stop the test here.
  ASSERT_NE(shapes, nullptr);
  // The types of a module come in the order of the registrations above, and the order of later
  // results rests on this.
  EXPECT_EQ(FullNames(shapes->GetTypes()),
            (Names{"AssemblyTests.IShape", "AssemblyTests.IDrawable", "AssemblyTests.Shape",
                   "AssemblyTests.Circle", "AssemblyTests.Square", "AssemblyTests.Tile",
                   "AssemblyTests.Unfinished", "AssemblyTests.Marker"}));
  EXPECT_EQ(CodeModule::Of(*TypeOf<Circle>()), shapes);
  // The root namespace is taken from the registered name, "Alder" with a capital, and not from the
  // C++ namespace alder.
  EXPECT_EQ(Assembly::GetAssembly("Alder"), CodeModule::Of(*TypeOf<alder::Object>()));
  // Module names are compared with regard to case, and an unknown name gives null, not an
  // exception.
  EXPECT_EQ(Assembly::GetAssembly("assemblytests"), nullptr);
}

TEST_F(AssemblyTypesTest, TypesAreFoundByFullNameOnly) {
  EXPECT_EQ(Assembly::GetType("AssemblyTests.Circle"), TypeOf<Circle>());
  // Name() is the last part of the full name; a lookup needs the whole of it, as the bare "Circle"
  // below shows.
  EXPECT_EQ(Assembly::GetType("Alder.SceneObject")->Name(), "SceneObject");
  EXPECT_EQ(Assembly::GetType("Circle"), nullptr);
  EXPECT_EQ(Assembly::GetType("AssemblyTests.circle"), nullptr);
}

TEST_F(AssemblyTypesTest, ReplacedModuleListIsAllLaterLookupsSee) {
  // The new list holds one module with one type, so everything else vanishes from lookups even
  // though it is still registered.
  Assembly::SetDomainAssemblies(
      {std::make_shared<const CodeModule>("Only", Assembly::TypeList{TypeOf<Circle>()})});
  EXPECT_EQ(Assembly::GetType("AssemblyTests.Circle"), TypeOf<Circle>());
  EXPECT_EQ(Assembly::GetType("AssemblyTests.Square"), nullptr);
  EXPECT_EQ(Assembly::GetAssembly("Alder"), nullptr);
  EXPECT_NE(Assembly::GetAssembly("Only"), nullptr);
  // Creation by name goes through the same list: Square cannot be found, and the result is an
  // empty std::any.
  EXPECT_FALSE(Assembly::GetTypeInstance("AssemblyTests.Square").has_value());
  // Square and Tile derive from Shape as well, but the list no longer contains them.
  EXPECT_EQ(Assembly::GetDerivedTypeNames<Shape>(), Names{"AssemblyTests.Circle"});
}

TEST_F(AssemblyTypesTest, InstancesAreMadeByFullNameWithTheDefaultConstructor) {
  const std::any circle = Assembly::GetTypeInstance("AssemblyTests.Circle");
  // The std::any holds a shared_ptr to the created class itself, so the cast must name Circle;
  // casting to shared_ptr<IShape> would throw.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Circle>>(circle)->Kind(), "circle");
  EXPECT_FALSE(Assembly::GetTypeInstance("AssemblyTests.Nothing").has_value());

  // The typed form converts to the requested base. It gives null both when the created class does
  // not fit, as with Circle and IDrawable, and when the name is unknown.
  EXPECT_EQ(Assembly::GetTypeInstance<IShape>("AssemblyTests.Tile")->Kind(), "tile");
  EXPECT_EQ(Assembly::GetTypeInstance<IDrawable>("AssemblyTests.Circle"), nullptr);
  EXPECT_EQ(Assembly::GetTypeInstance<Shape>("AssemblyTests.Nothing"), nullptr);

  // An explicit module list limits the search: Circle exists but is not in this module, so nothing
  // is created.
  const Util::CodeModuleList onlyAlder{Assembly::GetAssembly("Alder")};
  EXPECT_FALSE(Assembly::GetTypeInstance("AssemblyTests.Circle", onlyAlder).has_value());
  EXPECT_TRUE(Assembly::GetTypeInstance("AssemblyTests.Circle", Util::CodeModuleList{Shapes()})
                  .has_value());
}

// An unknown name gives an empty result, but a type that was found and cannot be created throws.
TEST_F(AssemblyTypesTest, CreationFailuresPropagate) {
  try {
    // One argument is passed, and Circle has no constructor registered that takes an int.
    Assembly::GetTypeInstance("AssemblyTests.Circle", std::vector<std::any>{1});
    FAIL() << "no exception";
  } catch (const Util::MissingMethodException& e) {
    EXPECT_EQ(e.Message(), "Constructor on type 'AssemblyTests.Circle' not found.");
  }
  // Shape is found but abstract, so the failure is an invalid operation and not a missing
  // constructor.
  EXPECT_THROW(Assembly::GetTypeInstance("AssemblyTests.Shape"), alder::InvalidOperationException);
}

// The type asked for is part of the result when it is concrete itself: Square gives Square and
// Tile, while Shape gives its three concrete descendants without itself.
TEST_F(AssemblyTypesTest, ConcreteDerivedTypesInModuleOrder) {
  struct Case {
    const char* label;
    const alder::TypeInfo* type;
    Names expected;
  };
  const Case cases[] = {
      {"interface: every concrete implementer",
       TypeOf<IShape>(),
       {"AssemblyTests.Circle", "AssemblyTests.Square", "AssemblyTests.Tile"}},
      {"abstract class: concrete descendants only",
       TypeOf<Shape>(),
       {"AssemblyTests.Circle", "AssemblyTests.Square", "AssemblyTests.Tile"}},
      {"concrete class: itself included",
       TypeOf<Square>(),
       {"AssemblyTests.Square", "AssemblyTests.Tile"}},
      {"second base", TypeOf<IDrawable>(), {"AssemblyTests.Tile"}},
      {"nothing concrete", TypeOf<Unfinished>(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FullNames(Assembly::GetDerivedTypes(c.type, Shapes())), c.expected);
    EXPECT_EQ(Assembly::GetDerivedTypeNames(c.type, Shapes()), c.expected);
    // Without a module the type's own module is searched.
    EXPECT_EQ(FullNames(Assembly::GetDerivedTypes(c.type, nullptr)), c.expected);
  }
}

// With a null module the search covers the module of ActorBehaviour alone, so Marker is found only
// when its own module is given.
TEST_F(AssemblyTypesTest, DerivedTypesWithoutAModuleStayInTheTypesOwnModule) {
  const Names ownModule = FullNames(Assembly::GetDerivedTypes<alder::ActorBehaviour>(nullptr));
  EXPECT_EQ(std::count(ownModule.begin(), ownModule.end(), "AssemblyTests.Marker"), 0);
  EXPECT_EQ(Assembly::GetDerivedTypeNames<alder::ActorBehaviour>(Shapes()),
            Names{"AssemblyTests.Marker"});
  // The modules are searched in the order of the list, so Marker must come last. Checking just the
  // last entry leaves the number of types from the first module open.
  const Names both = Assembly::GetDerivedTypeNames<alder::ActorBehaviour>(
      Util::CodeModuleList{Assembly::GetAssembly("Alder"), Shapes()});
  EXPECT_EQ(both.back(), "AssemblyTests.Marker");
}

TEST_F(AssemblyTypesTest, FirstDerivedTypeAndInstances) {
  EXPECT_EQ(Assembly::GetDerivedType<IDrawable>(nullptr), TypeOf<Tile>());
  // Without a concrete match the type form returns null, whereas the name form below has no type
  // to take a name from and throws.
  EXPECT_EQ(Assembly::GetDerivedType(TypeOf<Unfinished>(), nullptr), nullptr);
  EXPECT_EQ(Assembly::GetDerivedTypeName<Shape>(Shapes()), "AssemblyTests.Circle");
  EXPECT_THROW(Assembly::GetDerivedTypeName<Unfinished>(Shapes()), alder::NullReferenceException);

  std::vector<std::string> kinds;
  // The instances come in module order and are already typed as IShape, so Kind can be called
  // without a cast.
  for (const auto& shape : Assembly::GetDerivedTypeInstances<IShape>(Shapes()))
    kinds.push_back(shape->Kind());
  EXPECT_EQ(kinds, (Names{"circle", "square", "tile"}));
  // Square counts as its own derived type here, so there are two instances: Square and Tile.
  EXPECT_EQ(Assembly::GetDerivedTypeInstances(TypeOf<Square>(), Shapes()).size(), 2u);
}

TEST_F(AssemblyTypesTest, TraitsCountOnTheirOwnClassUnlessInheritanceIsAsked) {
  EXPECT_EQ(Assembly::GetAttributes<Serializable>(TypeOf<Circle>()).size(), 1u);
  EXPECT_EQ(Assembly::GetAttributes<Serializable>(TypeOf<Tile>()).size(), 0u);
  EXPECT_EQ(Assembly::GetAttributes<Serializable>(TypeOf<Tile>(), true).size(), 1u);
  EXPECT_EQ((Assembly::GetAttributes<Pooled, Square>().size()), 1u);
  // Circle and Square each carry one Serializable, which makes 2. With inheritance Tile adds the
  // one it gets from Square, which makes 3.
  EXPECT_EQ(Assembly::GetAttributesInAssembly<Serializable>(Shapes()).size(), 2u);
  EXPECT_EQ(Assembly::GetAttributesInAssembly<Serializable>(Shapes(), true).size(), 3u);

  EXPECT_EQ(FullNames(Assembly::GetTypesByAttribute<Pooled>(Shapes())),
            Names{"AssemblyTests.Square"});
  EXPECT_EQ(FullNames(Assembly::GetTypesByAttribute<Pooled>(Shapes(), true)),
            (Names{"AssemblyTests.Square", "AssemblyTests.Tile"}));
}

TEST_F(AssemblyTypesTest, DerivedTypesByTraitNeedTheirModule) {
  // Inheritance is off by default, so Tile is left out: it derives from IShape but has no
  // Serializable of its own.
  EXPECT_EQ(
      FullNames(Assembly::GetDerivedTypesByAttribute<Serializable>(TypeOf<IShape>(), Shapes())),
      (Names{"AssemblyTests.Circle", "AssemblyTests.Square"}));
  EXPECT_EQ(FullNames((Assembly::GetDerivedTypesByAttribute<Serializable, IShape>(true, Shapes()))),
            (Names{"AssemblyTests.Circle", "AssemblyTests.Square", "AssemblyTests.Tile"}));
  // Unlike GetDerivedTypes, which falls back to the type's own module, this search throws when the
  // module is null.
  EXPECT_THROW(Assembly::GetDerivedTypesByAttribute<Serializable>(TypeOf<IShape>(), false, nullptr),
               alder::NullReferenceException);

  // Of the shapes, just Square carries Pooled itself, so the std::any holds a shared_ptr<Square>.
  // The next check starts from Circle, where no type qualifies, and gets an empty result.
  const std::any pooled = Assembly::GetInstanceByAttribute<Pooled>(TypeOf<IShape>(), Shapes());
  EXPECT_EQ(std::any_cast<std::shared_ptr<Square>>(pooled)->Kind(), "square");
  EXPECT_FALSE(Assembly::GetInstanceByAttribute<Pooled>(TypeOf<Circle>(), Shapes()).has_value());
  // With inheritance both Square and Tile qualify; the first in module order is created.
  EXPECT_EQ((Assembly::GetInstanceByAttribute<Pooled, IShape>(Shapes(), true)->Kind()), "square");

  std::vector<std::string> kinds;
  for (const auto& shape :
       Assembly::GetInstancesByAttribute<Serializable, IShape>(true, Shapes())) {
    kinds.push_back(shape->Kind());
  }
  EXPECT_EQ(kinds, (Names{"circle", "square", "tile"}));
  // Inheritance is not asked for here, so Tile does not count and one instance remains.
  EXPECT_EQ(Assembly::GetInstancesByAttribute<Pooled>(TypeOf<IShape>(), Shapes()).size(), 1u);
}

TEST_F(AssemblyTypesTest, HighestImplementingBaseAndItsArgumentChecks) {
  // The chain is Tile, Square, Shape. All three implement IShape, and the one nearest the root,
  // Shape, is the answer; IDrawable enters only at Tile, so Tile itself is returned.
  EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(TypeOf<Tile>(), TypeOf<IShape>()),
            TypeOf<Shape>());
  EXPECT_EQ(Assembly::GetInterfaceHigestImplementedType(TypeOf<Tile>(), TypeOf<IDrawable>()),
            TypeOf<Tile>());

  struct Case {
    const alder::TypeInfo* derived;
    const alder::TypeInfo* interfaceType;
    const char* kind;
    const char* text;
  };
  // The last two cases separate two mistakes: Shape is a base of Tile but not an interface, while
  // IDrawable is an interface that Circle does not implement.
  const Case cases[] = {
      {nullptr, TypeOf<IShape>(), "ArgumentNullException", "DerivedType is invalid !"},
      {TypeOf<Tile>(), nullptr, "ArgumentNullException", "InterfaceType is invalid !"},
      {TypeOf<Tile>(), TypeOf<Shape>(), "ArgumentException",
       "AssemblyTests.Shape is not interface !"},
      {TypeOf<Circle>(), TypeOf<IDrawable>(), "NotImplementedException",
       "AssemblyTests.Circle is not inherit from AssemblyTests.IDrawable !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Assembly::GetInterfaceHigestImplementedType(c.derived, c.interfaceType);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "no exception";
    } catch (const alder::Exception& e) {
      // Both sides are C strings, so STREQ is needed to compare the text; EXPECT_EQ would compare
      // addresses.
      EXPECT_STREQ(e.TypeName(), c.kind);
      EXPECT_EQ(e.Message(), c.text);
    }
  }
}

}  // namespace
}  // namespace CorvidFramework::test
