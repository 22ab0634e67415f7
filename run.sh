#!/usr/bin/env bash
# Builds everything, the sample content included, and runs the player on the sample bundle.
# Arguments go to the player before the bundle (orvun-player lists its options when run bare);
# without any, the run is headless and ends after 600 frames (ten seconds of its virtual clock).
# There is no game server yet, so none is started.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
bundle=build/default/Content/Bundle
if [ "$#" -eq 0 ]; then
  set -- --frames 600
fi
status=0
build/default/Classes/orvun-player "$@" "$bundle" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run.sh: the player ended with status $status on $bundle (its reason is printed above)."
fi
exit "$status"
