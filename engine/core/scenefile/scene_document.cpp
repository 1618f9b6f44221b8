/*
 * Turns parsed JSON into a SceneDocument of plain entries, or logs one message and returns
 * nothing. ReadDocument checks the header, reads the objects with their components, links parents
 * by id, checks the hierarchy and then collects the roots. The order matters: parent indices exist
 * only after LinkIds, and the roots follow from them. The readers throw Failure at the first
 * problem and ReadDocument catches it, so no half-read document gets out.
 */
#include "engine/core/scenefile/scene_document.hpp"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/log/debug.hpp"
#include "engine/core/scenefile/scene_hierarchy_check.hpp"

namespace alder::scenefile {

namespace {

using nlohmann::json;

// The first structural problem found; reading stops there.
struct Failure {
  std::string message;
};

// Typed access to one JSON object of the file. Optional getters leave `out` alone when the key is
// absent, so the defaults in ObjectEntry and ComponentEntry stand; a value of the wrong kind
// throws, and a null under the key counts as one. The entry is held by reference, so the document
// must outlive the reader.
class EntryReader {
 public:
  EntryReader(const json& entry, std::string where) : _entry(entry), _where(std::move(where)) {}

  const json* Find(const char* key) const {
    auto it = _entry.find(key);
    return it == _entry.end() ? nullptr : &*it;
  }
  [[noreturn]] void Fail(std::string_view key, std::string_view kind) const {
    throw Failure{MustBe(_where, key, kind)};
  }

  void String(const char* key, std::string& out, bool required = false) const {
    const json* value = Find(key);
    if (!value) {
      if (required) Fail(key, "a string");
      return;
    }
    if (!value->is_string()) Fail(key, "a string");
    out = value->get<std::string>();
  }
  void Bool(const char* key, bool& out) const {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_boolean()) Fail(key, "a boolean");
    out = value->get<bool>();
  }
  // An integer in [min, max]; false when the key is absent.
  bool Integer(const char* key, std::int64_t min, std::int64_t max, std::string_view kind,
               std::int64_t& out) const {
    const json* value = Find(key);
    if (!value) return false;
    if (!value->is_number_integer()) Fail(key, kind);
    std::int64_t n = 0;
    // The parser stores non-negative integers as unsigned, while a document built in code may hold
    // signed ones. 9223372036854775808 fits only the unsigned type and would turn negative if read
    // as signed, so it is refused before the cast.
    if (value->is_number_unsigned()) {
      const auto u = value->get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Fail(key, kind);
      n = static_cast<std::int64_t>(u);
    } else {
      n = value->get<std::int64_t>();
    }
    if (n < min || n > max) Fail(key, kind);
    out = n;
    return true;
  }
  // Starts at 1 because 0 in an entry stands for no id; a file that writes "id": 0 is refused.
  void Id(std::int64_t& out) const {
    Integer("id", 1, std::numeric_limits<std::int64_t>::max(), "a positive integer", out);
  }
  const json* Object(const char* key) const {
    const json* value = Find(key);
    if (value && !value->is_object()) Fail(key, "an object");
    return value;
  }
  const json* Array(const char* key) const {
    const json* value = Find(key);
    if (value && !value->is_array()) Fail(key, "an array");
    return value;
  }
  struct FloatMember {
    const char* name;
    float* out;
  };
  // Members such as x, y, z as floats; missing members keep their value.
  void Floats(const char* key, std::initializer_list<FloatMember> members) const {
    const json* value = Find(key);
    if (!value) return;
    if (!value->is_object()) Fail(key, "an object of numbers");
    for (const FloatMember& member : members) {
      auto it = value->find(member.name);
      if (it == value->end()) continue;
      // JSON has no NaN; the codecs write it as null, and so may a file written from a broken
      // scene.
      if (it->is_null()) {
        *member.out = std::numeric_limits<float>::quiet_NaN();
        continue;
      }
      if (!it->is_number()) Fail(key, "an object of numbers");
      const double d = it->get<double>();
      // Written as a negated <= so that NaN fails too. 1e39 is a valid double but exceeds FLT_MAX
      // (about 3.4e38), so it is refused before the conversion to float.
      if (!(std::fabs(d) <= FLT_MAX)) Fail(key, "an object of numbers");
      *member.out = static_cast<float>(d);
    }
  }
  const std::string& where() const noexcept { return _where; }

