// The math types' own JSON codecs, for their fields (json_field_codec.hpp declares them).
#include "engine/core/reflection/json_codec_math.hpp"

namespace alder {

// Each expansion defines both JsonOwnCodec functions for one type as forwards to JsonCodec<Type>,
// so fields and code calling the codec directly share one format. Write replaces `out` whole,
// while Read hands over the existing object, whose members stay as they are when their keys are
// missing.
#define ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Type)                         \
  void JsonOwnCodec<Type>::Write(const Type& value, nlohmann::json& out, \
                                 const JsonWriteContext& context) {      \
    out = JsonCodec<Type>::ToJson(value, context);                       \
  }                                                                      \
  void JsonOwnCodec<Type>::Read(const nlohmann::json& json, Type& out,   \
                                const JsonReadContext& context) {        \
    JsonCodec<Type>::FromJson(json, out, context);                       \
  }
// Each type listed needs a matching JsonOwnCodec declaration, because a member function cannot be
// defined outside its class without one.
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Vector2)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Vector3)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Vector4)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Quaternion)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Color)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Color32)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Rect)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Bounds)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(Keyframe)
ALDER_DETAIL_DEFINE_OWN_JSON_CODEC(AnimationCurve)
#undef ALDER_DETAIL_DEFINE_OWN_JSON_CODEC

}  // namespace alder
