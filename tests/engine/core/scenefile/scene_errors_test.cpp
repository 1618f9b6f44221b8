// What a scene file with mistakes logs, and what of it still loads.
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/scenefile/scene_document.hpp"
#include "tests/support/core/scene_test_types.hpp"

namespace scenetest {
namespace {

using alder::LogType;
using alder::SceneFiles;
using alder::SceneObject;
using Lines = std::vector<std::string>;

// Puts the given text unchanged into a valid header, so a mistake in it is the only one in the
// document. The text is the inside of the array: several objects need their own commas.
std::string Wrap(const std::string& objects) {
  return R"({"format":"alder-scene","version":1,"objects":[)" + objects + "]}";
}

// "Name[Mover:speed/lives,Marker](children...)" for each root of the active scene.
std::string Summary(const SceneObject& o) {
  // Recursive: the object's name, then its components in brackets, then its children in
  // parentheses. Empty parts are left out, so a bare object gives just "Child".
  std::string text = o.name();
  std::string components;
  for (std::size_t i = 0; i < o.GetComponentCount(); ++i) {
    const alder::Component* c = o.GetComponentAtIndex(i);
    // Every object has a transform, so listing it would say nothing.
    if (c == o.transform()) continue;
    if (!components.empty()) components += ",";
    if (auto* m = dynamic_cast<const Mover*>(c)) {
      char numbers[64];
      // %g drops trailing zeros, so a speed of 2 and 3 lives read "2/3" and the expected strings
      // stay short.
      std::snprintf(numbers, sizeof numbers, "%g/%d", m->speed, m->lives);
      components += std::string("Mover:") + numbers;
    } else {
      // Name() comes without the prefix, so a Test.Marker shows as "Marker".
      components += c->GetType().Name();
    }
  }
  if (!components.empty()) text += "[" + components + "]";
  std::string children;
  for (alder::Transform* child : o.transform()->children())
    children += (children.empty() ? "" : " ") + Summary(*child->sceneObject());
  if (!children.empty()) text += "(" + children + ")";
  return text;
}
// Reads the active scene, not the list that the load returned, so it also shows objects left
// behind by a load that failed. An empty scene gives an empty string.
std::string LoadedSummary() {
  std::string text;
  for (SceneObject* root : alder::SceneManager::GetActiveScene().GetRootGameObjects())
    text += (text.empty() ? "" : " ") + Summary(*root);
  return text;
}

// One row of the table: an input document, the log lines it must cause in order, and what must be
// in the scene afterwards.
struct ErrorCase {
  const char* what;
  std::string input;
  Lines errors;    // without the "Scene file 'Level1': " prefix
  Lines warnings;  // likewise
  // As LoadedSummary gives it; empty where nothing may load.
  std::string loaded;
};

// Nested(3) is "[[[]]]". At the depth of 100000 used below, a reader that recursed once per level
// could run out of stack.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The table is built on the first call and shared afterwards. Rows differ in what survives: a
// structural mistake rejects the whole document, valid objects included, while a mistake in one
// component, field or reference costs only that part. In "bad field value", speed keeps its
// default of 1 and lives still becomes 4, hence "Mover:1/4".
const std::vector<ErrorCase>& Cases() {
  // Some numbers sit just past a limit. The truncated text is 26 bytes long, so the parser fails
  // at byte 27. 1e400 does not fit a double and fails while parsing; 1e39 does, but not a float,
  // so it fails later as a bad scale. 18446744073709551615 fits 64 bits unsigned but not signed.
  // In "parent cycle", X only leads into the loop between A and B, so the line names A, the first
  // object in the file that is on it.
  static const std::vector<ErrorCase> cases = {
      // Structural: nothing loads.
      {"truncated", R"({"format": "alder-scene", )", {"invalid JSON at byte 27"}, {}, ""},
      {"huge number",
       Wrap(R"({"name":"A","layer":1e400})"),
       {"invalid JSON: a number is out of range"},
       {},
       ""},
      {"other format",
       R"({"format":"other","version":1,"objects":[{"name":"A"}]})",
       {"not an alder-scene document"},
       {},
       ""},
      {"not an object", "[1]", {"not an alder-scene document"}, {}, ""},
      {"version 2",
       R"({"format":"alder-scene","version":2,"objects":[{"name":"A"}]})",
       {"unsupported version 2 (this engine reads version 1)"},
       {},
       ""},
      {"version as text",
       R"({"format":"alder-scene","version":"1"})",
       {"unsupported version \"1\" (this engine reads version 1)"},
       {},
       ""},
      {"no version",
       R"({"format":"alder-scene","objects":[]})",
       {"unsupported version none (this engine reads version 1)"},
       {},
       ""},
      {"objects not an array",
       R"({"format":"alder-scene","version":1,"objects":{}})",
       {"\"objects\" must be an array"},
       {},
       ""},
      {"no name",
       Wrap(R"({"name":"A"},{"id":1})"),
       {"objects[1]: \"name\" must be a string"},
       {},
       ""},
      {"layer out of range",
       Wrap(R"({"name":"A","layer":40})"),
       {"objects[0]: \"layer\" must be an integer from 0 to 31"},
       {},
       ""},
      {"id zero",
       Wrap(R"({"name":"A","id":0})"),
       {"objects[0]: \"id\" must be a positive integer"},
       {},
       ""},
      {"id beyond 64 bits signed",
       Wrap(R"({"name":"A","id":18446744073709551615})"),
       {"objects[0]: \"id\" must be a positive integer"},
       {},
       ""},
      {"negative parent",
       Wrap(R"({"name":"A","parent":-1})"),
       {"objects[0]: \"parent\" must be a non-negative integer"},
       {},
       ""},
      {"active as number",
       Wrap(R"({"name":"A","active":1})"),
       {"objects[0]: \"active\" must be a boolean"},
       {},
       ""},
      {"entry not an object", Wrap("5"), {"objects[0]: must be an object"}, {}, ""},
      {"position as text",
       Wrap(R"({"name":"A","transform":{"position":{"x":"1"}}})"),
       {"objects[0].transform: \"position\" must be an object of numbers"},
       {},
       ""},
      {"scale beyond float",
       Wrap(R"({"name":"A","transform":{"scale":{"x":1e39}}})"),
       {"objects[0].transform: \"scale\" must be an object of numbers"},
       {},
       ""},
      {"component without type",
       Wrap(R"({"name":"A","components":[{"type":"Test.Mover"},{"enabled":true}]})"),
       {"objects[0].components[1]: \"type\" must be a string"},
       {},
       ""},
      {"fields not an object",
       Wrap(R"({"name":"A","components":[{"type":"Test.Mover","fields":[]}]})"),
       {"objects[0].components[0]: \"fields\" must be an object"},
       {},
       ""},
      {"duplicate id",
       Wrap(R"({"name":"A","id":4},{"name":"B","components":[{"id":4,"type":"Test.Marker"}]})"),
       {"duplicate id 4"},
       {},
       ""},
      {"parent cycle",
       Wrap(
           R"({"name":"X","id":5,"parent":3},{"name":"A","id":2,"parent":3},{"name":"B","id":3,"parent":2})"),
       {"parent cycle through object 'A' (id 2)"},
       {},
       ""},
      {"own parent",
       Wrap(R"({"name":"Self","id":7,"parent":7})"),
       {"parent cycle through object 'Self' (id 7)"},
       {},
       ""},
      {"deeply nested JSON", Wrap(Nested(100000)), {"objects[0]: must be an object"}, {}, ""},

      // The rest loads.
      {"unknown parent",
       Wrap(R"({"name":"Child","parent":9})"),
       {"object 'Child' names parent id 9, which is no object in this file; it is loaded as a "
        "root"},
       {},
       "Child"},
      {"unknown type",
       Wrap(R"({"name":"Player","components":[{"type":"Game.Foo"},{"type":"Test.Marker"}]})"),
       {"unknown component type 'Game.Foo' on object 'Player'"},
       {},
       "Player[Marker]"},
      {"types that cannot be added",
       Wrap(
           R"({"name":"Player","components":[{"type":"Alder.Transform"},{"type":"Alder.ActorBehaviour"},{"type":"Test.Sprite"}]})"),
       {"type 'Alder.Transform' on object 'Player' is not a component that can be added",
        "type 'Alder.ActorBehaviour' on object 'Player' is not a component that can be added",
        "type 'Test.Sprite' on object 'Player' is not a component that can be added"},
       {},
       "Player"},
      {"unknown field",
       Wrap(
           R"({"name":"Player","components":[{"type":"Test.Mover","fields":{"speedy":1,"speed":2}}]})"),
       {"unknown field 'speedy' of component 'Test.Mover' on object 'Player'"},
       {},
       "Player[Mover:2/3]"},
      {"bad field value",
       Wrap(
           R"({"name":"Player","components":[{"type":"Mover","fields":{"speed":"fast","lives":4}}]})"),
       {"bad value for field 'speed' of component 'Test.Mover' on object 'Player'"},
       {},
       "Player[Mover:1/4]"},
      // Fields are read in key order (the JSON object keeps its keys sorted); each distinct line
      // is logged once per load.
      {"unresolved references",
       Wrap(R"({"name":"Player","id":1,"components":[{"type":"Test.Mover","fields":{
              "buddy":{"ref":99}, "sprite":{"asset":"hero"}, "anchor":5, "bullet":{"ref":{"x":1}},
              "squad":[{"ref":99},{"ref":99},{"ref":3},{"ref":1}]}}]},
            {"name":"Box","id":3})"),
       {},
       {"unresolved reference 5 in field 'anchor' of component 'Test.Mover' on object 'Player'; "
        "set to null",
        "unresolved reference {\"ref\":99} in field 'buddy' of component 'Test.Mover' on object "
        "'Player'; set to null",
        "unresolved reference a malformed reference in field 'bullet' of component 'Test.Mover' on "
        "object 'Player'; set to null",
        "unresolved reference {\"asset\":\"hero\"} in field 'sprite' of component 'Test.Mover' on "
        "object 'Player'; set to null",
        "unresolved reference {\"ref\":99} in field 'squad' of component 'Test.Mover' on object "
        "'Player'; set to null",
        "unresolved reference {\"ref\":3} in field 'squad' of component 'Test.Mover' on object "
        "'Player'; set to null"},
       "Player[Mover:1/3] Box"},
  };
  return cases;
}

