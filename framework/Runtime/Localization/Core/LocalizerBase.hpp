#pragma once
// Base of the localizers: a scene component that keeps its own object in the current language.
// When it wakes it registers with the localization module and chooses its injector (Prepare);
// before its first frame, and whenever the module re-localizes everything (InjectAll), it
// writes the current language's value (Localize); when it is destroyed it unregisters.
//
//   class TextLocalizer : public LocalizerBase {
//     void Prepare() override;    // find the target component, make the injector
//     void Localize() override;   // write the current language's text through it
//   };
//
// The module holds its localizers by engine handle: a localizer destroyed during InjectAll is
// skipped, never called. Main thread only.
#include <memory>

#include "engine/core/scene/actor_behaviour.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

class LocalizerBase : public alder::ActorBehaviour {
 public:
  // Finds the target component and sets the injector.
  virtual void Prepare() = 0;
  // Writes the current language's value through the injector.
  virtual void Localize() = 0;

  // Chosen by Prepare(); none when the object holds no component the localizer can write into.
  // A clone makes its own when it wakes.
  std::unique_ptr<IInjector> injector;

 protected:
  LocalizerBase() = default;
  LocalizerBase(const LocalizerBase& other) : alder::ActorBehaviour(other) {}

  // Registers with the module, then Prepare().
  void Awake() override;
  // Localize() before the first frame.
  void Start() override;
  // Unregisters from the module.
  void OnDestroy() override;
};

}  // namespace CorvidFramework::Core
