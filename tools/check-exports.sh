#!/usr/bin/env bash
# Our shared libraries export our own names only (namespaces alder and CorvidFramework): never
# the third-party code compiled into them (nlohmann, fmt, pugixml, msgpack, the standard
# library's templates, ...), which a program would otherwise bind to whichever library loaded
# first. The version script engine/exported-symbols.map does the hiding; docs/conventions.md
# says why this way.
#
#   tools/check-exports.sh LIBRARY.so...      (NM and CXXFILT name the tools, default nm, c++filt)
set -euo pipefail

nm=${NM:-nm}
cxxfilt=${CXXFILT:-c++filt}
(($# > 0)) || { echo "usage: $0 LIBRARY.so..." >&2; exit 2; }

status=0
for lib in "$@"; do
  # The namespace (or class) a mangled name belongs to at its outermost level, after the special
  # prefixes: typeinfo and vtables, thunks, guard variables, function-local entities.
  offenders=$("$nm" -D --defined-only "$lib" | awk '
    function owner(sym,   s, n) {
      if (sym !~ /^_Z/) return "(unmangled)"
      s = substr(sym, 3)
      while (1) {
        if (match(s, /^(T[ISVTC]|GV|GR|TH|TW|Tc|Z)/)) { s = substr(s, RLENGTH + 1); continue }
        # Call offsets of thunks: Th<offset>_, Tv<offset>_<offset>_, and after Tc h.. or v..
        if (match(s, /^T?hn?[0-9]+_/)) { s = substr(s, RLENGTH + 1); continue }
        if (match(s, /^T?vn?[0-9]+_n?[0-9]+_/)) { s = substr(s, RLENGTH + 1); continue }
        break
      }
      # The type of a typeinfo may be a pointer or reference to, or a const form of, the class.
      if (match(s, /^[PRKVO]+/)) s = substr(s, RLENGTH + 1)
      if (match(s, /^N[rVKRO]*/)) s = substr(s, RLENGTH + 1)
      if (s ~ /^S[tabsiod]/) return "std"
      if (match(s, /^[0-9]+/)) { n = substr(s, 1, RLENGTH) + 0; return substr(s, RLENGTH + 1, n) }
      return "(other)"
    }
    NF >= 3 {
      o = owner($NF)
      if (o != "alder" && o != "CorvidFramework") print o "\t" $NF
    }')
  if [[ -n $offenders ]]; then
    status=1
    echo "$lib exports names that are not ours:" >&2
    cut -f1 <<<"$offenders" | sort | uniq -c | sort -rn | sed 's/^/  /' >&2
    cut -f2 <<<"$offenders" | awk "NR <= 10" | "$cxxfilt" | sed 's/^/    e.g. /' >&2
  fi
done
if ((status == 0)); then echo "exports: $# libraries export only alder and CorvidFramework names"; fi
exit $status
