#!/usr/bin/env bash
# Builds the player and the sample content and runs the player on the sample bundle. Arguments go
# to the player before the bundle (orvun-player --help lists its options); without any, the run is
# headless, plays the sample's scenario (Content/Sample/Scenarios/Sample.jsonl), ends after frame
# 600 (twenty seconds of its virtual clock at the player's 30 frames a second) and writes frame 152,
# the stage's, to build/<preset>/Stage.png and frame 60, the menu's, to build/<preset>/Menu.png,
# whose paths it prints; the player runs in build/<preset>, where the scenario writes the stage
# figure's pictures (Figure150.png, Figure205.png, Figure240.png, Figure300.png). It
# starts no game server. It starts a static file server over the sample's web archives
# (build/<preset>/Content/Bundle/Web) on 127.0.0.1 at a port the system picks, prints its address,
# passes it to the player in ORVUN_SAMPLE_BUNDLE_URL (the menu downloads the props bundle from it)
# and stops it by its process id when the player ends. A step that fails says which one it was.
#
# ./run.sh --game builds the game server and the game's bundle (build/<preset>/Content/GameBundle,
# from Content/Game/Game.json), starts the server on loopback, at a port the system picks, over a
# fresh SQLite file in build/<preset>/server-data/, prints its address, passes it to the player in
# ORVUN_GAME_SERVER_URL and plays the game's bundle headless in a fresh home with the game's
# scenario (Content/Game/Scenarios/Game.jsonl) and the seed 4: a new guest creates a character,
# the lobby's menu opens the quick match, nobody else waits, so the match goes to robots on the
# song the seed draws, the scenario's touches dance it, the results board shows the stored score
# and its close button leads back to the lobby, and the scenario ends the run. Then, against the same server, the
# social road's five runs (their scenarios are Content/Game/Scenarios/Social*.jsonl): guest "Milo",
# in a second home, makes his character, finds "Zora" (the road's guest) by name and asks her as a
# friend; Zora, in the road's home, accepts and writes him a line and a 2-s voice message (the
# scenario's microphone reads a 440 Hz tone sox writes into the run's folder); Milo reads both and
# plays the voice (his run's sound is a WAV file); Milo buys the cap in the shop and wears it,
# sets a signature and a head icon, opens the ranking and turns the lobby's music off in the
# options; a last run of Milo shows his profile, the ranking and the options again. It stops the
# server by its process id and prints the paths of what the runs left in build/<preset>/run-game/:
# the lobby's, the stage's and the results board's pictures and the road's sound, then the friend
# lists, the chat, the cart, the lobby's dancer in the cap, the profile, the ranking, the options
# and Milo's WAV.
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

