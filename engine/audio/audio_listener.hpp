#pragma once
// Where sources are heard from: its transform's position, with its right axis as the right
// ear. One listener is meant to be enabled at a time; with several, the first enabled one
// listens (and a warning says so), and with none, sounds are heard from the world origin.
// Main thread only.
#include "engine/core/scene/component.hpp"

namespace alder {

class AudioListener : public Behaviour {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) = default;
  ~AudioListener() override;

  // The listener sources are heard from, or null.
  static AudioListener* active() noexcept;

 protected:
  void EngineEnable() override;
  void EngineDisable() override;
};

}  // namespace alder
