// Fields and properties by name through Util::Assembly.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace MemberTests {

// The defaults double as expected values: the traversal test looks for 10, 2.5 and "hero" without
// setting them first.
struct Stats {
  int hp = 10;
  float speed = 2.5f;
  std::string name = "hero";
};
struct Boosted : Stats {
  int bonus = 3;
};
// Shares names with Stats; `hp` holds a text, so it cannot take the number.
struct Badge {
  std::string name;
  std::string hp = "full";
  // A double where Stats has a float: the types differ but the number converts, so this field is
  // copied while hp is not.
  double speed = 0;
  // Left out of the registration below, which lets the test ask for the name of a member that
  // exists in C++ but is unknown to reflection.
  int unlisted = 0;
};
// Declares again a field its base already has.
struct Hiding : Stats {
  int hp = 1;
};

// Covers the shapes an accessor can take: balance has a matching set_balance and can be written,
// owner has no setter, Close returns nothing and Count is static.
class Account {
 public:
  int balance() const { return _balance; }
  void set_balance(int value) { _balance = value; }
  std::string owner() const { return "ann"; }
  void Close() {}
  static int Count() { return 7; }

 private:
  int _balance = 0;
};

}  // namespace MemberTests

// Name lists and traversals follow the order given here, with the fields of a base ahead of those
// of the derived class.
ALDER_TYPE(MemberTests::Stats, void, "MemberTests.Stats", fields(hp, speed, name));
ALDER_TYPE(MemberTests::Boosted, MemberTests::Stats, "MemberTests.Boosted", fields(bonus));
ALDER_TYPE(MemberTests::Badge, void, "MemberTests.Badge", fields(name, hp, speed));
// Registers hp a second time in the chain, on top of the one in Stats. The name-to-type mapping
// cannot hold both.
ALDER_TYPE(MemberTests::Hiding, MemberTests::Stats, "MemberTests.Hiding", fields(hp));
ALDER_TYPE(MemberTests::Account, void, "MemberTests.Account",
           methods(balance, set_balance, owner, Close, Count));

namespace CorvidFramework::test {
namespace {

using namespace MemberTests;
using Util::Assembly;
using Names = std::vector<std::string>;

template <class T>
const alder::TypeInfo* TypeOf() {
  return &alder::TypeRegistry::Get<T>();
}

// "Kind: message" of what the call throws.
template <class Call>
std::string Thrown(Call&& call) {
  // Only alder::Exception is turned into text. Something else, such as std::bad_any_cast, passes
  // through and fails the test as an unexpected exception.
  try {
    call();
  } catch (const alder::Exception& e) {
    return std::string(e.TypeName()) + ": " + e.Message();
  }
  // A call that does not throw yields this text, so the comparison fails with a readable
  // difference.
  return "no exception";
}

// The object is a Boosted, yet hp, name and speed belong to Stats, so the lookup has to climb to
// the base.
TEST(AssemblyFieldsTest, ReadAndWriteByNameIncludingBaseFields) {
  Boosted boosted;
  EXPECT_EQ(std::any_cast<int>(Assembly::GetFieldValue(&boosted, "hp")), 10);
  Assembly::SetFieldValue(&boosted, "name", std::string("mage"));
  Assembly::SetFieldValue(&boosted, "bonus", 5);
  // The type is given explicitly and may be a base of the object's class. The value 4.0 is a
  // double and is converted to the float field.
  Assembly::SetFieldValue(TypeOf<Stats>(), &boosted, "speed", 4.0);
  EXPECT_EQ(boosted.name, "mage");
  EXPECT_EQ(boosted.bonus, 5);
  EXPECT_FLOAT_EQ(boosted.speed, 4.0f);
  // Conversion has limits: a number is not turned into text, and the write throws.
  EXPECT_THROW(Assembly::SetFieldValue(&boosted, "name", 3), alder::InvalidCastException);
}

TEST(AssemblyFieldsTest, MisuseTexts) {
  Stats stats;
  // A null of a concrete pointer type lets the template overloads deduce the class, which a bare
  // nullptr would not.
  Stats* none = nullptr;
  const alder::TypeInfo* noType = nullptr;
  EXPECT_EQ(Thrown([&] { Assembly::GetFieldValue(none, "hp"); }),
            "NullReferenceException: Obj is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::GetFieldValue(&stats, ""); }),
            "ArgumentNullException: FieldName is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::GetFieldValue(&stats, "mana"); }),
            "NullReferenceException: Type : MemberTests.Stats can not find field: mana !");
  EXPECT_EQ(Thrown([&] { Assembly::SetFieldValue(&stats, "mana", 1); }),
            "NullReferenceException: Type : MemberTests.Stats can not find field: mana !");
  EXPECT_EQ(Thrown([&] { Assembly::SetFieldValue(noType, &stats, "hp", 1); }),
            "ArgumentNullException: Type is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::SetFieldValue(TypeOf<Stats>(), &stats, "", 1); }),
            "ArgumentNullException: FieldName is invalid !");
  // With an explicit type the null object is reported as a missing target, an
  // ArgumentNullException; reading through a typed null pointer above gives a
  // NullReferenceException instead.
  EXPECT_EQ(Thrown([&] { Assembly::SetFieldValue(TypeOf<Stats>(), none, "hp", 1); }),
            "ArgumentNullException: Non-static field requires a target.");
  // Account is unrelated to Stats, so the object must be rejected before its memory is treated as
  // a Stats.
  Account account;
  EXPECT_EQ(Thrown([&] { Assembly::SetFieldValue(TypeOf<Stats>(), &account, "hp", 1); }),
            "ArgumentException: Object does not match target type.");
}

TEST(AssemblyFieldsTest, TraversalSeesBaseFieldsFirstWithTheirValues) {
  Boosted boosted;
  std::vector<std::pair<std::string, std::string>> seen;
  Assembly::TraverseInstanceAllFileds<Boosted>(&boosted, [&](const std::string& name,
                                                             const std::any& value) {
    // std::to_string prints a float with six decimals, so 2.5f becomes "2.500000". The last branch
    // assumes a std::string, and a field of another type would make any_cast throw.
    std::string text = value.type() == typeid(int)     ? std::to_string(std::any_cast<int>(value))
                       : value.type() == typeid(float) ? std::to_string(std::any_cast<float>(value))
                                                       : std::any_cast<std::string>(value);
    seen.emplace_back(name, text);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"hp", "10"}, {"speed", "2.500000"}, {"name", "hero"}, {"bonus", "3"}}));