if [ "${1:-}" = "--game" ]; then
  if [ "$#" -ne 1 ]; then
    echo "run.sh: --game takes nothing after it" >&2
    exit 2
  fi
  step "building the game server" cmake --build --preset "$preset" -j "$jobs" --target orvun-server
  step "building the player" cmake --build --preset "$preset" -j "$jobs" --target orvun-player
  step "building the game's bundle" cmake --build --preset "$preset" -j "$jobs" --target GameContent
  # Every run starts from nothing: a fresh store, a fresh home (so a new guest), no old pictures.
  data=build/$preset/server-data
  out=$PWD/build/$preset/run-game
  rm -rf "$data" "$out"
  mkdir -p "$data" "$out"
  log=$data/server.log
  # The headless player's clock runs as fast as it draws: its rounds may end sooner in real time
  # than their songs last, so the server is told to pay them anyway.
  "build/$preset/Server/orvun-server" --listen 127.0.0.1:0 --data "$data" --content Content/Game --round-margin 600 \
    >"$data/server.out" 2>"$log" &
  server=$!
  stop_server() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
  trap 'stop_server; exit 130' INT
  trap 'stop_server; exit 143' TERM
  address=
  for _ in $(seq 100); do
    address=$(sed -n 's/^orvun-server: listening on //p' "$data/server.out")
    [ -n "$address" ] || ! kill -0 "$server" 2>/dev/null && break
    sleep 0.1
  done
  if [ -z "$address" ]; then
    stop_server
    echo "run.sh: the game server did not start; its log:" >&2
    cat "$log" >&2
    exit 1
  fi
  echo "run.sh: the game server is on $address (ORVUN_GAME_SERVER_URL; its log is $log)."
  # The scenario names the screenshots (the player writes them into its working folder) and ends
  # the run. The seed makes the quick match draw the song the scenario's touches are timed to.
  player=$PWD/build/$preset/Classes/orvun-player
  bundle=$PWD/build/$preset/Content/GameBundle
  scenarios=$PWD/Content/Game/Scenarios
  # One run of the player in the run's folder, in a home of the folder, on a scenario of the game.
  play() {
    local home=$1 played=$2
    shift 2
    local status=0
    (cd "$out" && ORVUN_GAME_SERVER_URL=$address "$player" --home "$out/$home" --seed 4 \
      --scenario "$scenarios/$played" "$@" "$bundle") || status=$?
    if [ "$status" -ne 0 ]; then
      stop_server
      echo "run.sh: the player ended with status $status on the game's bundle with $played (its reason is printed above)."
      exit "$status"
    fi
  }
  play home Game.jsonl --audio-out "$out/game.wav"
  if ! sox -q -D -n -r 8000 -c 1 -b 16 "$out/tone.wav" synth 2 sine 440 vol 0.5; then
    stop_server
    echo "run.sh: sox could not write the microphone's tone into $out/tone.wav" >&2
    exit 1
  fi
  play milo SocialMiloAsks.jsonl
  play home SocialZoraAnswers.jsonl
  play milo SocialMiloListens.jsonl --audio-out "$out/milo.wav"
  play milo SocialMiloSets.jsonl
  play milo SocialMiloShows.jsonl
  stop_server
  status=0
  for kept in "lobby.png:the lobby's picture" "stage.png:the stage's picture in the middle of the song" \
      "results.png:the results board's picture" "game.wav:the road's sound" \
      "zora-friends.png:Zora's friend list with Milo" "friends.png:Milo's friend list with Zora" \
      "chat.png:Milo's chat with Zora's line and voice" "cart.png:the shop's cart with the cap" \
      "lobby-cap.png:the lobby's dancer in the cap" "profile.png:Milo's profile" "ranking.png:the ranking" \
      "options.png:the options with the music off" "milo.wav:Milo's sound, with Zora's voice"; do
    file=$out/${kept%%:*}
    if [ -f "$file" ]; then
      echo "run.sh: ${kept#*:} is in $file"
    else
      echo "run.sh: the run left no $file" >&2
      status=1
    fi
  done
  exit "$status"
fi
step "the build" cmake --build --preset "$preset" -j "$jobs" --target orvun-player
step "building the sample content" cmake --build --preset "$preset" -j "$jobs" --target SampleContent
step "building the static file server" cmake --build --preset "$preset" -j "$jobs" --target orvun-static-server

bundle=$PWD/build/$preset/Content/Bundle
player=$PWD/build/$preset/Classes/orvun-player
screenshot=
menu=
runs_in=.
if [ "$#" -eq 0 ]; then
  screenshot=$PWD/build/$preset/Stage.png
  menu=$PWD/build/$preset/Menu.png
  runs_in=build/$preset
  rm -f "$screenshot" "$menu" "$runs_in"/Figure*.png
  set -- --frames 600 --screenshot "152:$screenshot" --screenshot "60:$menu" \
    --scenario "$PWD/Content/Sample/Scenarios/Sample.jsonl"
fi
web=build/$preset/Content/Bundle/Web
served=$(mktemp)
"build/$preset/Testing/orvun-static-server" "$web" >"$served" &
files=$!
stop_files() { kill "$files" 2>/dev/null; wait "$files" 2>/dev/null; rm -f "$served"; }
trap 'stop_files; exit 130' INT
trap 'stop_files; exit 143' TERM
address=
for _ in $(seq 100); do
  address=$(sed -n 's/^orvun-static-server: serving .* at //p' "$served")
  [ -n "$address" ] || ! kill -0 "$files" 2>/dev/null && break
  sleep 0.1
done
if [ -z "$address" ]; then
  stop_files
  echo "run.sh: the static file server over $web did not start (its reason is printed above)" >&2
  exit 1
fi
echo "run.sh: serving $web at $address"
status=0
(cd "$runs_in" && ORVUN_SAMPLE_BUNDLE_URL=$address "$player" "$@" "$bundle") || status=$?
stop_files
if [ "$status" -ne 0 ]; then
  echo "run.sh: the player ended with status $status on $bundle (its reason is printed above)."
elif [ -n "$screenshot" ]; then
  echo "run.sh: the stage's frame is in $screenshot"
  echo "run.sh: the menu's frame is in $menu"
  for frame in 150 205 240 300; do
    if [ -f "$runs_in/Figure$frame.png" ]; then
      echo "run.sh: the figure's frame $frame is in $PWD/$runs_in/Figure$frame.png"
    else
      echo "run.sh: the run left no $PWD/$runs_in/Figure$frame.png" >&2
      status=1
    fi
  done
fi
exit "$status"
