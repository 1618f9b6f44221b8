#pragma once
// A mixer asset: a tree of groups under one master group, each with a volume. A source routed to
// a group (AudioSource::set_outputAudioMixerGroup) is scaled by that group's volume and every
// ancestor's. Read from its JSON form (docs/audio.md), from text or from a bundle's text asset.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder {

class AudioMixer;
class TextAsset;

class AudioMixerGroup : public Object {
 public:
  AudioMixerGroup() = default;
  // A group belongs to its mixer's tree.
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  ~AudioMixerGroup() override;

  AudioMixer* audioMixer() const noexcept { return _mixer; }
  AudioMixerGroup* parent() const noexcept { return _parent; }
  // Names from the master group down, joined by '/': "Master/Music".
  const std::string& path() const noexcept { return _path; }
  // Linear gain, 0 or more (a negative value is taken as 0).
  float volume() const noexcept { return _volume; }
  void set_volume(float value) noexcept { _volume = value > 0.0f ? value : 0.0f; }
  // This group's volume times its ancestors': what a source routed here is scaled by.
  float effectiveVolume() const noexcept;

 private:
  friend struct AudioMixerReader;
  AudioMixer* _mixer = nullptr;
  AudioMixerGroup* _parent = nullptr;
  std::string _path;
  float _volume = 1.0f;
};

class AudioMixer : public Object {
 public:
  // Most groups one mixer holds, and deepest nesting: what a file may ask for.
  static constexpr int kMaxGroups = 256;
  static constexpr int kMaxDepth = 16;

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  ~AudioMixer() override;

  // Reads the JSON form. Throws alder::FormatException ("audio mixer '<name>': <reason>").
  static std::unique_ptr<AudioMixer> FromJson(std::string name, std::string_view text);
  // The text asset's bytes as the JSON form, named after the asset.
  static std::unique_ptr<AudioMixer> Load(const TextAsset& asset);

  // Groups whose path holds `subPath` as a run of whole names ("Music", "Master/Music"),
  // master first and then depth first in file order: a group comes before its descendants, so
  // the first match is the shallowest. An empty path matches every group.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
  AudioMixerGroup* masterGroup() const noexcept {
    return _groups.empty() ? nullptr : _groups.front().get();
  }
  int groupCount() const noexcept { return static_cast<int>(_groups.size()); }

 private:
  friend struct AudioMixerReader;
  std::vector<std::unique_ptr<AudioMixerGroup>> _groups;  // depth first, master first
};

}  // namespace alder
