#!/usr/bin/env bash
# The include graph runs one way (docs/architecture.md): the engine never includes the framework
# or the game; an engine area includes only the areas below it; a framework layer only its own
# and lower layers; and no code outside engine/ names the engine's private alder::detail.
# The shared libraries link with --no-undefined, which catches a wrong-way call; this catches the
# include that would make one, and the header-only uses the linker never sees.
#
#   tools/check-layers.sh [source root]
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

directive='[[:space:]]*#[[:space:]]*include[[:space:]]*"'
# Every quoted include of a source or header under engine/ and framework/:
# "<file>:<line>:<included path>".
includes() {
  grep -rnE --include='*.hpp' --include='*.cpp' --include='*.h' "^$directive" engine framework |
    sed -E "s/^([^:]*:[0-9]+):$directive([^\"]*)\".*/\\1:\\2/"
}

status=0
if ! includes | awk -F: '
  # Framework layers, bottom to top; a folder not listed here has no layer yet.
  function layer(path) {
    if (path ~ /^framework\/Runtime\/(Module|Singleton|Log|Event|Timer|ReferencePool|FSM|Procedure|Common)\//)
      return 1
    if (path ~ /^framework\/Runtime\/Utility\//) return 2
    if (path ~ /^framework\/Runtime\/Extensions\//) return 3
    if (path ~ /^framework\/Runtime\/(AssetManager|Download|HotUpdateManager|ExcelTool)\// ||
        path ~ /^framework\/ConfigData\//) return 4
    if (path ~ /^framework\/Runtime\/(CacheStorage|Network|SDKManager)\//) return 5
    if (path ~ /^framework\/Runtime\/(Storage|SceneObjectPool|Audio|Input|Tween|Localization)\//) return 6
    if (path ~ /^framework\/Launcher\//) return 7
    return 0
  }
  BEGIN {
    split("corvid_core corvid_utility corvid_extensions corvid_content corvid_online corvid_gameplay corvid_launcher", names, " ")
    # Engine areas and the areas each may include besides itself; any other area stands on
    # engine/core alone until it is listed here.
    allowed["web"] = "core"
    allowed["assets"] = "core web"
    allowed["spreadsheet"] = "core"
    allowed["render"] = "core assets"
    allowed["animation"] = "core web assets render"
    allowed["audio"] = "core assets"
    allowed["physics"] = "core assets render"
    allowed["ui"] = "core assets"
    # The desktop host wires the media areas to its window.
    allowed["platforms"] = "core render audio input"
    bad = 0
  }
  function fail(message) { print $1 ":" $2 ": " message > "/dev/stderr"; bad = 1 }
  {
    file = $1; target = $3
    if (file ~ /^engine\//) {
      if (target ~ /^(framework|game)\//) { fail("the engine includes " target); next }
      if (target !~ /^engine\//) next
      split(file, from, "/"); split(target, to, "/")
      if (from[2] == to[2] || to[2] == "core") next
      if (from[2] == "core") { fail("engine/core includes the area above it: " target); next }
      deps = " " (from[2] in allowed ? allowed[from[2]] : "core") " "
      if (index(deps, " " to[2] " ") == 0) fail("engine/" from[2] " includes engine/" to[2] ": " target)
      next
    }
    here = layer(file)
    if (here == 0) { fail("no framework layer holds this folder (framework/CMakeLists.txt)"); next }
    if (target ~ /^game\//) { fail("the framework includes " target); next }
    if (target !~ /^framework\//) next
    there = layer(target)
    # The online services and the gameplay services stand side by side: neither includes the other.
    if ((here == 5 && there == 6) || (here == 6 && there == 5)) {
      fail(names[here] " includes " target " of " names[there] ", a library beside it"); next
    }
    if (there > here) fail(names[here] " includes " target " of " names[there] ", a layer above it")
  }
  END { exit bad }
'; then
  status=1
fi

# The engine's private namespace, named outside the engine (its own tests may look inside).
outside=(framework game tools bench tests/framework tests/tools tests/support)
existing=()
for dir in "${outside[@]}"; do [[ -d $dir ]] && existing+=("$dir"); done
if grep -rnE --include='*.hpp' --include='*.cpp' --include='*.h' '\balder::detail\b' "${existing[@]}" \
  >&2; then
  echo "the lines above name alder::detail outside engine/: use the engine's public API" >&2
  status=1
fi

if ((status == 0)); then echo "layers: every include runs downwards; alder::detail stays in engine/"; fi
exit $status
