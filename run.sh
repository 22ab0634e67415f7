#!/usr/bin/env bash
# Builds the player and the sample content and runs the player on the sample bundle. Arguments go
# to the player before the bundle (orvun-player --help lists its options); without any, the run is
# headless, ends after frame 600 (twenty seconds of its virtual clock at the player's 30 frames a
# second) and writes frame 152, the stage's, to build/<preset>/Stage.png, whose path it prints. There is no game server yet, so none is started. A step that fails says which one it was.
set -uo pipefail
cd "$(dirname "$0")"
preset=default
jobs=$(nproc)

# Runs one step; when it fails, says which and ends with its status.
step() {
  local name=$1
  shift
  local status=0
  "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run.sh: $name failed (status $status; its reason is printed above)" >&2
    exit "$status"
  fi
}

step "the set-up (installing the dependencies)" ./scripts/install-deps.sh
step "configuring the build" cmake --preset "$preset" >/dev/null
step "the build" cmake --build --preset "$preset" -j "$jobs" --target orvun-player
step "building the sample content" cmake --build --preset "$preset" -j "$jobs" --target SampleContent

bundle=build/$preset/Content/Bundle
screenshot=
if [ "$#" -eq 0 ]; then
  screenshot=$PWD/build/$preset/Stage.png
  rm -f "$screenshot"
  set -- --frames 600 --screenshot "152:$screenshot"
fi
status=0
"build/$preset/Classes/orvun-player" "$@" "$bundle" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run.sh: the player ended with status $status on $bundle (its reason is printed above)."
elif [ -n "$screenshot" ]; then
  echo "run.sh: the stage's frame is in $screenshot"
fi
exit "$status"