 private:
  const json& _entry;
  std::string _where;
};

// Starts from what `v` already holds: a "scale" of {"x": 2} gives (2, 1, 1), a "position" of {"x":
// 2} gives (2, 0, 0).
void ReadVector(const EntryReader& r, const char* key, Vector3& v) {
  r.Floats(key, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
}

void ReadTransform(const EntryReader& object, ObjectEntry& entry) {
  const json* transform = object.Object("transform");
  if (!transform) return;
  EntryReader r(*transform, object.where() + ".transform");
  ReadVector(r, "position", entry.position);
  ReadVector(r, "scale", entry.scale);
  // The quaternion takes precedence: when "rotation" is present, "euler" is not read and its
  // contents are not checked.
  if (r.Find("rotation")) {
    Quaternion& q = entry.rotation;
    r.Floats("rotation", {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}});
  } else if (r.Find("euler")) {
    Vector3 degrees = Vector3::zero();
    ReadVector(r, "euler", degrees);
    entry.rotation = Quaternion::Euler(degrees);
  }
}

ComponentEntry ReadComponent(const json& value, const std::string& where) {
  EntryReader r(value, where);
  if (!value.is_object()) r.Fail("", "an object");
  ComponentEntry entry;
  r.Id(entry.id);
  r.String("type", entry.type, /*required=*/true);
  r.Bool("enabled", entry.enabled);
  // Points into the document, not into `r`, so it stays valid after this reader is gone.
  entry.fields = r.Object("fields");
  return entry;
}

ObjectEntry ReadObject(const json& value, const std::string& where) {
  EntryReader r(value, where);
  if (!value.is_object()) r.Fail("", "an object");
  ObjectEntry entry;
  r.String("name", entry.name, /*required=*/true);
  r.Id(entry.id);
  r.String("tag", entry.tag);
  std::int64_t layer = 0;
  if (r.Integer("layer", 0, 31, "an integer from 0 to 31", layer))
    entry.layer = static_cast<int>(layer);
  r.Bool("active", entry.active);
  r.Integer("parent", 0, std::numeric_limits<std::int64_t>::max(), "a non-negative integer",
            entry.parentId);
  ReadTransform(r, entry);
  if (const json* components = r.Array("components")) {
    for (std::size_t i = 0; i < components->size(); ++i)
      entry.components.push_back(
          ReadComponent((*components)[i], where + ".components[" + std::to_string(i) + "]"));
  }
  return entry;
}

void CheckHeader(const json& document) {
  if (!document.is_object()) throw Failure{NotASceneDocument()};
  auto format = document.find("format");
  // The kind is tested first because get_ref throws nlohmann's own exception on a mismatch, which
  // ReadDocument does not catch.
  if (format == document.end() || !format->is_string() ||
      format->get_ref<const std::string&>() != "alder-scene")
    throw Failure{NotASceneDocument()};
  auto version = document.find("version");
  if (version == document.end()) throw Failure{UnsupportedVersion(nullptr)};
  // 1.0 is refused as well: it compares equal to 1 but is stored as a float.
  if (!version->is_number_integer() || *version != 1) throw Failure{UnsupportedVersion(&*version)};
}

// Ids are shared by objects and components; also links each object to its parent's index.
void LinkIds(SceneDocument& doc) {
  std::unordered_map<std::int64_t, std::size_t> objectIndex;
  std::unordered_set<std::int64_t> seen;
  auto claim = [&](std::int64_t id) {
    // Entries without an id share 0 and never clash; an object and a component that both say 5
    // fail with "duplicate id 5".
    if (id != 0 && !seen.insert(id).second) throw Failure{DuplicateId(id)};
  };
  // The first pass indexes every object before the second looks up parents, so a child may stand
  // before its parent in the file. Only objects enter objectIndex: a parent id that belongs to a
  // component counts as missing.
  for (std::size_t i = 0; i < doc.objects.size(); ++i) {
    const ObjectEntry& o = doc.objects[i];
    claim(o.id);
    if (o.id != 0) objectIndex.emplace(o.id, i);
    for (const ComponentEntry& c : o.components) claim(c.id);
  }
  for (ObjectEntry& o : doc.objects) {
    if (o.parentId == 0) continue;
    auto it = objectIndex.find(o.parentId);
    if (it == objectIndex.end())
      o.parentMissing = true;
    else
      o.parent = it->second;
  }
}

}  // namespace

std::optional<SceneDocument> ReadDocument(const json& document, FileKind kind,
                                          std::string_view fileName) {
  try {
    CheckHeader(document);
    SceneDocument doc;
    auto objects = document.find("objects");
    // Without "objects" a scene is valid and empty; a template then fails the root count below
    // with 0.
    if (objects != document.end()) {
      if (!objects->is_array()) throw Failure{MustBe("", "objects", "an array")};
      for (std::size_t i = 0; i < objects->size(); ++i)
        doc.objects.push_back(ReadObject((*objects)[i], "objects[" + std::to_string(i) + "]"));
    }
    LinkIds(doc);
    if (auto problem = CheckHierarchy(doc)) throw Failure{std::move(*problem)};
    // Objects whose parent id named nothing are roots too, so a template with one true root and
    // one such object has two and is refused.
    for (std::size_t i = 0; i < doc.objects.size(); ++i)
      if (doc.objects[i].parent == kNoParent) doc.roots.push_back(i);
    if (kind == FileKind::Template && doc.roots.size() != 1)
      throw Failure{TemplateRootCount(doc.roots.size())};
    return doc;
  } catch (const Failure& failure) {
    Debug::LogError(Prefix(kind, fileName) + failure.message);
    return std::nullopt;
  }
}

}  // namespace alder::scenefile
