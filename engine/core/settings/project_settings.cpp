/*
 * Reads project settings from JSON and holds the one current set that the layer, mask and sorting
 * layer lookups read. Parse starts from the built-in settings and lets each section overwrite its
 * part, throwing at the first problem, so a failed parse yields no half-filled settings. Loading
 * does not make settings current; that takes a separate SetCurrent. Access to the current set is
 * not locked, so a change must not overlap a read on another thread.
 */
#include "engine/core/settings/project_settings.hpp"

#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"

namespace alder {
namespace {

using Json = nlohmann::json;

[[noreturn]] void Fail(const std::string& what) {
  throw FormatException("project settings: " + what);
}

// Returns nullptr for a missing key, which leaves the default in place, while a key holding a JSON
// null fails as a wrong type. Asking for number_float accepts integers too, so 3 works as well as
// 3.0.
const Json* Member(const Json& object, const char* key, Json::value_t type, const char* where) {
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  const bool numberWanted = type == Json::value_t::number_float;
  if (numberWanted ? !it->is_number() : it->type() != type) {
    Fail(std::string(where) + "\"" + key + "\" has the wrong type");
  }
  return &*it;
}

void ReadText(const Json& object, const char* key, std::string& out, const char* where) {
  if (const Json* v = Member(object, key, Json::value_t::string, where))
    out = v->get<std::string>();
}

void ReadFloat(const Json& object, const char* key, float& out, const char* where) {
  if (const Json* v = Member(object, key, Json::value_t::number_float, where)) {
    const double value = v->get<double>();
    // Tested before the cast, since converting a double outside float's range is undefined. 1e39
    // is a valid double but exceeds the float limit of about 3.4e38 and fails here. Written as a
    // negation, the test also refuses NaN.
    if (!(value >= -std::numeric_limits<float>::max() &&
          value <= std::numeric_limits<float>::max())) {
      Fail(std::string(where) + "\"" + key + "\" is out of range");
    }
    out = static_cast<float>(value);
  }
}

void ReadBool(const Json& object, const char* key, bool& out, const char* where) {
  if (const Json* v = Member(object, key, Json::value_t::boolean, where)) out = v->get<bool>();
}

int LayerOf(const ProjectSettings& settings, const Json& name, const char* where) {
  if (!name.is_string()) Fail(std::string(where) + "a layer name must be a text");
  const auto text = name.get<std::string>();
  for (int i = 0; i < kLayerCount; ++i) {
    if (!text.empty() && settings.layers[i] == text) return i;
  }
  Fail(std::string(where) + "no layer is named \"" + text + "\"");
}

void ReadSortingLayers(const Json& root, ProjectSettings& s) {
  const Json* list = Member(root, "sortingLayers", Json::value_t::array, "");
  if (!list) return;
  s.sortingLayers.clear();
  for (const Json& entry : *list) {
    if (!entry.is_string() || entry.get<std::string>().empty()) {
      Fail("\"sortingLayers\" holds something other than a name");
    }
    const auto name = entry.get<std::string>();
    for (const auto& seen : s.sortingLayers) {
      if (seen == name) Fail("sorting layer \"" + name + "\" is listed twice");
    }
    s.sortingLayers.push_back(name);
  }
  // NameToID falls back to "Default" for unknown names, so a list from a file has to contain it.
  bool hasDefault = false;
  for (const auto& name : s.sortingLayers) hasDefault |= name == "Default";
  if (!hasDefault) Fail("\"sortingLayers\" must list \"Default\"");
}

void ReadLayers(const Json& root, ProjectSettings& s) {
  const Json* layers = Member(root, "layers", Json::value_t::object, "");
  if (!layers) return;
  for (auto it = layers->begin(); it != layers->end(); ++it) {
    const std::string& key = it.key();
    int number = -1;
    // Two digits at most keep stoi from overflowing; "07" passes as 7, while "-1" and "100" leave
    // number at -1 and fail below.
    if (!key.empty() && key.size() <= 2 &&
        key.find_first_not_of("0123456789") == std::string::npos) {
      number = std::stoi(key);
    }
    if (number < 0 || number >= kLayerCount) Fail("layer number \"" + key + "\" is not 0 to 31");
    if (!it->is_string()) Fail("layer " + key + " must be named by a text");
    s.layers[number] = it->get<std::string>();
  }
  // Runs after the merge, so built-in names count too: naming layer 8 "Water" fails while layer 4
  // still has that name, unless the file also renames layer 4, for instance to "".
  for (int i = 0; i < kLayerCount; ++i) {
    for (int j = i + 1; j < kLayerCount; ++j) {
      if (!s.layers[i].empty() && s.layers[i] == s.layers[j]) {
        Fail("layer name \"" + s.layers[i] + "\" is used twice");
      }
    }
  }
}

void ReadPhysics(const Json& root, ProjectSettings& s) {
  const Json* physics = Member(root, "physics2D", Json::value_t::object, "");
  if (!physics) return;
  constexpr const char* where = "physics2D: ";
  if (const Json* g = Member(*physics, "gravity", Json::value_t::object, where)) {
    ReadFloat(*g, "x", s.physics2D.gravity.x, "physics2D.gravity: ");
    ReadFloat(*g, "y", s.physics2D.gravity.y, "physics2D.gravity: ");
  }
  ReadBool(*physics, "queriesHitTriggers", s.physics2D.queriesHitTriggers, where);
  ReadBool(*physics, "queriesStartInColliders", s.physics2D.queriesStartInColliders, where);
  if (const Json* ignore = Member(*physics, "ignoreCollisions", Json::value_t::array, where)) {
    for (const Json& pair : *ignore) {
      if (!pair.is_array() || pair.size() != 2) {
        Fail("physics2D: \"ignoreCollisions\" holds something other than a pair of layer names");
      }
      // Pairs are only switched off here, starting from a matrix where every pair collides. Naming
      // the same layer twice stops it from colliding with itself.
      s.SetLayersCollide(LayerOf(s, pair[0], where), LayerOf(s, pair[1], where), false);
    }
  }
}

void ReadAxes(const Json& root, ProjectSettings& s) {
  const Json* axes = Member(root, "axes", Json::value_t::array, "");
  if (!axes) return;
  // A given list drops both built-in axes; an empty array leaves none.
  s.axes.clear();
  for (const Json& entry : *axes) {
    if (!entry.is_object()) Fail("\"axes\" holds something other than an axis");
    // A fresh axis per entry, so omitted keys take the struct's defaults and not the previous
    // entry's values.
    InputAxisSettings axis;
    constexpr const char* where = "axes: ";
    ReadText(entry, "name", axis.name, where);
    if (axis.name.empty()) Fail("an axis has no \"name\"");
    ReadText(entry, "negativeButton", axis.negativeButton, where);
    ReadText(entry, "positiveButton", axis.positiveButton, where);
    ReadText(entry, "altNegativeButton", axis.altNegativeButton, where);
    ReadText(entry, "altPositiveButton", axis.altPositiveButton, where);
    ReadFloat(entry, "gravity", axis.gravity, where);
    ReadFloat(entry, "sensitivity", axis.sensitivity, where);
    ReadFloat(entry, "dead", axis.dead, where);
    ReadBool(entry, "snap", axis.snap, where);
    ReadBool(entry, "invert", axis.invert, where);
    s.axes.push_back(std::move(axis));
  }
}

// A static inside the function is built on first use, so code running during static initialisation
// already finds the defaults.
ProjectSettings& CurrentSlot() {
  static ProjectSettings current = ProjectSettings::Defaults();
  return current;
}

}  // namespace

// Writes both masks to keep the matrix symmetric: layers 4 and 8 change bit 8 of mask 4 and bit 4
// of mask 8. Numbers out of range are ignored, as they would index outside the array or make the
// shift undefined.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) noexcept {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (collide) {
    collisionMasks[a] |= 1u << b;
    collisionMasks[b] |= 1u << a;
  } else {
    collisionMasks[a] &= ~(1u << b);
    collisionMasks[b] &= ~(1u << a);
  }
}

