/*
 * Holds the state every drawable component shares: membership in the list of live renderers, sort
 * values and the material to draw with. Each constructor adds the object to RendererList and the
 * destructor takes it out, so Live() yields only existing objects. Subclasses fetch DrawMaterial()
 * and SortKey() while building geometry; both read the current fields, so a change shows at the
 * next build.
 */
#include "engine/render/renderer.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer_list.hpp"
#include "engine/render/slot_list.hpp"

namespace alder {

// _slot is private to Renderer; RendererList is its friend, which lets this nested type name the
// member.
struct RendererList::Items {
  detail::SlotList<Renderer, &Renderer::_slot> list;
};
RendererList::Items& RendererList::items() noexcept {
  // Built on first use, so a renderer made during static initialization still finds a ready list.
  static Items items;
  return items;
}
void RendererList::Add(Renderer& renderer) { items().list.Add(renderer); }
void RendererList::Remove(Renderer& renderer) noexcept { items().list.Remove(renderer); }
std::span<Renderer* const> RendererList::Live() noexcept { return items().list.Live(); }

Renderer::Renderer() : _sortingLayerID(SortingLayer::NameToID("Default")) {
  RendererList::Add(*this);
}

Renderer::Renderer(const Renderer& other)
    : Component(other),
      _enabled(other._enabled),
      _sortingLayerID(other._sortingLayerID),
      _sortingOrder(other._sortingOrder),
      _sharedMaterial(other._sharedMaterial) {
  // The clone gets its own Material, so changing one renderer's instance leaves the other alone.
  // _slot is not copied: Add assigns a new one.
  if (other._ownMaterial) _ownMaterial = std::make_unique<Material>(*other._ownMaterial);
  RendererList::Add(*this);
}

Renderer::~Renderer() { RendererList::Remove(*this); }

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void Renderer::set_sortingLayerName(std::string_view name) {
  _sortingLayerID = SortingLayer::NameToID(name);
}

Material* Renderer::sharedMaterial() const {
  return _ownMaterial ? _ownMaterial.get() : _sharedMaterial.get();
}

void Renderer::set_sharedMaterial(Material* material) {
  // The own copy has to go, since sharedMaterial() prefers it. Pointers earlier returned by
  // material() dangle after this.
  _ownMaterial.reset();
  _sharedMaterial = material;
}

Material* Renderer::material() {
  if (!_ownMaterial) {
    Material* shared = _sharedMaterial.get();
    _ownMaterial = shared ? std::make_unique<Material>(*shared) : std::make_unique<Material>();
    // A shared material named "Stone" gives "Stone (Instance)"; with none, the name is "Default
    // (Instance)".
    _ownMaterial->set_name((shared ? shared->name() : std::string("Default")) + " (Instance)");
  }
  return _ownMaterial.get();
}

const Material* Renderer::DrawMaterial() const { return sharedMaterial(); }

DrawSortKey Renderer::SortKey() const {
  return SortKey(transform() ? transform()->position().z : 0.0f);
}

DrawSortKey Renderer::SortKey(float worldZ) const {
  DrawSortKey key;
  key.sortingLayerRank = SortingLayer::GetLayerValueFromID(_sortingLayerID);
  key.sortingOrder = _sortingOrder;
  key.depth = worldZ;
  return key;
}

}  // namespace alder

ALDER_TYPE(alder::Renderer, alder::Component, "Alder.Renderer", abstract(),
           fields(_enabled, _sortingLayerID, _sortingOrder, _sharedMaterial));
