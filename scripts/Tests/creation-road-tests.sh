#!/usr/bin/env bash
# Checks scripts/creation-road.sh on a build tree: a clean road passes, and a run whose player
# prints the C library's heap report (a stand-in runner after the real player) fails and is kept.
# Arguments: the case and the build tree.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case_name=$1
build=$2
work=$(mktemp -d -t orvun-creation-road-tests-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL ($case_name): $*"
  cat "$work/output"
  exit 1
}

status=0
case $case_name in
ARoadOfCleanRunsPasses)
  "$root/scripts/creation-road.sh" "$build" 2 2 >"$work/output" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -q "^creation-road: 2 of 2 runs passed, 0 failed$" "$work/output" || fail "no count of two passed runs"
  ;;
ARunWithAHeapReportFailsAndIsKept)
  cat >"$work/report-after" <<'STANDIN'
#!/usr/bin/env bash
"$@"
echo "corrupted double-linked list"
exit 134
STANDIN
  chmod +x "$work/report-after"
  RUNNER=$work/report-after "$root/scripts/creation-road.sh" "$build" 1 1 >"$work/output" 2>&1 || status=$?
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  grep -q "^creation-road: 0 of 1 runs passed, 1 failed$" "$work/output" || fail "no count of the failed run"
  kept=$(sed -n 's/^  \(.*run1\.failed\) (status 134): corrupted double-linked list$/\1/p' "$work/output")
  [ -n "$kept" ] || fail "the failed run is not named with its status and report"
  grep -q "Loading: loading level 2" "$kept/output.txt" || fail "the kept run has no player output"
  rm -rf "$(dirname "$kept")"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac
echo "PASS ($case_name)"
