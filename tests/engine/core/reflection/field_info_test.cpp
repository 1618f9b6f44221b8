/*
 * Exercises run-time access to the fields of C++ types: listing them, reading and setting them
 * through std::any, turning them into JSON and back, and following the object references they
 * hold. Sample types are declared first and registered with ALDER_TYPE at global scope; the tests
 * then look them up in TypeRegistry and work on instances through FieldInfo or the whole TypeInfo.
 * Plain values need only an empty context. References need contexts supplied by the caller, which
 * decide how an object is written and found again; the fixture near the end uses object names for
 * this.
 */
#include "engine/core/reflection/field_info.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/text_form.hpp"
#include "engine/core/math/math.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace refl_test {

// Neither enumerator is 0 and the values are not consecutive, so the number 7 in text or JSON must
// be the real value of Angry and not its position.
enum class Mood : std::uint8_t { Calm = 1, Angry = 7 };

// Registered in its own right below, which lets a std::vector of it be written as an array of
// objects.
struct Stop {
  std::string label;
  float wait = 0;
};

// One field of every codec kind.
struct Route {
  int count = 0;
  double ratio = 0;
  bool loop = false;
  Mood mood = Mood::Calm;
  std::string title;
  std::vector<Stop> stops;
  std::array<int, 3> lanes{};
  std::map<std::string, int> scores;
  std::unordered_map<std::string, float> weights;
  std::optional<int> limit;
  std::optional<std::string> note;
  alder::Vector2 v2;
  alder::Vector3 v3;
  alder::Vector4 v4;
  alder::Quaternion rotation;
  alder::Color tint;
  alder::Color32 tint32;
  alder::Rect area;
  alder::Bounds box;
  alder::AnimationCurve curve;
};

// A table row as the config tables generate them: read column by column through its fields.
struct TextRow {
  int id = 0;
  std::string TextID;
  std::string English;
  float weight = 0;
  bool shown = false;
};

// Patrol and Guard refer to each other, so the name has to exist before Patrol's handle to it.
class Guard;

// Hides a reference one level down: a field of this type is no reference itself, yet remapping has
// to reach the leader inside.
struct Patrol {
  alder::Ref<Guard> leader;
};

// Covers the ways a class can hold references: directly, in a vector, and inside structs in a
// vector. The friend macro lets the registration below name the private _callsign.
class Guard : public alder::Object {
  ALDER_REFLECT_FRIEND(Guard);

 public:
  using Object::Object;
  float speed = 0;
  int hp = 0;
  Mood mood = Mood::Calm;
  const std::string& callsign() const { return _callsign; }
  alder::Ref<alder::Object> target;
  std::vector<alder::Ref<Guard>> squad;
  std::vector<Patrol> patrols;

 private:
  std::string _callsign;
};

// Registers only its own field, so whatever else its type info knows has to come from Guard.
class Captain : public Guard {
 public:
  int stars = 0;
};

}  // namespace refl_test

// void in the second place means the type has no registered base. The string is the registered
// name; the error messages tested below use the C++ names instead, such as refl_test::Mood.
ALDER_TYPE(refl_test::Stop, void, "Test.Stop", fields(label, wait));
ALDER_TYPE(refl_test::Route, void, "Test.Route",
           fields(count, ratio, loop, mood, title, stops, lanes, scores, weights, limit, note, v2,
                  v3, v4, rotation, tint, tint32, area, box, curve));
ALDER_TYPE(refl_test::TextRow, void, "Test.TextRow", fields(id, TextID, English, weight, shown));
ALDER_TYPE(refl_test::Patrol, void, "Test.Patrol", fields(leader));
// The order in this list is the order the layout test expects from Fields().
ALDER_TYPE(refl_test::Guard, alder::Object, "Test.Guard",
           fields(speed, hp, mood, _callsign, target, squad, patrols));
ALDER_TYPE(refl_test::Captain, refl_test::Guard, "Test.Captain", fields(stars));

