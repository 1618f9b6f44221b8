#pragma once
// What a localizer writes into the component it keeps in the current language. The localizer
// hands its injector the current language's value: a text (text localizers), an index into the
// injector's arrays (image localizers) or a clip (audio localizers). A value of another kind is
// taken as "none": text injectors show the empty text, the audio injector sets no clip, image
// injectors change nothing.
//
//   injector->Inject(LocalizedData(std::string_view("Start Game")), this);
//
// An injector is a plain object made by its localizer's Prepare() and owned by it; it holds its
// target weakly, so a target destroyed since then is left alone. Main thread only.
#include <string_view>
#include <variant>

namespace alder {
class AudioClip;
}

namespace CorvidFramework::Core {

class LocalizerBase;

// Nothing, a text (valid for the call only), an index into the injector's arrays, or a clip
// (possibly none).
using LocalizedData = std::variant<std::monostate, std::string_view, int, alder::AudioClip*>;

class IInjector {
 public:
  virtual ~IInjector() = default;
  // `localizer` is the localizer the value comes from (none is allowed).
  virtual void Inject(const LocalizedData& localizedData, LocalizerBase* localizer) = 0;
};

}  // namespace CorvidFramework::Core