// The prefix holds the name that the test passes to LoadTextInto; both must change together.
Lines Prefixed(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) out.push_back("Scene file 'Level1': " + line);
  return out;
}

TEST_F(SceneFileTest, EachMistakeLogsItsLineAndLoadsWhatItMay) {
  for (const ErrorCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Removes the objects of the previous case, as loading adds to the scene. The log is cleared
    // after it, so that nothing logged by the reset counts against this case.
    Reset();
    logs.Clear();
    const std::vector<SceneObject*> roots = SceneFiles::LoadTextInto(c.input, "Level1");
    EXPECT_EQ(logs.Texts(LogType::Error), Prefixed(c.errors));
    // Errors and warnings are compared in full, so an extra line fails as well as a missing one.
    // In the last case squad names {"ref":99} twice but logs it once; {"ref":3} fails too, as Box
    // has no Mover, while {"ref":1} finds Player's own.
    EXPECT_EQ(logs.Texts(LogType::Warning), Prefixed(c.warnings));
    EXPECT_EQ(LoadedSummary(), c.loaded);
    // The returned roots and the scene must agree, also after a rejected document, where both are
    // empty.
    EXPECT_EQ(roots.size(), alder::SceneManager::GetActiveScene().GetRootGameObjects().size());
  }
}

TEST_F(SceneFileTest, UnresolvedReferencesAreNullNotLeftAsTheyWere) {
  const std::string text = Wrap(
      R"({"name":"Player","components":[{"type":"Test.Mover","fields":{"buddy":{"ref":99},"squad":[{"ref":99}]}}]})");
  // at(0) throws if nothing was loaded, where plain indexing would read past an empty vector.
  SceneObject* player = SceneFiles::LoadTextInto(text, "Level1").at(0);
  Mover* mover = player->GetComponent<Mover>();
  EXPECT_FALSE(mover->buddy.IsAssigned());
  // An unresolved entry keeps its place in the list as a null, so the list has one element and not
  // none.
  ASSERT_EQ(mover->squad.size(), 1u);
  EXPECT_FALSE(mover->squad[0].IsAssigned());
}

