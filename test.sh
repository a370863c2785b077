#!/usr/bin/env bash
# Installs everything (the tools' and the tests' packages too), builds the demo, the game, the
# tools and the tests, and runs every test; GL tests run under Xvfb.
#   ./test.sh          the whole run (to build the tools alone: ./setup.sh tools)
set -euo pipefail
cd "$(dirname "$0")"

usage="usage: ./test.sh"
case "$#:${1:-}" in
  0:) ;;
  1:-h | 1:--help) echo "$usage"; sed -n '2,4s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "test.sh: unknown arguments: $*" >&2; echo "$usage" >&2; exit 2 ;;
esac

tools/checks/check_layers.sh
./setup.sh all -DENGINE_WERROR=ON

export SDL_AUDIODRIVER=dummy
cd build
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure -j "$(nproc)" --timeout 900