ProjectSettings ProjectSettings::Defaults() {
  ProjectSettings s;
  s.layers[0] = "Default";
  s.layers[1] = "TransparentFX";
  s.layers[2] = "Ignore Raycast";
  s.layers[4] = "Water";
  s.layers[5] = "UI";
  s.collisionMasks.fill(0xFFFFFFFFu);
  s.axes = {
      {"Horizontal", "left", "right", "a", "d", 3.0f, 3.0f, 0.001f, true, false},
      {"Vertical", "down", "up", "s", "w", 3.0f, 3.0f, 0.001f, true, false},
  };
  return s;
}

ProjectSettings ProjectSettings::Parse(std::span<const std::uint8_t> json) {
  // The last argument turns off parse exceptions; bad input gives a discarded value instead,
  // reported below as a FormatException.
  Json root = Json::parse(json.begin(), json.end(), nullptr, false);
  if (root.is_discarded()) Fail("not valid JSON");
  if (!root.is_object()) Fail("the file must hold one JSON object");
  ProjectSettings s = Defaults();
  ReadSortingLayers(root, s);
  // Layers come before physics because "ignoreCollisions" looks its pairs up by the names the file
  // has just set.
  ReadLayers(root, s);
  ReadPhysics(root, s);
  ReadAxes(root, s);
  return s;
}

ProjectSettings ProjectSettings::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IOException("project settings: cannot read " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) throw IOException("project settings: cannot read " + path);
  return Parse(bytes);
}

const ProjectSettings& ProjectSettings::Current() { return CurrentSlot(); }
// Assigns in place: a reference from Current() stays valid and sees the new values, but references
// to elements of its vectors may not survive.
void ProjectSettings::SetCurrent(ProjectSettings settings) { CurrentSlot() = std::move(settings); }
void ProjectSettings::ResetCurrent() { CurrentSlot() = Defaults(); }

ALDER_REGISTER_RESET(reset_order::kSettings, &ProjectSettings::ResetCurrent);

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed layers hold "", so an empty name would otherwise match the first of them, layer 3 in
  // the built-in settings.
  if (layerName.empty()) return -1;
  const auto& layers = ProjectSettings::Current().layers;
  for (int i = 0; i < kLayerCount; ++i) {
    if (layers[i] == layerName) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return ProjectSettings::Current().layers[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  std::uint32_t mask = 0;
  for (auto name : layerNames) {
    const int layer = NameToLayer(name);
    // An unknown name gives -1, which must not reach the shift. With the built-in layers,
    // "Default" and "Water" give 1 | 16 = 17. A name on layer 31 makes the returned int negative
    // with its bits intact.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

// An unknown name takes the index of "Default", which need not be 0: in the list "Back", "Default"
// it is 1. The final 0 serves a list without "Default", which SetCurrent accepts.
int SortingLayer::NameToID(std::string_view name) {
  const auto& list = ProjectSettings::Current().sortingLayers;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == name) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == "Default") return static_cast<int>(i);
  }
  return 0;
}

std::string SortingLayer::IDToName(int id) {
  return IsValid(id) ? ProjectSettings::Current().sortingLayers[id] : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : NameToID("Default"); }

bool SortingLayer::IsValid(int id) {
  return id >= 0 && id < static_cast<int>(ProjectSettings::Current().sortingLayers.size());
}

int SortingLayer::Count() {
  return static_cast<int>(ProjectSettings::Current().sortingLayers.size());
}

}  // namespace alder
