#!/usr/bin/env bash
# Plays the game's road to the character creation scene again and again against a game server of
# its own on loopback: the start-up alert answered, a fresh guest's login by the guest button, and
# the creation scene's load, each run in a home of its own. A heap fault that shows once in a
# hundred runs is found this way.
#
#   scripts/creation-road.sh [BUILD_DIR] [RUNS] [JOBS]
#
# BUILD_DIR defaults to build/asan (the asan preset, whose reports end a run as failed); RUNS to
# 200; JOBS to 4. With RUNNER set, each player runs under it; on the default build
#   RUNNER="valgrind -q --error-exitcode=99 --smc-check=all-non-file
#           --suppressions=scripts/valgrind-suppressions.txt" scripts/creation-road.sh build/default 3 3
# (the JIT writes code, hence the self-modifying-code check). A run fails when the player ends with
# another status than 0, prints a sanitizer's, valgrind's or the C library's heap report, or never
# loads the creation scene; the failed runs' folders are kept and named. Prints the counts; exits 1
# when any run failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/asan}" && pwd) || exit 2
runs=${2:-200}
jobs=${3:-4}
runner=${RUNNER:-}
player=$build/Classes/orvun-player
server=$build/Server/orvun-server
bundle=$build/Content/GameBundle
for needed in "$player" "$server" "$bundle/Data/mainData"; do
  [ -e "$needed" ] || { echo "creation-road: $needed is missing: build the game's bundle, orvun-player and orvun-server"; exit 2; }
done
work=$(mktemp -d -t orvun-creation-road-XXXXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  # The failed runs stay for reading, beside the server's log.
  compgen -G "$work/run*.failed" >/dev/null || rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/server"
"$server" --listen 127.0.0.1:0 --data "$work/server" --content "$root/Content/Game" \
  >"$work/server/out.txt" 2>"$work/server/log.txt" &
server_pid=$!
address=
for _ in $(seq 100); do
  address=$(sed -n 's/^orvun-server: listening on //p' "$work/server/out.txt")
  [ -n "$address" ] && break
  sleep 0.1
done
[ -n "$address" ] || { echo "creation-road: the game server did not start:"; cat "$work/server/log.txt"; exit 2; }

# The start-up alert, the guest button (369, 275), and the end once the creation scene is in.
cat >"$work/road.jsonl" <<'EOF'
{"frame": 150, "alert": {"button": 0}}
{"frame": 400, "touch": {"phase": "began", "finger": 1, "x": 369, "y": 275}}
{"frame": 402, "touch": {"phase": "ended", "finger": 1, "x": 369, "y": 275}}
{"frame": 700, "quit": true}
EOF

# The sanitizer's reports and glibc's own heap checks (leaks are not looked for: the runtime keeps
# what it loaded until exit).
heap_report='ERROR: AddressSanitizer|runtime error:|corrupted (double-linked list|size vs\. prev_size|top size|unsorted chunks)|double free|(free|malloc|realloc)\(\): |Invalid (read|write|free)|uninitialised value'

# One run; its verdict is the folder's name.
run_road() {
  local folder=$work/run$1
  mkdir -p "$folder"
  # shellcheck disable=SC2086 # the runner is a command with its options
  ORVUN_GAME_SERVER_URL=$address ASAN_OPTIONS=detect_leaks=0 timeout 3600 $runner \
    "$player" --home "$folder/home" --frames 800 --scenario "$work/road.jsonl" "$bundle" >"$folder/output.txt" 2>&1
  local status=$?
  if [ "$status" -ne 0 ] || grep -Eq "$heap_report" "$folder/output.txt" ||
    ! grep -q "Loading: loading level 2" "$folder/output.txt"; then
    echo "$status" >"$folder/status"
    mv "$folder" "$folder.failed"
  else
    rm -rf "$folder"
    : >"$folder.passed"
  fi
}
export -f run_road
export work address runner player bundle heap_report

seq "$runs" | xargs -P "$jobs" -I{} bash -c 'run_road {}'

passed=$(find "$work" -maxdepth 1 -name 'run*.passed' | wc -l)
failed=$(find "$work" -maxdepth 1 -name 'run*.failed' | wc -l)
rm -f "$work"/run*.passed
echo "creation-road: $passed of $runs runs passed, $failed failed"
if [ "$failed" -ne 0 ]; then
  for folder in "$work"/run*.failed; do
    echo "  $folder (status $(cat "$folder/status")): $(grep -Em1 "$heap_report" "$folder/output.txt")"
  done
  exit 1
fi
