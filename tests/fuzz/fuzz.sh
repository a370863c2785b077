#!/usr/bin/env bash
# Fuzzes one reader with libFuzzer:
#   tests/fuzz/fuzz.sh NAME [SECONDS] [BUILD_DIR]
# NAME is a target of tests/fuzz (obj_mtl, tga_read, ...), SECONDS the run's length (180 by
# default), BUILD_DIR a build configured with clang and -DENGINE_FUZZ=ON (build-fuzz/ by
# default; the script configures and builds it when it is missing). The target's flags in
# tests/fuzz/NAME.options, one a line, come first; new inputs go to BUILD_DIR/fuzz-corpus/NAME,
# beside the seeds, which stay as they are.
set -euo pipefail
cd "$(dirname "$0")/../.."
name=${1:?usage: tests/fuzz/fuzz.sh NAME [SECONDS] [BUILD_DIR]}
seconds=${2:-180}
build=${3:-build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENGINE_TESTS=ON \
    -DENGINE_FUZZ=ON
fi
cmake --build "$build" --target "${name}_fuzzer"
options=()
if [ -f "tests/fuzz/$name.options" ]; then
  mapfile -t options < <(grep -v -e '^#' -e '^[[:space:]]*$' "tests/fuzz/$name.options")
fi
seeds=$(cat "$build/tests/fuzz/${name}_fuzzer.seeds")
mkdir -p "$build/fuzz-corpus/$name"
exec "$build/tests/fuzz/${name}_fuzzer" "${options[@]}" -max_total_time="$seconds" "$build/fuzz-corpus/$name" "$seeds"
