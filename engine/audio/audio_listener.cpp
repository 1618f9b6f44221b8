/*
 * Keeps one process-wide list of enabled listeners, from which active() answers with the front
 * entry. Enabling appends, while disabling and destruction remove, so when the front listener
 * goes, the one enabled next after it takes over.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {

namespace {
// Enabled listeners, in the order they were enabled.
std::vector<AudioListener*>& Enabled() {
  // Never destroyed, so a listener that goes during static destruction can still take itself off
  // the list.
  static std::vector<AudioListener*>* listeners = new std::vector<AudioListener*>();
  return *listeners;
}
void Forget(AudioListener* listener) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}
}  // namespace

AudioListener::~AudioListener() { Forget(this); }

AudioListener* AudioListener::active() noexcept {
  return Enabled().empty() ? nullptr : Enabled().front();
}

void AudioListener::EngineEnable() {
  auto& list = Enabled();
  // Enabling twice keeps the listener's place and repeats no warning.
  if (std::find(list.begin(), list.end(), this) != list.end()) return;
  list.push_back(this);
  if (list.size() > 1) {
    Debug::LogWarning("AudioListener: " + std::to_string(list.size()) +
                          " listeners are enabled; sounds are heard at '" +
                          list.front()->sceneObject()->name() + "'",
                      this);
  }
}

void AudioListener::EngineDisable() { Forget(this); }

}  // namespace alder

ALDER_TYPE(alder::AudioListener, alder::Behaviour, "Alder.AudioListener");
