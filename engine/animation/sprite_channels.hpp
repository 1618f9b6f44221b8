#pragma once
// How clips reach the sprite renderer of an animated object: its colour and its sprite. The
// animator goes through these functions only: by default they act on the object's
// SpriteRenderer (engine/render); a test may bind a stand-in component. Main thread only; set
// before animators bind their clips.
#include "engine/core/math/color.hpp"

namespace alder {

class Component;
class SceneObject;
class Sprite;

struct SpriteChannels {
  // The object's sprite renderer, or null (its colour and sprite curves then animate nothing).
  Component* (*find)(SceneObject& object) = nullptr;
  Color (*color)(const Component& renderer) = nullptr;
  void (*setColor)(Component& renderer, const Color& color) = nullptr;
  Sprite* (*sprite)(const Component& renderer) = nullptr;
  void (*setSprite)(Component& renderer, Sprite* sprite) = nullptr;
};

// The functions in use: the SpriteRenderer's unless set (and again after a test reset).
const SpriteChannels& CurrentSpriteChannels() noexcept;
void SetSpriteChannels(const SpriteChannels& channels) noexcept;

}  // namespace alder
