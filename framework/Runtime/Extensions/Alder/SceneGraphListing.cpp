/*
 * Two functions query the engine for transforms, passing false so that inactive objects stay out;
 * the sibling search filters such a listing, while the lookup below a parent asks Find directly.
 */
#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"

#include "framework/Runtime/Utility/UtilAlgorithm.hpp"

namespace CorvidFramework::detail {

std::vector<alder::Transform*> SubtreeListing(const alder::Transform& root) {
  return root.sceneObject()->GetComponentsInChildren<alder::Transform>(false);
}

std::vector<alder::Transform*> AncestorListing(const alder::Transform& start) {
  return start.sceneObject()->GetComponentsInParent<alder::Transform>(false);
}

std::vector<alder::Transform*> Siblings(const alder::Transform& self, bool includeSrc) {
  const alder::Transform* parent = self.parent();
  if (!parent) throw alder::NullReferenceException();
  // The parent's subtree also holds the parent itself and deeper descendants; comparing each
  // candidate's parent pointer leaves the direct children.
  return Util::Algorithm::FindAll(SubtreeListing(*parent), [&](const alder::Transform* candidate) {
    return candidate->parent() == parent && (includeSrc || candidate != &self);
  });
}

// Nothing here leaves self out, so its own name can find it.
alder::Transform* FindBelowParent(const alder::Transform& self, std::string_view name) {
  const alder::Transform* parent = self.parent();
  if (!parent) throw alder::NullReferenceException();
  return parent->Find(name);
}

alder::Transform* FirstNamed(const std::vector<alder::Transform*>& listing, std::string_view name) {
  for (alder::Transform* transform : listing) {
    if (transform->sceneObject()->name() == name) return transform;
  }
  return nullptr;
}

}  // namespace CorvidFramework::detail