  // Each of the three calls below makes one argument null and keeps the other two valid, so the
  // message can come only from the check under test.
  const Assembly::MemberHandler handler = [](const std::string&, const std::any&) {};
  Boosted* none = nullptr;
  EXPECT_EQ(Thrown([&] { Assembly::TraverseInstanceAllFileds(nullptr, &boosted, handler); }),
            "ArgumentNullException: type is invalid");
  EXPECT_EQ(Thrown([&] { Assembly::TraverseInstanceAllFileds<Boosted>(none, handler); }),
            "ArgumentNullException: obj is invalid");
  EXPECT_EQ(Thrown([&] { Assembly::TraverseInstanceAllFileds<Boosted>(&boosted, nullptr); }),
            "ArgumentNullException: handler is invalid");
}

TEST(AssemblyFieldsTest, NameListsAndTypeMappings) {
  EXPECT_EQ(Assembly::GetTypeAllString(TypeOf<Boosted>()), (Names{"hp", "speed", "name", "bonus"}));
  EXPECT_EQ(Assembly::GetTypeAllFields<Boosted>(), (Names{"hp", "speed", "name", "bonus"}));
  EXPECT_EQ(Assembly::GetTypeAllFields(TypeOf<Stats>()).size(), 3u);
  // A std::map sorts by key, so this comparison checks names and types but not the order of the
  // fields; the lists above check the order.
  const std::map<std::string, std::type_index> expected{{"hp", typeid(int)},
                                                        {"speed", typeid(float)},
                                                        {"name", typeid(std::string)},
                                                        {"bonus", typeid(int)}};
  EXPECT_EQ(Assembly::GetTypeFieldsNameAndTypeMapping(TypeOf<Boosted>()), expected);
  // Hiding yields hp twice, once from Stats and once from itself. The duplicate key is an error
  // and does not silently replace the first entry.
  EXPECT_EQ(Thrown([] { Assembly::GetTypeFieldsNameAndTypeMapping(TypeOf<Hiding>()); }),
            "ArgumentException: An item with the same key has already been added.");
}

// The name is found from a pointer to member. For a base member, C++ gives &Boosted::name the type
// of a Stats member, so the derived class has to be named explicitly in that call.
TEST(AssemblyFieldsTest, MemberAccessNamesItsRegisteredField) {
  EXPECT_EQ(Assembly::GetPropertyName(&Stats::speed), "speed");
  EXPECT_EQ(Assembly::GetPropertyName(&Boosted::bonus), "bonus");
  // A base member reached through the derived class.
  EXPECT_EQ((Assembly::GetPropertyName<Boosted, std::string>(&Boosted::name)), "name");
  EXPECT_EQ(Thrown([] { Assembly::GetPropertyName(&Badge::unlisted); }),
            "ArgumentException: The member access does not name a registered field of "
            "MemberTests.Badge.");
}

