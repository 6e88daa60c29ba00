#!/usr/bin/env bash
# The long run of the lock's simulation: many seeds of 8, 16 and 64 nodes taking one lock that
# a dead node left, and of 8 to 64 nodes of a few players each going home (the gate, the
# day's claim, the credits, the stamp), nodes killed at random points and the power cut at
# one, each seed one interleaving that replays. Prints how many seeds ran, how long it took,
# and the first failing seed's trace, if any.
#   bench/lock_simulation.sh [build directory] [seeds per size]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
seeds=${2:-40}
start=$(date +%s.%N)
status=0
DOZEY_SIMULATION_SEEDS=$seeds "$build/dozey_tests" \
    --gtest_filter='LockSimulation.SeededRuns*' >/tmp/lock_simulation.$$ 2>&1 ||
  status=$?
end=$(date +%s.%N)
if ((status == 0)); then
  echo "lock simulation: $seeds seeds of each size, taking the lock and going home, every invariant held"
else
  grep -A40 "Failure" /tmp/lock_simulation.$$ | head -60
fi
printf 'lock simulation: %.1f s\n' "$(echo "$end - $start" | bc)"
rm -f /tmp/lock_simulation.$$
exit "$status"
