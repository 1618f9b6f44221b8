#pragma once
// Every live renderer, for the camera pass. Internal to engine/render.
#include <span>

namespace alder {

class Renderer;

class RendererList {
 public:
  static void Add(Renderer& renderer);
  static void Remove(Renderer& renderer) noexcept;
  // In the order the renderers were made.
  static std::span<Renderer* const> Live() noexcept;

 private:
  struct Items;
  static Items& items() noexcept;
};

}  // namespace alder
