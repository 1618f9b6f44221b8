#pragma once
// Util::Alder: the framework's engine utilities, stateless functions over the engine's scenes,
// objects, debug drawing and vectors, and its routine and task calls:
//
//   Util::Alder::StartCoroutine(LoadTable());                 // a frame routine
//   Util::Alder::DelayCoroutine(2.0f, [] { ... });
//   const auto id = Util::Alder::AddDelayTask(0.5f, [] { ... });
//   Util::Alder::RemoveDelayTask(id);
//   Util::Alder::DrawCircleXY(enemy->transform()->position(), 2.0f, 32, alder::Color::red());
//   const float turn = Util::Alder::VectorAngle(facing, toTarget);   // degrees, clockwise < 0
//
// The routine and task calls all run on the one shared CoroutineHelper. The helper is attached
// to the module center's host object on first use, and again after it has been destroyed, so
// ModuleCenter::Initialize must have run. Without a host the module center logs its error and
// the call does nothing: routine calls give an empty handle, task calls the id -1.
// StopAllCoroutines stops every routine of the framework (downloads, size queries and table
// loads included), whoever started it.
//
// The other functions log nothing and catch nothing; a null argument they must use throws
// alder::NullReferenceException. Angles are degrees. The random points draw from
// Util::Algorithm's shared generator, so Util::Algorithm::SetRandomSeed repeats them. Main
// thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/camera.hpp"
#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"
#include "framework/Runtime/Utility/OwnedSprite.hpp"
#include "framework/Runtime/Utility/UtilAlgorithmList.hpp"

namespace CorvidFramework::Util {

class Alder {
 public:
  Alder() = delete;

  using Action = ::CorvidFramework::CoroutineHelper::Action;
  using Predicate = ::CorvidFramework::CoroutineHelper::Predicate;
  using RoutineCallback = ::CorvidFramework::CoroutineHelper::RoutineCallback;

  // The shared helper; null (after the module center's error) while no host is bound.
  static ::CorvidFramework::CoroutineHelper* CoroutineHelper();

  static alder::Coroutine StartCoroutine(alder::Routine routine);
  static alder::Coroutine StartCoroutine(Action handler);
  static alder::Coroutine StartCoroutine(Action handler, Action callback);
  static alder::Coroutine StartCoroutine(alder::Coroutine routine, Action callBack);
  static void AddCoroutine(alder::Routine routine, RoutineCallback callback);
  static alder::Coroutine DelayCoroutine(float delay, Action callBack);
  static alder::Coroutine PredicateCoroutine(Predicate handler, Action callBack);
  static alder::Coroutine PredicateNestCoroutine(Predicate predicateHandler, Action nestHandler);
  static void StopCoroutine(const alder::Coroutine& routine);
  static void StopAllCoroutines();

  static std::int64_t AddDelayTask(float delay, Action action);
  static void RemoveDelayTask(std::int64_t taskId);
  static void StopAllDelayTask();
  static std::int64_t AddConditionTask(Predicate condition, Action action,
                                       float timeout = 2147483648.0f);
  static void RemoveConditionTask(std::int64_t taskId);
  static void StopAllConditionTask();
  static std::int64_t AddCoroutineActionTask(Action action);
  static void RemoveCoroutineActionTask(std::int64_t taskId);
  static void StopAllCoroutineActionTask();

  // Main-thread hand-off through AlderThreadSync (UtilAlderThread.cpp): any thread, once
  // AlderThreadSync::Instance() has been made on the main thread. Post queues the action for
  // the next frame; Send returns once it has run. The action receives an empty std::any.
  static void PostToAlderThread(alder::Action<std::any> postCallback);
  static void SendToAlderThread(alder::Action<std::any> postCallback);

  // Application and scenes (UtilAlderScene.cpp).
  using SceneObjectCondition = std::function<bool(alder::SceneObject*)>;
  // Asks the engine to quit the application.
  static void Quit();
  // The first root object of the named scene, in root order, for which the condition holds;
  // objects below the roots are not searched. Null when none does (or no scene has the name).
  static alder::SceneObject* FindSceneSceneObject(std::string_view sceneName,
                                                  const SceneObjectCondition& condition);
  static bool IsSceneLoaded(std::string_view sceneName);
  // True when the text holds a backslash or a slash.
  static bool IsPath(std::string_view path);

