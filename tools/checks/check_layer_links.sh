#!/usr/bin/env bash
# Fails when a built object of a lower engine folder uses a symbol that only a higher folder
# defines: the link must keep the layers that check_layers.sh checks for #include lines
#   platform <- core <- gfx <- render <- scenes / game <- app
# (an extern line in a lower header compiles without a higher include, and links only with the
# higher layer beside it).
#
# Usage: check_layer_links.sh DIR [LIST]
# DIR holds the objects in folders named after the layers (CMake's CMakeFiles/engine.dir).
# LIST, a file of object paths one a line (absolute or relative to DIR), limits the pass to
# those: the objects the library is built from now, not what a deleted source left behind.
# A symbol that some object of the same or a lower layer defines (an inline function every user
# emits) is not upward; one that no object defines comes from outside the engine.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: check_layer_links.sh DIR [LIST]" >&2
  exit 2
fi
list=${2:+$(realpath -- "$2")}
cd "$1"
root=$(pwd -P)
layers='^(platform|core|gfx|render|scenes|game|app)/'

objects=()
if [ -n "$list" ]; then
  # Listed paths, absolute or relative to DIR, as paths inside DIR.
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    path=$(realpath -m --relative-to=. -- "$path")
    [[ $path =~ $layers ]] || continue
    if [ ! -f "$path" ]; then
      echo "check_layer_links.sh: $path is listed but not built" >&2
      exit 2
    fi
    objects+=("$path")
  done <"$list"
else
  while IFS= read -r path; do
    objects+=("${path#./}")
  done < <(find platform core gfx render scenes game app -name '*.o' 2>/dev/null | sort)
fi
if [ ${#objects[@]} -eq 0 ]; then
  echo "check_layer_links.sh: no objects of the layer folders in $root" >&2
  exit 2
fi

status=0
# nm -P -A: "object: symbol type [value size]", one line a symbol; -g keeps the linkable ones.
{
  nm -P -A -g --defined-only "${objects[@]}" | sed 's/^/D /'
  nm -P -A -u "${objects[@]}" | sed 's/^/U /'
} | awk '
  function rank(d) {
    if (d == "platform") return 0; if (d == "core") return 1; if (d == "gfx") return 2
    if (d == "render") return 3; if (d == "scenes" || d == "game") return 4
    return 5
  }
  {
    kind = $1; line = substr($0, 3)
    object = substr(line, 1, index(line, ": ") - 1)
    split(substr(line, length(object) + 3), field, " ")
    symbol = field[1]; layer = object; sub(/\/.*/, "", layer)
    if (kind == "D") {
      # The lowest layer that defines the symbol, and one object of it to name.
      if (!(symbol in low) || rank(layer) < rank(low[symbol])) { low[symbol] = layer; home[symbol] = object }
    } else {
      uses[++n] = object; used[n] = symbol
    }
  }
  END {
    for (i = 1; i <= n; i++) {
      s = used[i]; from = uses[i]; layer = from; sub(/\/.*/, "", layer)
      if (!(s in low) || rank(low[s]) <= rank(layer)) continue
      printf "%s: %s/ uses %s, defined in %s/ (%s)\n", from, layer, s, low[s], home[s]
      if (!((from, home[s]) in pair)) { pair[from, home[s]] = 1; pairs++ }
      refs++
    }
    if (refs) {
      printf "layering check failed: %d upward symbol uses from %d pairs of objects\n", refs, pairs
      exit 1
    }
  }' | c++filt >&2 || status=1
if [ "$status" -eq 0 ]; then
  echo "link layering check passed: ${#objects[@]} objects, none uses a symbol of a higher layer"
fi
exit "$status"