namespace refl_test {
namespace {

using alder::FieldInfo;
using alder::Ref;
using alder::TypeRegistry;
using nlohmann::json;

// Takes any range of FieldInfo pointers, so it serves both Fields() and AllFields().
std::vector<std::string> Names(const auto& fields) {
  std::vector<std::string> names;
  for (const FieldInfo* field : fields) names.push_back(field->Name());
  return names;
}

// GetField gives null for an unknown name. Throwing here makes a misspelt name fail its test with
// that name in the message, where returning the reference would dereference null.
const FieldInfo& GuardField(const char* name) {
  const FieldInfo* field = TypeRegistry::Get<Guard>().GetField(name);
  if (!field) throw std::logic_error(std::string("no field ") + name);
  return *field;
}

TEST(FieldInfoLayout, OwnFieldsInDeclarationOrderAndBaseFieldsFirst) {
  EXPECT_EQ(
      Names(TypeRegistry::Get<Guard>().Fields()),
      (std::vector<std::string>{"speed", "hp", "mood", "_callsign", "target", "squad", "patrols"}));
  const alder::TypeInfo& captain = TypeRegistry::Get<Captain>();
  // Fields() stops at the class itself, while AllFields() puts the base's seven fields before
  // stars.
  EXPECT_EQ(Names(captain.Fields()), (std::vector<std::string>{"stars"}));
  EXPECT_EQ(Names(captain.AllFields()),
            (std::vector<std::string>{"speed", "hp", "mood", "_callsign", "target", "squad",
                                      "patrols", "stars"}));
  ASSERT_NE(captain.GetField("hp"), nullptr);
  // Found through Captain, the field still belongs to Guard. Addresses are compared, so both
  // lookups must lead to the same TypeInfo object.
  EXPECT_EQ(&captain.GetField("hp")->DeclaringType(), &TypeRegistry::Get<Guard>());
  EXPECT_EQ(captain.GetField("missing"), nullptr);

  EXPECT_EQ(GuardField("_callsign").ValueType(), std::type_index(typeid(std::string)));
  EXPECT_EQ(GuardField("_callsign").ValueTypeName(), "std::string");
  EXPECT_EQ(GuardField("squad").ValueTypeName(), "std::vector<alder::Ref<refl_test::Guard>>");
}

TEST(FieldInfoValues, SetValueConvertsNumbersAndText) {
  struct Row {
    const char* field;
    std::any value;
    const char* expectedJson;
  };
  // Numbers convert between types, and a float going into an int drops its fraction: 7.9f becomes
  // 7. A whole number in a float field is still written as a float, so 3 gives "3.0". An empty any
  // resets the field to its default value.
  const Row rows[] = {
      {"speed", 2.5f, "2.5"},
      {"speed", 3, "3.0"},
      {"speed", 0.25, "0.25"},
      {"hp", 41, "41"},
      {"hp", 7.9f, "7"},
      {"hp", true, "1"},
      {"hp", 9LL, "9"},
      {"hp", std::any{}, "0"},
      {"mood", Mood::Angry, "7"},
      {"mood", 7, "7"},
      {"_callsign", std::string("alpha"), "\"alpha\""},
      {"_callsign", "bravo", "\"bravo\""},
      {"_callsign", std::string_view("charlie"), "\"charlie\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field + std::string(" <- ") + row.value.type().name());
    Guard guard;
    // Starts hp away from 0, otherwise the row with the empty any would pass even if SetValue did
    // nothing.
    guard.hp = 99;
    const FieldInfo& field = GuardField(row.field);
    field.SetValue(&guard, row.value);
    EXPECT_EQ(field.ToJson(&guard, {}).dump(), row.expectedJson);
  }
  Guard guard;
  GuardField("_callsign").SetValue(&guard, "delta");
  EXPECT_EQ(guard.callsign(), "delta");
  EXPECT_EQ(std::any_cast<std::string>(GuardField("_callsign").GetValue(&guard)), "delta");
  EXPECT_EQ(*GuardField("speed").Pointer<float>(&guard), 0.0f);
  // Pointer checks the requested type against the field's own and gives null on a mismatch, even
  // between two floating-point types.
  EXPECT_EQ(GuardField("speed").Pointer<double>(&guard), nullptr);
}

// What a reader of rows sees: the fields in declaration order, each value in its text form.
TEST(FieldInfoValues, ARowsFieldsInOrderGiveTheirValuesAsText) {
  // The row is const, so reading must work without write access. 0.1f has to come out as "0.1",
  // not with the extra digits of its binary value.
  const TextRow row{7, "UI_Start", "", 0.1f, true};
  std::vector<std::string> cells;
  for (const FieldInfo* field : TypeRegistry::Get<TextRow>().AllFields())
    cells.push_back(field->Name() + "=" + alder::ToText(field->GetValue(&row)));
  EXPECT_EQ(cells, (std::vector<std::string>{"id=7", "TextID=UI_Start", "English=", "weight=0.1",
                                             "shown=True"}));
}

// Fields of enum, optional and vector types give their values too, not their types' names.
TEST(FieldInfoValues, EnumOptionalAndVectorFieldsGiveTheirValuesAsText) {
  Route route;
  route.mood = Mood::Angry;
  route.limit = 3;
  route.v3 = alder::Vector3(1, 2.5f, -3);
  const alder::TypeInfo& type = TypeRegistry::Get<Route>();
  // Looks the field up by name on each call; the name must be a registered one, as the result is
  // used without a check.
  const auto text = [&](const char* name) {
    return alder::ToText(type.GetField(name)->GetValue(&route));
  };
  EXPECT_EQ(text("mood"), "7");
  EXPECT_EQ(text("limit"), "3");
  EXPECT_EQ(text("note"), "");
  // Compared with the vector's own ToString, so this test does not fix the number format itself.
  EXPECT_EQ(text("v3"), route.v3.ToString());
  // Types without a text form keep the type's name, as before.
  EXPECT_NE(text("stops").find("vector"), std::string::npos);
}

TEST(FieldInfoValues, SetValueRefusesOtherTypes) {
  struct Row {
    const char* field;
    std::any value;
    const char* message;
  };
  // Converting is not unlimited: 1e20 does not fit an int and is refused as a bad cast, and an
  // enum accepts the int 7 but not the float 2.0. The messages name the source type first, then
  // the field's type.
  const Row rows[] = {
      {"speed", std::string("fast"),
       "Object of type 'std::string' cannot be converted to type 'float'."},
      {"hp", 1e20, "Object of type 'double' cannot be converted to type 'int'."},
      {"_callsign", 5, "Object of type 'int' cannot be converted to type 'std::string'."},
      {"mood", 2.0f, "Object of type 'float' cannot be converted to type 'refl_test::Mood'."},
      {"target", 3,
       "Object of type 'int' cannot be converted to type 'alder::Ref<alder::Object>'."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    Guard guard;
    try {
      GuardField(row.field).SetValue(&guard, row.value);
      ADD_FAILURE() << "no exception";
    } catch (const alder::InvalidCastException& e) {
      EXPECT_STREQ(e.what(), row.message);
    }
  }
  try {
    // Without an object there is nothing to read from, so a null target raises an error of its own
    // kind.
    GuardField("hp").GetValue(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Non-static field requires a target.");
  }
}

// The fractions used are sums of powers of two, such as 0.125 and 0.75, so they survive the trip
// through JSON exactly and can be compared with ==. note is left unset on purpose of coverage:
// limit shows an optional with a value, note one without.
Route FilledRoute() {
  Route route;
  route.count = -3;
  route.ratio = 0.125;
  route.loop = true;
  route.mood = Mood::Angry;
  route.title = "north";
  route.stops = {{"gate", 1.5f}, {"tower", 0.0f}};
  route.lanes = {4, 5, 6};
  route.scores = {{"a", 1}, {"b", 2}};
  route.weights = {{"w", 0.5f}};
  route.limit = 12;
  route.v2 = {1, 2};
  route.v3 = {1, 2, 3};
  route.v4 = {1, 2, 3, 4};
  route.rotation = {0, 0, 0.5f, 0.75f};
  route.tint = {0.25f, 0.5f, 0.75f, 1};
  route.tint32 = {1, 2, 3, 255};
  route.area = {1, 2, 30, 40};
  route.box.center = {1, 1, 1};
  route.box.extents = {2, 2, 2};
  route.curve =
      alder::AnimationCurve({alder::Keyframe(0, 1, 0, 0.5f), alder::Keyframe(2, 3, 0.5f, 0)});
  return route;
}

TEST(FieldInfoJson, EveryCodecKindRoundTrips) {
  const alder::TypeInfo& type = TypeRegistry::Get<Route>();
  const Route route = FilledRoute();
  const json written = type.ToJson(&route, {});

  // The shapes files depend on.
  EXPECT_EQ(written["mood"], 7);
  EXPECT_EQ(written["stops"][0], json::parse(R"({"label":"gate","wait":1.5})"));
  EXPECT_EQ(written["lanes"], json::parse("[4,5,6]"));
  EXPECT_EQ(written["scores"], json::parse(R"({"a":1,"b":2})"));
  EXPECT_EQ(written["limit"], 12);
  EXPECT_TRUE(written["note"].is_null());
  EXPECT_EQ(written["v2"], json::parse(R"({"x":1.0,"y":2.0})"));
  EXPECT_EQ(written["v4"], json::parse(R"({"x":1.0,"y":2.0,"z":3.0,"w":4.0})"));
  EXPECT_EQ(written["rotation"], json::parse(R"({"x":0.0,"y":0.0,"z":0.5,"w":0.75})"));
  EXPECT_EQ(written["tint"], json::parse(R"({"r":0.25,"g":0.5,"b":0.75,"a":1.0})"));
  EXPECT_EQ(written["tint32"], json::parse(R"({"r":1,"g":2,"b":3,"a":255})"));
  EXPECT_EQ(written["area"], json::parse(R"({"x":1.0,"y":2.0,"width":30.0,"height":40.0})"));
  EXPECT_EQ(
      written["box"],
      json::parse(R"({"center":{"x":1.0,"y":1.0,"z":1.0},"extents":{"x":2.0,"y":2.0,"z":2.0}})"));
  EXPECT_EQ(written["curve"],
            json::parse(R"({"keys":[{"time":0.0,"value":1.0,"inTangent":0.0,"outTangent":0.5},
                                                      {"time":2.0,"value":3.0,"inTangent":0.5,"outTangent":0.0}]})"));

  Route read;
  // The target starts with leftovers. Reading null must clear note, and reading an array must
  // replace the three old stops with the two written ones, not append to them.
  read.note = "stale";
  read.stops = {{"old", 9}, {"old", 9}, {"old", 9}};
  // Dumping and parsing again sends the values through real text, not just through the json object
  // in memory.
  type.FromJson(&read, json::parse(written.dump()), {});
  EXPECT_EQ(type.ToJson(&read, {}), written);
  EXPECT_FALSE(read.note.has_value());
  EXPECT_EQ(read.stops.size(), 2u);
  // At time 2 the curve sits on its last key, whose value is 3.
  EXPECT_EQ(read.curve.Evaluate(2), 3.0f);
}

TEST(FieldInfoJson, KeysMissingFromTheJsonKeepTheirValues) {
  Route route = FilledRoute();
  // Merging also works inside a value: v2 was (1, 2), the JSON gives only y, and the result is (1,
  // 9).
  TypeRegistry::Get<Route>().FromJson(&route, json::parse(R"({"count":5,"v2":{"y":9}})"), {});
  EXPECT_EQ(route.count, 5);
  EXPECT_EQ(route.v2, alder::Vector2(1, 9));
  EXPECT_EQ(route.title, "north");
}

TEST(FieldInfoJson, NumbersOutsideTheFieldsRangeAreRefused) {
  // The first two lie beyond the int range of -2147483648 to 2147483647. The third is the largest
  // unsigned 64-bit number, which a plain cast to int would turn into -1. The last fits a double
  // but not the float in v2.x.
  const char* outOfRange[] = {R"({"count":1e10})", R"({"count":-3000000000})",
                              R"({"count":18446744073709551615})", R"({"v2":{"x":1e300}})"};
  for (const char* text : outOfRange) {
    Route route = FilledRoute();
    EXPECT_THROW(TypeRegistry::Get<Route>().FromJson(&route, json::parse(text), {}),
                 alder::OverflowException)
        << text;
  }
  Route route = FilledRoute();
  TypeRegistry::Get<Route>().FromJson(&route, json::parse(R"({"count":-7.9})"), {});
  // -7.9 becomes -7; rounding down would give -8.
  EXPECT_EQ(route.count, -7) << "fractions in range truncate toward zero";
}

// Two guards and a stranger; references are written as object names.
class GuardReferences : public ::testing::Test {
 protected:
  Guard alice{"alice"};
  Guard bob{"bob"};
  alder::Object stranger{"stranger"};

  // Calls name() on the object it gets, so a null handle must be written as null without coming
  // here.
  alder::JsonWriteContext writer{[](const alder::Object* object) { return json(object->name()); }};
  // Finds an object by its name and notes which type the field asked for. It does not check that
  // type itself: it hands back the stranger even when a Guard is wanted, leaving the refusal to
  // the caller.
  alder::JsonReadContext reader{
      [this](const json& reference, const alder::TypeInfo& wanted) -> alder::Object* {
        wantedTypes.push_back(wanted.Name());
        // The casts give the list one element type, since the guards and the stranger are of
        // different classes.
        for (alder::Object* object :
             {static_cast<alder::Object*>(&alice), static_cast<alder::Object*>(&bob), &stranger}) {
          if (object->name() == reference.get<std::string>()) return object;
        }
        return nullptr;
      }};
  std::vector<std::string> wantedTypes;
};

TEST_F(GuardReferences, RefsTravelThroughTheContexts) {
  alice.target = &bob;
  alice.squad = {&bob, nullptr, &alice};
  EXPECT_EQ(GuardField("target").ToJson(&alice, writer), "bob");
  EXPECT_EQ(GuardField("squad").ToJson(&alice, writer), json::parse(R"(["bob",null,"alice"])"));
  // An empty context has no way to write a reference, so a set handle raises an error instead of
  // being dropped silently.
  EXPECT_THROW(GuardField("target").ToJson(&alice, {}), alder::InvalidOperationException);

  Guard reader_target{"reader"};
  GuardField("target").FromJson(&reader_target, "stranger", reader);
  EXPECT_EQ(reader_target.target.get(), &stranger);
  // An unknown name and an object of the wrong type both read as null.
  GuardField("squad").FromJson(&reader_target, json::parse(R"(["alice","nobody","stranger",null])"),
                               reader);
  ASSERT_EQ(reader_target.squad.size(), 4u);
  EXPECT_EQ(reader_target.squad[0].get(), &alice);
  EXPECT_FALSE(reader_target.squad[1]);
  EXPECT_FALSE(reader_target.squad[2]);
  EXPECT_FALSE(reader_target.squad[3]);
  // One lookup for target and three for the four squad entries: the JSON null never reaches the
  // reader. The wanted type is that of the handle, Guard for squad, not the type of the object
  // found.
  EXPECT_EQ(wantedTypes, (std::vector<std::string>{"Object", "Guard", "Guard", "Guard"}));
}

TEST_F(GuardReferences, ReferenceFieldsAreKnownAndRemapped) {
  struct Row {
    const char* field;
    const alder::TypeInfo* referenced;
    bool mayHold;
  };
  // patrols is the case that separates the two questions: it is no reference and has no referenced
  // type, yet it may hold some, so it cannot be skipped when remapping.
  const Row rows[] = {
      {"target", &TypeRegistry::Get<alder::Object>(), true},
      {"squad", &TypeRegistry::Get<Guard>(), true},
      {"patrols", nullptr, true},
      {"speed", nullptr, false},
      {"_callsign", nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    EXPECT_EQ(GuardField(row.field).IsObjectReference(), row.referenced != nullptr);
    EXPECT_EQ(GuardField(row.field).ReferencedType(), row.referenced);
    EXPECT_EQ(GuardField(row.field).MayHoldReferences(), row.mayHold);
  }

  // As Instantiate does: alice and bob were cloned, the stranger was not.
  Guard aliceCopy{"alice copy"};
  Guard bobCopy{"bob copy"};
  alice.target = &bob;
  alice.squad = {&alice, &bob, nullptr};
  alice.patrols = {Patrol{&bob}, Patrol{}};
  Guard* outsider = &aliceCopy;  // a Guard outside the cloned set stays as it is
  alice.squad.push_back(outsider);
  // Objects without a copy are returned unchanged, which leaves handles to them as they were.
  const alder::ReferenceMap map = [&](alder::Object* object) -> alder::Object* {
    if (object == &alice) return &aliceCopy;
    if (object == &bob) return &bobCopy;
    return object;
  };
  // Rewrites the handles inside alice herself; the copies serve only as targets.
  TypeRegistry::Get<Guard>().RemapReferences(&alice, map);
  EXPECT_EQ(alice.target.get(), &bobCopy);
  ASSERT_EQ(alice.squad.size(), 4u);
  EXPECT_EQ(alice.squad[0].get(), &aliceCopy);
  EXPECT_EQ(alice.squad[1].get(), &bobCopy);
  EXPECT_FALSE(alice.squad[2]);
  // outsider is the same object as aliceCopy, so slots 0 and 3 now point to one guard: slot 0 was
  // mapped there from alice, slot 3 was there already and is not a key of the map.
  EXPECT_EQ(alice.squad[3].get(), outsider);
  // The handle inside the struct was remapped too, and the empty one in the next patrol stayed
  // empty.
  EXPECT_EQ(alice.patrols[0].leader.get(), &bobCopy);
  EXPECT_FALSE(alice.patrols[1].leader);
}

}  // namespace
}  // namespace refl_test
