#!/usr/bin/env bash
# Builds the project. The player program does not exist yet, so there is nothing to run:
# this script says so instead of pretending.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/default/Classes/orvun-player ]; then
  exec build/default/Classes/orvun-player "$@"
fi
echo "run.sh: the build succeeded; the player (orvun-player) is not built yet, so nothing runs."
