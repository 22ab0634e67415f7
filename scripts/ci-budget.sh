#!/usr/bin/env bash
# CI's budget on a two-core machine: a clean clone of this checkout's last commit, installed, built
# and tested by its ./test.sh on cores 0 and 1 alone (test.sh takes as many jobs as it has cores),
# and each phase's time. "cold" (the default) builds with an empty compiler cache of its own, as a
# fresh machine has (the build fills it, and the tests that build a copy of the tree find it
# there); "warm" with the cache on, shared with builds of other checkouts of the tree.
# Usage: scripts/ci-budget.sh [cold|warm] [FOLDER]
# FOLDER (a new temporary folder by default) keeps the run's log (test.log) and the build's step
# times (ninja_log); the clone and its build are removed at the end.
set -uo pipefail
mode=${1:-cold}
case $mode in
  cold|warm) ;;
  *) echo "usage: scripts/ci-budget.sh [cold|warm] [FOLDER]" >&2; exit 2 ;;
esac
source=$(cd "$(dirname "$0")/.." && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work" || exit 2
clone=$work/clone
cache=
if [ "$mode" = cold ]; then
  cache=$work/ccache
  rm -rf "$cache"
  export CCACHE_DIR=$cache
fi
if ! git clone --quiet "$source" "$clone"; then
  echo "ci-budget: cloning $source into $clone failed" >&2
  exit 2
fi
# Paths inside the clone are hashed relative to it, so the cache of a build elsewhere serves it.
export CCACHE_BASEDIR=$clone
echo "ci-budget: $mode, commit $(git -C "$clone" rev-parse --short HEAD), cores 0,1, log in $work/test.log"
start=$(date +%s)
taskset -c 0,1 "$clone/test.sh" >"$work/test.log" 2>&1
status=$?
total=$(($(date +%s) - start))
cp "$clone/build/default/.ninja_log" "$work/ninja_log" 2>/dev/null
grep -E '^times:|^test.sh:|^[0-9]+ passed, [0-9]+ failed$' "$work/test.log"
grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Not Run|Subprocess aborted)\)' "$work/test.log"
echo "ci-budget: $mode, all phases $total s ($((total / 60)) min)"
rm -rf "$clone" ${cache:+"$cache"}
exit $status