TEST_F(SceneFileTest, NestingStopsAtTheLimit) {
  // Builds one straight line of objects, each the child of the one before: chain(3) gives n1, n2
  // below n1, and n3 below n2. The depth therefore equals the length.
  auto chain = [](std::size_t length) {
    std::string objects;
    for (std::size_t id = 1; id <= length; ++id) {
      if (id > 1) objects += ",";
      // For id 2 this yields {"name":"n2","id":2,"parent":1}. The first object gets parent 0,
      // which loads as a root without any warning.
      objects += R"({"name":"n)" + std::to_string(id) + R"(","id":)" + std::to_string(id) +
                 R"(,"parent":)" + std::to_string(id - 1) + "}";
    }
    return Wrap(objects);
  };
  // The expected line below spells out 1000 and n1001, so it has to change along with this
  // constant.
  const std::size_t limit = alder::scenefile::kMaxNestingLevels;
  // Exactly at the limit the whole chain loads under its single root, and nothing is logged.
  ASSERT_EQ(SceneFiles::LoadTextInto(chain(limit), "Level1").size(), 1u);
  EXPECT_EQ(logs.Count(), 0u);

  // Without this the first chain would still be in the scene and the last check would find its
  // root.
  Reset();
  // One level too many rejects the document as a whole; the first 1000 objects are not kept.
  EXPECT_TRUE(SceneFiles::LoadTextInto(chain(limit + 1), "Level1").empty());
  EXPECT_EQ(
      logs.Texts(LogType::Error),
      Lines{"Scene file 'Level1': object 'n1001' (id 1001) is nested deeper than 1000 levels"});
  EXPECT_TRUE(alder::SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

}  // namespace
}  // namespace scenetest
