#!/usr/bin/env bash
# Builds the door, its benchmarks and their reference programs (Release) and prints every
# figure, each with its reference and target: the programs bench/bench_*.cpp, a node's
# figures beside static C programs with glibc and with musl (bench/node_figures.py: start-up,
# a whole visit among 50,000 mail files, the counted system calls, Pss at the town square),
# 32 whole visits at once, the same with one node killed holding a lock, and any other
# bench/*.sh or bench/*.py. At the end the figures table of docs/benchmarks.md, with the
# machine's load, ready to paste.
#   bench/run.sh            1,000 waiting nodes, 200 at the town square (about 12 minutes)
#   bench/run.sh --heavy    20,000 waiting nodes as well (the pseudo-terminal limit is raised
#                           for the run and put back; needs root and about 4 GiB of memory)
# DOZEY_BENCH_BINARY=<an older dozey> measures that program instead, beside the same
# references (the kill-holder run then preloads into it, so it must be dynamically linked).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${BUILD_DIR:-build-bench}
heavy=0
[[ ${1:-} == --heavy ]] && heavy=1

# strace counts the system calls, musl-gcc builds the musl floor; as root they are installed
# when missing, otherwise the figures that need them are left out, saying so.
missing=()
command -v strace >/dev/null 2>&1 || missing+=(strace)
command -v musl-gcc >/dev/null 2>&1 || missing+=(musl-tools)
if ((${#missing[@]} > 0)); then
  if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; } \
      </dev/null >/dev/null
  else
    echo "left out for want of ${missing[*]}: sudo apt-get install -y ${missing[*]}" >&2
  fi
fi

log=$(mktemp)
figures=$(mktemp)
trap 'rm -f "$log" "$figures"' EXIT
if ! { cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZEY_TESTS=OFF &&
       cmake --build "$build_dir" -j6; } >"$log" 2>&1 </dev/null; then
  cat "$log" >&2
  exit 1
fi
door=${DOZEY_BENCH_BINARY:-$build_dir/dozey}
# The fault injection of the kill-holder run preloads a library, which takes a dynamic build.
dynamic_door=${DOZEY_BENCH_BINARY:-$build_dir/dozey_dynamic}
musl=()
[[ -x $build_dir/reference_screen_wait_musl ]] && musl=(--musl "$build_dir/reference_screen_wait_musl")

start=$SECONDS
load=$(uptime)
status=0
# Runs one benchmark, its output shown and kept for the table.
bench() {
  echo "== $* (load: $(cut -d" " -f1-3 /proc/loadavg))"
  "$@" </dev/null | tee -a "$figures" || { echo "$1 failed" >&2; status=1; }
}
for source in bench/bench_*.cpp; do
  bench "$build_dir/$(basename "$source" .cpp)"
done
if ((heavy)); then
  bench "$build_dir/bench_waiting_nodes" --nodes 20000
fi
bench bench/node_figures.py --binary "$door" --glibc "$build_dir/reference_screen_wait_glibc" \
  "${musl[@]}"
bench bench/many_visits.py --binary "$door"
bench bench/many_visits.py --binary "$dynamic_door" --kill-holder

# Every other executable bench/*.sh and bench/*.py runs too, with no arguments: it finds the
# door in $DOZEY_BENCH_BINARY and the build in $BUILD_DIR, and prints its figures as rows.
for other in bench/*.sh bench/*.py; do
  case $(basename "$other") in
    run.sh | node_figures.py | many_visits.py) continue ;;
  esac
  [[ -x $other ]] || continue
  DOZEY_BENCH_BINARY=$door BUILD_DIR=$build_dir bench "$other"
done

echo "== all figures in $((SECONDS - start)) s"
echo
echo "- load at the start (uptime): $load"
echo "- load at the end (uptime): $(uptime)"
echo
echo "| Figure | Dozey | Reference | Ratio min / median / max | Target |"
echo "|---|---|---|---|---|"
grep '^| ' "$figures" || true
exit $status
