#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"

ALDER_TYPE(CorvidFramework::Core::LocalizerBase, alder::ActorBehaviour,
           "CorvidFramework.Core.LocalizerBase", abstract());

namespace CorvidFramework::Core {

// Without the module (its Instance logs that it was not created) a localizer stays unregistered.
void LocalizerBase::Awake() {
  if (Localization* module = Localization::Instance()) module->AddLocalizer(this);
  Prepare();
}

void LocalizerBase::Start() { Localize(); }

void LocalizerBase::OnDestroy() {
  if (Localization* module = Localization::Instance()) module->RemoveLocalizer(this);
}

}  // namespace CorvidFramework::Core
