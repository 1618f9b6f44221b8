#pragma once
// Loads a bundle from memory and asks it for everything it holds, the way the asset module
// does: every asset by name, every scene's text built into the active scene.
#include <cstdint>
#include <vector>

namespace alder::fuzz {

void LoadEverything(std::vector<std::uint8_t> bytes);

}  // namespace alder::fuzz
