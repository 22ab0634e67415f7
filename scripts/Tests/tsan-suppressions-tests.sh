#!/usr/bin/env bash
# Runs the ThreadSanitizer probe (TsanSuppressionProbe.cpp) under a suppression file and checks
# what is reported. Arguments: the case, the probe program.
#   OursIsReported: with the project's suppressions, the race in our function that the script
#     runtime's threads run is reported.
#   ProbeRacesThroughTheRuntime: with a suppression of the runtime's whole library, the same race
#     is hidden, so the probe's stacks do pass through the runtime and the first case means what
#     it says.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case_name=$1
probe=$2
work=$(mktemp -d -t orvun-tsan-suppressions-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- output:"; cat "$work/output"
  exit 1
}

# The probe under the suppression file; its status goes to $status.
run_probe() {
  status=0
  TSAN_OPTIONS="suppressions=$1:halt_on_error=0:exitcode=66" timeout 120 "$probe" >"$work/output" 2>&1 || status=$?
  grep -q "threads counted to" "$work/output" || fail "the probe did not finish (status $status)"
}

case $case_name in
  OursIsReported)
    run_probe "$root/scripts/tsan-suppressions.txt"
    grep -q "WARNING: ThreadSanitizer: data race" "$work/output" || fail "no race was reported"
    grep -q "CountFromRuntimeThread" "$work/output" || fail "the report does not name the racing function"
    [ "$status" -eq 66 ] || fail "status $status, not the sanitizer's 66"
    ;;
  ProbeRacesThroughTheRuntime)
    echo "race:libmonosgen-2.0.so" >"$work/whole-library.txt"
    run_probe "$work/whole-library.txt"
    if grep -q "WARNING: ThreadSanitizer: data race" "$work/output"; then
      fail "the race was reported although every frame of the runtime's library is suppressed"
    fi
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "PASS ($case_name)"
