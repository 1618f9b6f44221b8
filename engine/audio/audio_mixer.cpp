/*
 * Builds a tree of volume groups from a JSON document and answers volume and path queries on it.
 * FromJson checks the document's header, then the reader descends from the master, appending each
 * group to the mixer's flat list before its children. Parent links and full paths are set on the
 * way down, and the queries rely on them. A fault anywhere throws, and the half-built mixer is
 * freed with its unique_ptr.
 */
#include "engine/audio/audio_mixer.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/text_asset.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

AudioMixerGroup::~AudioMixerGroup() = default;
AudioMixer::~AudioMixer() = default;

float AudioMixerGroup::effectiveVolume() const noexcept {
  float volume = 1.0f;
  // Multiplies this group's volume by those of its ancestors: 0.5 under a master at 0.8 gives 0.4.
  // A zero anywhere up the chain silences the group.
  for (const AudioMixerGroup* group = this; group; group = group->_parent) volume *= group->_volume;
  return volume;
}

struct AudioMixerReader {
  AudioMixer& mixer;

  [[noreturn]] void Fail(const std::string& reason) const {
    throw FormatException("audio mixer '" + mixer.name() + "': " + reason);
  }

  void Group(const nlohmann::json& entry, AudioMixerGroup* parent, int depth,
             const std::string& where) {
    if (!entry.is_object()) Fail(where + " must be an object");
    // The master counts as depth 1. Checking before descending further also bounds the recursion
    // on hostile nesting.
    if (depth > AudioMixer::kMaxDepth)
      Fail(where + ": groups nest deeper than " + std::to_string(AudioMixer::kMaxDepth));
    if (static_cast<int>(mixer._groups.size()) >= AudioMixer::kMaxGroups)
      Fail("more than " + std::to_string(AudioMixer::kMaxGroups) + " groups");
    // Only the master may leave out its name; a child without one stays empty and fails the check
    // below.
    std::string name = parent ? "" : "Master";
    if (const auto it = entry.find("name"); it != entry.end()) {
      if (!it->is_string()) Fail(where + ": \"name\" must be a string");
      name = it->get<std::string>();
    }
    if (name.empty() || name.find('/') != std::string::npos)
      Fail(where + ": \"name\" must be a non-empty name without '/'");
    float volume = 1.0f;
    if (const auto it = entry.find("volume"); it != entry.end()) {
      if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0)
        Fail(where + ": \"volume\" must be a number, 0 or more");
      volume = it->get<float>();
    }
    auto group = std::make_unique<AudioMixerGroup>();
    group->set_name(name);
    group->_mixer = &mixer;
    group->_parent = parent;
    group->_path = parent ? parent->path() + "/" + name : name;
    group->_volume = volume;
    // Taken before the move empties `group`; the children need it as their parent.
    AudioMixerGroup* self = group.get();
    mixer._groups.push_back(std::move(group));
    const auto children = entry.find("groups");
    if (children == entry.end()) return;
    if (!children->is_array()) Fail(where + ": \"groups\" must be an array");
    for (std::size_t i = 0; i < children->size(); ++i)
      Group((*children)[i], self, depth + 1, where + ".groups[" + std::to_string(i) + "]");
  }
};

std::unique_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view text) {
  auto mixer = std::make_unique<AudioMixer>();
  mixer->set_name(std::move(name));
  AudioMixerReader reader{*mixer};
  // With exceptions off, a syntax error yields a discarded value, so it is reported as a
  // FormatException naming the mixer.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) reader.Fail("invalid JSON");
  if (!doc.is_object() || doc.value("format", nlohmann::json()) != "alder-audio-mixer")
    reader.Fail("not an alder-audio-mixer document");
  if (doc.value("version", nlohmann::json()) != 1)
    reader.Fail("unsupported version " + doc.value("version", nlohmann::json("none")).dump() +
                " (this engine reads version 1)");
  const auto master = doc.find("master");
  if (master == doc.end()) reader.Fail("\"master\" is missing");
  reader.Group(*master, nullptr, 1, "master");
  return mixer;
}

std::unique_ptr<AudioMixer> AudioMixer::Load(const TextAsset& asset) {
  return FromJson(asset.name(), asset.text());
}

namespace {

// Whether `needle` sits in `path` starting and ending at name boundaries.
bool HoldsWholeNames(std::string_view path, std::string_view needle) {
  // A hit inside a longer name moves the search on by one character. For "SFX" in
  // "Master/SFXLoud/SFX", the hit at 7 ends before 'L' and fails; the one at 15 follows a '/' and
  // ends the path, so it matches.
  for (std::size_t at = path.find(needle); at != std::string_view::npos;
       at = path.find(needle, at + 1)) {
    const std::size_t end = at + needle.size();
    if ((at == 0 || path[at - 1] == '/') && (end == path.size() || path[end] == '/')) return true;
  }
  return false;
}

}  // namespace

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> found;
  // Descendants match too, as their paths contain the group's: "SFX" finds "Master/SFX" and
  // "Master/SFX/Steps", parent first. An empty subPath returns every group.
  for (const auto& group : _groups)
    if (subPath.empty() || HoldsWholeNames(group->path(), subPath)) found.push_back(group.get());
  return found;
}

}  // namespace alder

ALDER_TYPE(alder::AudioMixerGroup, alder::Object, "Alder.Audio.AudioMixerGroup");
ALDER_TYPE(alder::AudioMixer, alder::Object, "Alder.Audio.AudioMixer");