  // Objects.
  // The engine's deferred destroy, after `delay` seconds.
  static void DestroyObject(alder::Object* obj, float delay = 0);
  static void DestroyObjectImmediate(alder::Object* obj);
  // The deferred destroy (no delay) of each element, in sequence order.
  template <class Sequence>
  static void DestroyObjects(const Sequence& objs) {
    for (const auto& obj : objs) DestroyObject(Pointer(obj));
  }
  // Sorts the components by key (Util::Algorithm::SortByAscend), then gives each component's
  // transform its position in the sorted list as sibling index, from index 0 up.
  template <class List, class KeyOf>
  requires detail::IndexedList<List&> && detail::KeyHandler<KeyOf, detail::ListElement<List&>>
  static void SortCompsByAscending(List& comps, KeyOf&& handler) {
    detail::AlgorithmList::SortByAscend(comps, handler);
    SetSiblingIndices(comps);
  }
  // The same, descending (Util::Algorithm::SortByDescend).
  template <class List, class KeyOf>
  requires detail::IndexedList<List&> && detail::KeyHandler<KeyOf, detail::ListElement<List&>>
  static void SortCompsByDescending(List& comps, KeyOf&& handler) {
    detail::AlgorithmList::SortByDescend(comps, handler);
    SetSiblingIndices(comps);
  }

  // Textures and sprites (UtilAlderTexture.cpp). New textures are RGBA32, applied, owned by the
  // caller; a null texture throws alder::NullReferenceException and a result size outside
  // 1..alder::Texture::kMaxSize alder::ArgumentException.
  // A texture of that size into which the image bytes are decoded (it takes the image's size);
  // null when the bytes do not decode.
  static std::unique_ptr<alder::Texture2D> BytesToTexture2D(std::span<const std::uint8_t> bytes,
                                                            int width, int height);
  // Bilinear, to ceil(width x scaleFactor) by ceil(height x scaleFactor).
  static std::unique_ptr<alder::Texture2D> ScaleTextureBilinear(
      const alder::Texture2D* originalTexture, float scaleFactor);
  // Bilinear, to ceil(size.x) by ceil(size.y).
  static std::unique_ptr<alder::Texture2D> SizeTextureBilinear(
      const alder::Texture2D* originalTexture, const alder::Vector2& size);
  // Nearest sample, turned counter-clockwise by `eulerAngles` degrees about the centre; the same
  // size, transparent black where the source falls outside.
  static std::unique_ptr<alder::Texture2D> RotateTexture(const alder::Texture2D* texture,
                                                         float eulerAngles);

  // Cameras (UtilAlderScreenshot.cpp): the camera drawn once into a temporary render texture of
  // its pixel size, read back into a new texture without mipmaps. The camera's own target and
  // the active render texture are put back, also when the render throws, and the temporary is
  // released once read. A null camera throws alder::NullReferenceException.
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTexture(
      alder::Camera* camera, alder::TextureFormat textureFormat);
  // In 16-bit RGB (5, 6 and 5 bits: RGB565).
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTextureRGB(alder::Camera* camera);
  // In 32-bit RGBA.
  static std::unique_ptr<alder::Texture2D> CameraScreenshotAsTextureRGBA(alder::Camera* camera);
  // A sprite over the whole screenshot, pivot at the lower-left corner (0, 0), 100 pixels per
  // unit, handed over with its texture.
  static OwnedSprite CameraScreenshotAsSprite(alder::Camera* camera,
                                              alder::TextureFormat textureFormat);
  static OwnedSprite CameraScreenshotAsSpriteRGB(alder::Camera* camera);
  static OwnedSprite CameraScreenshotAsSpriteRGBA(alder::Camera* camera);

