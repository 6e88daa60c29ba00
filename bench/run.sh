#!/usr/bin/env bash
# Builds the door, its benchmarks and their reference programs (Release) and prints every
# figure, each with its reference and target: the programs bench/bench_*.cpp, then 32 whole
# visits at once, and the same with one node killed holding a lock.
#   bench/run.sh            1,000 waiting nodes (about 6 minutes in all)
#   bench/run.sh --heavy    20,000 waiting nodes as well (the pseudo-terminal limit is raised
#                           for the run and put back; needs root and about 4 GiB of memory)
# DOZEY_BENCH_BINARY=<an older dozey> measures that program instead, beside the same
# references (the kill-holder run then preloads into it, so it must be dynamically linked).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${BUILD_DIR:-build-bench}
heavy=0
[[ ${1:-} == --heavy ]] && heavy=1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZEY_TESTS=OFF &&
       cmake --build "$build_dir" -j6; } >"$log" 2>&1 </dev/null; then
  cat "$log" >&2
  exit 1
fi
door=${DOZEY_BENCH_BINARY:-$build_dir/dozey}
# The fault injection of the kill-holder run preloads a library, which takes a dynamic build.
dynamic_door=${DOZEY_BENCH_BINARY:-$build_dir/dozey_dynamic}

start=$SECONDS
status=0
for source in bench/bench_*.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  "$build_dir/$name" </dev/null || { echo "$name failed" >&2; status=1; }
done
if ((heavy)); then
  echo "== bench_waiting_nodes --nodes 20000"
  "$build_dir/bench_waiting_nodes" --nodes 20000 </dev/null || status=1
fi
echo "== many_visits (32 nodes)"
bench/many_visits.py --binary "$door" </dev/null || status=1
echo "== many_visits --kill-holder"
bench/many_visits.py --binary "$dynamic_door" --kill-holder </dev/null || status=1
echo "== all figures in $((SECONDS - start)) s"
exit $status
