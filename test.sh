#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test. The last line is always
# "N passed, N failed" over all test binaries together.
set -uo pipefail
cd "$(dirname "$0")"
preset=${ORVUN_PRESET:-default}
jobs=$(nproc)

seconds() { date +%s; }
t0=$(seconds)
if ! ./scripts/install-deps.sh; then
  echo "test.sh: installing the dependencies failed"
  echo "0 passed, 1 failed"
  exit 1
fi
t1=$(seconds)

if ! cmake --preset "$preset" >/dev/null; then
  echo "test.sh: the configuration failed"
  echo "0 passed, 1 failed"
  exit 1
fi
tc=$(seconds)
if ! cmake --build --preset "$preset" -j "$jobs"; then
  echo "test.sh: the build failed"
  echo "0 passed, 1 failed"
  exit 1
fi
t2=$(seconds)

log=$(mktemp)
# ctest runs a test on every core, so Mesa's rasterizer threads in the player runs only take turns
# with the other tests: drawing in the player's own thread saves a tenth of their CPU time.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
ctest --preset "$preset" -j "$jobs" --timeout 600 2>&1 | tee "$log"
t3=$(seconds)

summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
rm -f "$log"
if [ -n "$summary" ]; then
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
else
  echo "test.sh: ctest found no tests"
  failed=1; total=1
fi
echo "times: install $((t1 - t0)) s, configure $((tc - t1)) s, build $((t2 - tc)) s, tests $((t3 - t2)) s"
echo "$((total - failed)) passed, ${failed} failed"
[ "$failed" -eq 0 ]