  // Debug drawing (UtilAlderDebug.cpp).
  // `segments` debug lines (Debug::DrawLine, this frame) around the regular polygon of `radius`
  // about `position` in the named plane, from angle 0 counter-clockwise; the third coordinate is
  // the position's. Nothing for a radius of 0 or less or fewer than one segment.
  static void DrawCircleXY(const alder::Vector3& position, float radius, int segments,
                           const alder::Color& color);
  static void DrawCircleXZ(const alder::Vector3& position, float radius, int segments,
                           const alder::Color& color);
  static void DrawCircleYZ(const alder::Vector3& position, float radius, int segments,
                           const alder::Color& color);
  // Gizmo lines (Gizmos::DrawLine, in the current gizmo colour) through `ellipseSegment` points
  // at angles i / n x 360 degrees, (xScale sin t, yScale cos t) about `center` in the named
  // plane, each joined to the next and the last to the first. A negative scale counts as 0;
  // nothing for fewer than one segment.
  static void DrawEllipseXY(const alder::Vector3& center, float xScale, float yScale,
                            int ellipseSegment);
  static void DrawEllipseXZ(const alder::Vector3& center, float xScale, float yScale,
                            int ellipseSegment);
  static void DrawEllipseYZ(const alder::Vector3& center, float xScale, float yScale,
                            int ellipseSegment);
  // Does nothing: kept so that callers written against it build. `anchor` is a text anchor's
  // number (upper left 0 to lower right 8).
  static void DrawString(std::string_view text, const alder::Vector3& worldPosition,
                         const alder::Color& textColor, int anchor, int textSize = 15);

  // Geometry and random points (UtilAlderGeometry.cpp).
  // Strictly inside: a point on the ellipse is outside.
  static bool IsPointContainedInEllipseXY(const alder::Vector3& point, const alder::Vector3& center,
                                          float radiusX, float radiusY);
  static bool IsPointContainedInEllipseXZ(const alder::Vector3& point, const alder::Vector3& center,
                                          float radiusX, float radiusY);
  // y over radiusX, z over radiusY.
  static bool IsPointContainedInEllipseYZ(const alder::Vector3& point, const alder::Vector3& center,
                                          float radiusX, float radiusY);
  // Uniform over the disc (the ball) of `radius` around the centre; a radius of 0 or less gives
  // the centre.
  static alder::Vector2 GetRandomPointInCircle(const alder::Vector2& center, float radius);
  static alder::Vector3 GetRandomPointInSphere(const alder::Vector3& center, float radius);
  // At a distance r drawn uniformly from [max(miniRadius, 0), max(maxRadius, that)], in a
  // uniformly drawn direction: the point lies between the two radii.
  static alder::Vector2 GetRandomPointInCircle(const alder::Vector2& center, float miniRadius,
                                               float maxRadius);
  static alder::Vector3 GetRandomPointInSphere(const alder::Vector3& center, float miniRadius,
                                               float maxRadius);
  // The unit vector at `angle` degrees from the x axis (zero if it has no length).
  static alder::Vector2 AngleToVector2D(float angle);
  // The angle from lhs to rhs in degrees, negative when rhs lies counter-clockwise of lhs; 0
  // when either has no length.
  static float VectorAngle(const alder::Vector2& lhs, const alder::Vector2& rhs);
  // Equal within a millionth of the larger magnitude (and eight float epsilons near 0).
  static bool Approximately(float sourceValue, float targetValue);
  // Per component: min when below it, else max when above it, else the value (so a minimum
  // above the maximum gives the minimum below it and the maximum for everything else).
  static alder::Vector3 Clamp(const alder::Vector3& value, const alder::Vector3& min,
                              const alder::Vector3& max);
  static alder::Vector2 Clamp(const alder::Vector2& value, const alder::Vector2& min,
                              const alder::Vector2& max);
  static alder::Vector3 Clamp(const alder::Vector3& value, float minX, float minY, float minZ,
                              float maxX, float maxY, float maxZ);
  static alder::Vector2 Clamp(const alder::Vector2& value, float minX, float minY, float maxX,
                              float maxY);
  // Each component rounded in double precision to `decimals` places, halves to the even
  // neighbour. Decimals outside 0..15 throw alder::ArgumentOutOfRangeException "Rounding digits
  // must be between 0 and 15, inclusive.".
  static alder::Vector3 Round(const alder::Vector3& value, int decimals);
  static alder::Vector2 Round(const alder::Vector2& value, int decimals);

 private:
  // Elements are raw pointers or handles; a destroyed handle gives null.
  template <class T>
  static T* Pointer(T* obj) {
    return obj;
  }
  template <class T>
  static T* Pointer(const alder::Ref<T>& handle) {
    return handle.get();
  }
  template <class List>
  static void SetSiblingIndices(List& comps) {
    int index = 0;
    for (const auto& comp : comps) {
      alder::Component* component = Pointer(comp);
      if (!component) throw alder::NullReferenceException();
      component->transform()->SetSiblingIndex(index++);
    }
  }
};

}  // namespace CorvidFramework::Util
