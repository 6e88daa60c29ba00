#!/usr/bin/env bash
# Builds the door and its benchmarks (Release) and prints every figure: those of the programs
# bench_*.cpp, then 32 whole visits at once, and the same with one node killed holding a lock.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${BUILD_DIR:-build-bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZEY_TESTS=OFF &&
       cmake --build "$build_dir" -j"$(nproc)"; } >"$log" 2>&1 </dev/null; then
  cat "$log" >&2
  exit 1
fi

status=0
for source in bench/bench_*.cpp; do
  name=$(basename "$source" .cpp)
  echo "== $name"
  "$build_dir/$name" </dev/null || { echo "$name failed" >&2; status=1; }
done
for kind in "" --kill-holder; do
  echo "== many_visits ${kind:-(32 nodes)}"
  bench/many_visits.py --binary "$build_dir/dozey" $kind </dev/null || status=1
done
exit $status
