/*
 * Appends clips to a track; the returned reference lasts only until the next AddClip, which may
 * reallocate the vector.
 */
#include "engine/timeline/playable.hpp"

#include <utility>

namespace alder {

TimelineClip& TrackAsset::AddClip(double start, double end, std::shared_ptr<PlayableAsset> asset) {
  TimelineClip clip;
  clip.start = start;
  clip.end = end;
  clip.asset = std::move(asset);
  _clips.push_back(std::move(clip));
  return _clips.back();
}

}  // namespace alder