// Fields are paired by name, then assigned if the value fits. Here name is copied as it is, speed
// goes from float to double, and hp, a number in Stats and a text in Badge, is skipped without an
// exception.
TEST(AssemblyFieldsTest, SameNamedFieldsAreCopiedAndMismatchedOnesLeftAlone) {
  Stats stats;
  stats.name = "rogue";
  stats.speed = 6.0f;
  Badge badge;
  // The target is changed in place and returned by reference, which the address comparison
  // confirms.
  Badge& returned = Assembly::AssignSameFieldValue(stats, badge);
  EXPECT_EQ(&returned, &badge);
  EXPECT_EQ(badge.name, "rogue");
  EXPECT_DOUBLE_EQ(badge.speed, 6.0);
  // Still the default: the number 10 from Stats did not fit.
  EXPECT_EQ(badge.hp, "full");
}

// A property is built from methods: the getter has the property's own name and writing goes
// through the method with the set_ prefix. "balance" is therefore read by balance() and written by
// set_balance(40).
TEST(AssemblyPropertiesTest, AccessorMethodsActAsProperties) {
  Account account;
  Assembly::SetPropertyValue(&account, "balance", 40);
  EXPECT_EQ(account.balance(), 40);
  EXPECT_EQ(std::any_cast<int>(Assembly::GetPropertyValue(&account, "balance")), 40);
  Assembly::SetPropertyValue(TypeOf<Account>(), &account, "balance", 12);
  // GetProperty returns the getter itself, so it is invoked with an empty argument list.
  EXPECT_EQ(
      std::any_cast<int>(Assembly::GetProperty(TypeOf<Account>(), "balance")->Invoke(&account, {})),
      12);
  // Count is static, so it is read without an object.
  EXPECT_EQ(std::any_cast<int>(Assembly::GetNonInstancePropertyValue(TypeOf<Account>(), "Count")),
            7);

  // A method without result is no property.
  EXPECT_EQ(Assembly::GetTypeAllProperties<Account>(), (Names{"balance", "owner", "Count"}));
  // set_balance is registered as well but returns nothing, so it is missing here just like Close.
  const std::map<std::string, std::type_index> expected{
      {"balance", typeid(int)}, {"owner", typeid(std::string)}, {"Count", typeid(int)}};
  EXPECT_EQ(Assembly::GetTypePropertyNameAndTypeMapping(TypeOf<Account>()), expected);

  Names seen;
  Assembly::TraverseInstanceAllProperties(
      TypeOf<Account>(), &account,
      [&](const std::string& name, const std::any&) { seen.push_back(name); });
  EXPECT_EQ(seen, (Names{"balance", "owner", "Count"}));
}

TEST(AssemblyPropertiesTest, MisuseTexts) {
  Account account;
  Account* none = nullptr;
  const alder::TypeInfo* noType = nullptr;
  // Some failures carry no text of their own, so the default message of the exception is expected;
  // taking it from the class keeps the test in step with it.
  const std::string noText =
      std::string("NullReferenceException: ") + alder::NullReferenceException::DefaultMessage;
  EXPECT_EQ(Thrown([&] { Assembly::GetPropertyValue(none, "balance"); }),
            "NullReferenceException: Obj is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::GetPropertyValue(&account, ""); }),
            "ArgumentNullException: PropertyName is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::GetPropertyValue(&account, "debt"); }),
            "NullReferenceException: Type : MemberTests.Account can not find property: debt !");
  EXPECT_EQ(Thrown([&] { Assembly::GetProperty(TypeOf<Account>(), "Close"); }),
            "NullReferenceException: Type : MemberTests.Account can not find property: Close !");
  // owner can be read but has no set_owner, so the write finds no method to call and ends in the
  // default null error, not in "can not find property".
  EXPECT_EQ(Thrown([&] { Assembly::SetPropertyValue(&account, "owner", std::string("bob")); }),
            noText);
  // This call and the next two fix the order of the checks. Here type, object and name are all
  // invalid and the type is reported; with a valid type the object comes next, and the name last.
  EXPECT_EQ(Thrown([&] { Assembly::SetPropertyValue(noType, none, "", 1); }),
            "ArgumentNullException: Type is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::SetPropertyValue(TypeOf<Account>(), none, "", 1); }),
            "NullReferenceException: Obj is invalid !");
  EXPECT_EQ(Thrown([&] { Assembly::SetPropertyValue(TypeOf<Account>(), &account, "", 1); }),
            "ArgumentNullException: PropertyName is invalid !");
  // An instance property is not a static one.
  EXPECT_EQ(Thrown([&] { Assembly::GetNonInstancePropertyValue(TypeOf<Account>(), "balance"); }),
            noText);
}

}  // namespace
}  // namespace CorvidFramework::test
