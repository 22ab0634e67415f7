#!/usr/bin/env bash
# Runs a ThreadSanitizer probe under a suppression file and checks what is reported. Arguments: the
# case, the probe program.
#   OursIsReported: with the project's suppressions, the race in our function that the script
#     runtime's threads run (TsanSuppressionProbe.cpp) is reported.
#   ProbeRacesThroughTheRuntime: with a suppression of the runtime's whole library, the same race
#     is hidden, so the probe's stacks do pass through the runtime and the first case means what
#     it says.
#   OursThroughTheDriverIsReported, ProbeRacesThroughTheDriver: the same two for the race in our
#     function that Mesa's driver calls (TsanMesaProbe.cpp).
#   OursOnTheHttpLibrarysThreadsIsReported, ProbeRacesThroughTheHttpLibrary: the same two for the
#     race in our request handler on the HTTP library's pool threads (TsanHttpProbe.cpp).
#   TheHttpLibrarysOwnReportIsSuppressed: the same probe with a quiet handler is reported without
#     any suppression (the library's table of method names, read past its static guard) and not
#     with the project's.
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

# The probe under the suppression file, with the probe's own arguments after it; its status goes
# to $status.
run_probe() {
  local suppressions=$1
  shift
  status=0
  TSAN_OPTIONS="suppressions=$suppressions:halt_on_error=0:exitcode=66" timeout 120 "$probe" "$@" >"$work/output" 2>&1 ||
    status=$?
  grep -q "counted to" "$work/output" || fail "the probe did not finish (status $status)"
}

# The case's probe checked with the project's suppressions, then with its library hidden whole.
expect_reported() {
  run_probe "$root/scripts/tsan-suppressions.txt" "${@:2}"
  grep -q "WARNING: ThreadSanitizer: data race" "$work/output" || fail "no race was reported"
  grep -q "$1" "$work/output" || fail "the report does not name the racing function $1"
  [ "$status" -eq 66 ] || fail "status $status, not the sanitizer's 66"
}

expect_hidden_with_library() {
  echo "race:$1" >"$work/whole-library.txt"
  run_probe "$work/whole-library.txt" "${@:2}"
  if grep -q "WARNING: ThreadSanitizer: data race" "$work/output"; then
    fail "the race was reported although every frame of $1 is suppressed"
  fi
  [ "$status" -eq 0 ] || fail "status $status"
}

# Reported with no suppression at all, and not with the project's.
expect_suppressed_by_the_project() {
  : >"$work/none.txt"
  run_probe "$work/none.txt" "$@"
  grep -q "WARNING: ThreadSanitizer: data race" "$work/output" || fail "no race was reported without suppressions"
  run_probe "$root/scripts/tsan-suppressions.txt" "$@"
  if grep -q "WARNING: ThreadSanitizer" "$work/output"; then
    fail "a report was left with the project's suppressions"
  fi
  [ "$status" -eq 0 ] || fail "status $status"
}

case $case_name in
  OursIsReported) expect_reported CountFromRuntimeThread ;;
  ProbeRacesThroughTheRuntime) expect_hidden_with_library libmonosgen-2.0.so ;;
  OursThroughTheDriverIsReported) expect_reported CountFromDriverCallback ;;
  ProbeRacesThroughTheDriver) expect_hidden_with_library swrast_dri.so ;;
  OursOnTheHttpLibrarysThreadsIsReported) expect_reported CountFromHandler ours ;;
  ProbeRacesThroughTheHttpLibrary) expect_hidden_with_library libcpp-httplib.so ours ;;
  TheHttpLibrarysOwnReportIsSuppressed) expect_suppressed_by_the_project library ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "PASS ($case_name)"
