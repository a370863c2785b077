#!/usr/bin/env bash
# Shared by run.sh and test.sh, and the way to the tools: installs what is missing (Debian 12)
# and builds into build/.
#   ./setup.sh player [cmake options]  what playing needs; a first build has no tests or tools
#                                      and builds only the demo and the game
#   ./setup.sh tools [cmake options]   the demo, the game and the tools (demo-capture, demo-bench,
#                                      game-scene-bench, model-draw-bench, model-info,
#                                      obj-read-bench), no tests
#   ./setup.sh all [cmake options]     everything: the tools, the tests and their helpers
set -euo pipefail
cd "$(dirname "$0")"
usage="usage: ./setup.sh player|tools|all [cmake options]"

# Building the demo, the game and their data (the generators write every picture, model and
# sound, and the soundtrack with libmp3lame, from code); Mesa's software renderer as a fallback.
PLAYER_PACKAGES=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libpugixml-dev libglm-dev
  libcli11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libmp3lame-dev libfreetype-dev fonts-dejavu-core)
# Playing with no display.
HEADLESS_PACKAGES=(xvfb xauth)
# The tools: demo-capture writes PNGs, python3 runs the plot script.
TOOL_PACKAGES=(libpng-dev python3)
# The tests: GoogleTest, the soundtrack's decoder, independent producers and readers of test
# pictures (ImageMagick, netpbm), xdotool typing into the game's window, python3 for the COLLADA
# test documents.
TEST_PACKAGES=(libmpg123-dev libgtest-dev imagemagick netpbm xdotool)

what="${1:-}"
case "$what" in
  player)
    packages=("${PLAYER_PACKAGES[@]}")
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      packages+=("${HEADLESS_PACKAGES[@]}")
    fi
    first_build=(-DENGINE_TESTS=OFF -DENGINE_TOOLS=OFF)
    targets=(--target demo demo-game) ;;
  tools)
    packages=("${PLAYER_PACKAGES[@]}" "${TOOL_PACKAGES[@]}")
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      packages+=("${HEADLESS_PACKAGES[@]}")
    fi
    first_build=(-DENGINE_TESTS=OFF)
    targets=(--target demo demo-game demo-capture demo-bench game-scene-bench model-draw-bench model-info
      obj-read-bench) ;;
  all)
    packages=("${PLAYER_PACKAGES[@]}" "${HEADLESS_PACKAGES[@]}" "${TOOL_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    first_build=()
    targets=() ;;
  -h | --help) echo "$usage"; sed -n '2,9s/^# \{0,1\}//p' "$0"; exit 0 ;;
  "") echo "setup.sh: name a set: player, tools or all" >&2; echo "$usage" >&2; exit 2 ;;
  *) echo "setup.sh: unknown set '$what'" >&2; echo "$usage" >&2; exit 2 ;;
esac
shift

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

options=("$@")
if [ "$what" = all ]; then
  options=(-DENGINE_TESTS=ON -DENGINE_TOOLS=ON "${options[@]}")
else
  if [ ! -f build/CMakeCache.txt ]; then
    # A build a developer configured keeps its tests and tools.
    options=("${first_build[@]}" "${options[@]}")
  fi
  # A player build gains its tools (and keeps whatever else it had).
  if [ "$what" = tools ]; then
    options=(-DENGINE_TOOLS=ON "${options[@]}")
  fi
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build "${targets[@]}"
