// Scene and template files (docs/scene-format.md), as the folder scene provider and bundles
// hand them to the scene reader: built into the active scene, then as a template.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/scenefile/scene_files.hpp"
#include "fuzz/support/fuzz_files.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  alder::fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = alder::fuzz::Text(data, size);
  try {
    (void)alder::SceneFiles::LoadTextInto(text, "Fuzz");
  } catch (const alder::Exception&) {
  }
  try {
    (void)alder::SceneFiles::LoadTemplateText(text, "Fuzz");
  } catch (const alder::Exception&) {
  }
  alder::fuzz::ResetEngine();
  return 0;
}
