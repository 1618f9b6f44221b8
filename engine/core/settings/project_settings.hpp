#pragma once
// The project's settings (content/project.json, copied to <data>/project.json): sorting layers,
// named layers with the 2D collision matrix, 2D physics defaults and the input axes. The media
// areas read Current(); the program loads the file at start-up, tests set what they need.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/vector2.hpp"

namespace alder {

// One virtual axis, the way input settings describe it: two key pairs, how fast the smoothed
// value moves toward the pressed direction (sensitivity) and back to rest (gravity), the
// dead zone, and whether pressing the opposite key snaps the value to 0 first.
struct InputAxisSettings {
  std::string name;
  std::string negativeButton;
  std::string positiveButton;
  std::string altNegativeButton;
  std::string altPositiveButton;
  float gravity = 3.0f;
  float sensitivity = 3.0f;
  float dead = 0.001f;
  bool snap = true;
  bool invert = false;
};

struct Physics2DSettings {
  Vector2 gravity{0.0f, -9.81f};
  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;
};

inline constexpr int kLayerCount = 32;

struct ProjectSettings {
  // Sorting layers in drawing order (the first is drawn first). Their ids are their indices;
  // "Default" is always present.
  std::vector<std::string> sortingLayers{"Default"};
  // Layer names by number; "" where a layer has no name.
  std::array<std::string, kLayerCount> layers{};
  // Bit j of collisionMasks[i]: layers i and j collide. Symmetric; every pair collides by default.
  std::array<std::uint32_t, kLayerCount> collisionMasks{};
  Physics2DSettings physics2D;
  std::vector<InputAxisSettings> axes;

  // The built-in settings: layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
  // 5 "UI"; every pair colliding; the Horizontal and Vertical axes.
  static ProjectSettings Defaults();
  // Reads the JSON form (docs/project-settings.md); a key left out keeps its default. Throws
  // alder::FormatException naming the first thing wrong.
  static ProjectSettings Parse(std::span<const std::uint8_t> json);
  // Reads a file; throws alder::IOException when it cannot be read, FormatException as Parse.
  static ProjectSettings LoadFile(const std::string& path);

  static const ProjectSettings& Current();
  static void SetCurrent(ProjectSettings settings);
  // Back to Defaults() (also run by the test reset).
  static void ResetCurrent();

  bool LayersCollide(int a, int b) const noexcept {
    return a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount &&
           ((collisionMasks[a] >> b) & 1u) != 0;
  }
  void SetLayersCollide(int a, int b, bool collide) noexcept;
};

// Layer names and masks over ProjectSettings::Current().
class LayerMask {
 public:
  // The layer's number, or -1 for a name no layer has.
  static int NameToLayer(std::string_view layerName);
  // "" for a layer without a name or a number outside 0..31.
  static std::string LayerToName(int layer);
  // The mask with the bit of each named layer set; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
};

// Sorting layers over ProjectSettings::Current(). An id is the layer's index in the list.
class SortingLayer {
 public:
  // The id of the named layer; 0 ("Default") for an unknown name.
  static int NameToID(std::string_view name);
  // "" for an unknown id.
  static std::string IDToName(int id);
  // The drawing rank of a layer: its position in the list (unknown ids rank as Default).
  static int GetLayerValueFromID(int id);
  static bool IsValid(int id);
  static int Count();
};

}  // namespace alder
