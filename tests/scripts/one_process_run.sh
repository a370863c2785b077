#!/usr/bin/env bash
# Runs the cases of one test program together in one process, in their own order or shuffled
# with a seed: a case that leaves state another reads passes alone (ctest gives every case a
# process of its own) and fails here. The run works in a scratch copy of the run folder with a
# temporary folder of its own, since cases write fixed names into both.
#   one_process_run.sh PROGRAM RUN_DIR SCRATCH EXCLUDED [SEED]
# EXCLUDED: gtest patterns (Suite.* or Suite.Case) joined by ':', the cases too slow for one
# process. The cases of a suite whose capture a SharedCapture.<Suite> case renders are left out
# too: alone they render the capture themselves. Cases that took a second or more are named at
# the end, for the list. A death test forked from the process fails the run.
set -euo pipefail

usage="usage: one_process_run.sh PROGRAM RUN_DIR SCRATCH EXCLUDED [SEED]"
[ $# -ge 4 ] && [ $# -le 5 ] || { echo "$usage" >&2; exit 2; }
program=$(readlink -f "$1")
run_dir=$(readlink -f "$2")
scratch=$(readlink -m "$3")
excluded=$4
seed=${5:-}

# Suites named by a SharedCapture case: the indented case names under "SharedCapture.".
capture_suites=$("$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / && suite == "SharedCapture." { print $1 }')
for suite in $capture_suites; do
  excluded="$excluded:$suite.*"
done

rm -rf "$scratch"
mkdir -p "$scratch/tmp"
# The cases ctest runs beside this entry make and remove files of their own in the run folder:
# one gone before it was copied is no loss, any other failure to copy is.
if ! cp -a "$run_dir" "$scratch/run" 2> "$scratch/copy-errors.txt"; then
  if grep -v "No such file or directory$" "$scratch/copy-errors.txt" >&2; then
    echo "one_process_run.sh: cannot copy $run_dir" >&2
    exit 1
  fi
fi
cd "$scratch/run"
export TMPDIR="$scratch/tmp" TEST_TMPDIR="$scratch/tmp"

arguments=("--gtest_filter=-$excluded")
if [ -n "$seed" ]; then
  arguments+=(--gtest_shuffle "--gtest_random_seed=$seed")
fi
status=0
"$program" "${arguments[@]}" > "$scratch/output.txt" 2>&1 || status=$?
cat "$scratch/output.txt"
slow=$(awk '/^\[       OK \]/ { ms = $(NF - 1); sub(/^\(/, "", ms); if (ms + 0 >= 1000) print "  " $(NF - 2) " " ms " ms" }' \
  "$scratch/output.txt")
if [ -n "$slow" ]; then
  echo "cases that took a second or more here (list them with the slow cases if they stay so):"
  echo "$slow"
fi
# A death test forked from this process, which runs the GL driver's threads, could wait for good in
# the driver's exit handlers: every death test must have a process of its own.
forked=$(grep -c "Death tests use fork()" "$scratch/output.txt" || true)
if [ "$forked" -ne 0 ]; then
  echo "one_process_run.sh: $forked death test(s) forked from the test process (GoogleTest's warning above)" >&2
  [ "$status" -ne 0 ] || status=1
fi
if [ "$status" -eq 0 ]; then
  rm -rf "$scratch"
fi
exit "$status"
