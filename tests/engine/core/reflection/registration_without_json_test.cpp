// Registering a class compiles no JSON library: a field reaches its codec through function
// pointers, so this source registers fields of every shape with only reflect.hpp and the value
// types' own headers, and stops building if one of them brings the parser back in. What a
// field knows without its codec (references, plain values) must not depend on the codecs
// being in sight either.
#include "engine/core/reflection/reflect.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/math.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "registering a class must not include <nlohmann/json.hpp>"
#endif

namespace nojson_test {

enum class Phase { Idle, Run };

struct Leg {
  std::string name;
  alder::Ref<alder::Object> marker;
};

struct Course {
  int laps = 0;
  Phase phase = Phase::Idle;
  std::string title;
  alder::Vector3 start;
  alder::Color tint;
  alder::AnimationCurve pace;
  std::vector<alder::Vector2> points;
  std::array<float, 2> range{};
  std::map<std::string, int> scores;
  std::unordered_map<std::string, std::optional<double>> splits;
  alder::Ref<alder::Object> finish;
  std::vector<alder::Ref<alder::Object>> gates;
  std::vector<Leg> legs;
  Leg* current = nullptr;
};

}  // namespace nojson_test

ALDER_TYPE(nojson_test::Leg, void, "NoJsonTest.Leg", fields(name, marker));
ALDER_TYPE(nojson_test::Course, void, "NoJsonTest.Course",
           fields(laps, phase, title, start, tint, pace, points, range, scores, splits, finish,
                  gates, legs, current));

namespace nojson_test {
namespace {

TEST(RegistrationWithoutJson, FieldsKnowTheirReferencesWithoutTheCodecs) {
  struct Row {
    const char* field;
    bool isReference;
    bool mayHold;
  };
  const Row rows[] = {
      {"laps", false, false},   {"phase", false, false},   {"title", false, false},
      {"start", false, false},  {"tint", false, false},    {"pace", false, false},
      {"points", false, false}, {"range", false, false},   {"scores", false, false},
      {"splits", false, false}, {"finish", true, true},    {"gates", true, true},
      {"legs", false, true},    {"current", false, false},
  };
  const alder::TypeInfo& course = alder::TypeRegistry::Get<Course>();
  ASSERT_TRUE(course.IsRegistered());
  ASSERT_EQ(course.Fields().size(), std::size(rows));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    const alder::FieldInfo* field = course.GetField(row.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->IsObjectReference(), row.isReference);
    EXPECT_EQ(field->MayHoldReferences(), row.mayHold);
  }
  EXPECT_EQ(course.GetField("finish")->ReferencedType(),
            &alder::TypeRegistry::Get<alder::Object>());
}

}  // namespace
}  // namespace nojson_test
