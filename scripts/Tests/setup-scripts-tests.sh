#!/usr/bin/env bash
# Checks scripts/install-deps.sh and run.sh with stand-in dpkg-query, apt-get, id and cmake first on
# PATH (stand-ins/), so that nothing is installed or built. Arguments: the case, then optionally
# another install script to check in place of scripts/install-deps.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
case_name=$1
script=${2:-$root/scripts/install-deps.sh}
work=$(mktemp -d -t orvun-setup-scripts-XXXXXX)
trap 'rm -rf "$work"' EXIT
export PATH=$root/scripts/Tests/stand-ins:$PATH
export STANDIN_LOG=$work/calls

fail() {
  echo "FAIL ($case_name): $*"
  echo "--- output:"; cat "$work/output"
  echo "--- calls:"; cat "$STANDIN_LOG"
  exit 1
}

# Runs a program with the variable assignments given first; its status goes to $status.
run() {
  : >"$STANDIN_LOG"
  status=0
  env "$@" >"$work/output" 2>&1 || status=$?
}

calls_of() { grep "^$1 " "$STANDIN_LOG"; }
# The packages the script asked dpkg-query about: everything it would install.
queried_packages() { calls_of dpkg-query | head -1 | sed 's/.*\\n //'; }
expect_output() { grep -qF -- "$1" "$work/output" || fail "no line \"$1\""; }
expect_apt_calls() {
  local expected=$1 actual
  actual=$(calls_of apt-get)
  [ "$actual" = "$expected" ] || fail "apt-get calls were"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
}
install_line() { echo "apt-get install -y -qq --no-install-recommends $*"; }

case $case_name in
  EverythingPresentTouchesNothing)
    run bash "$script"
    [ "$status" -eq 0 ] || fail "status $status"
    expect_apt_calls ""
    expect_output "install-deps: all $(queried_packages | wc -w) packages present"
    ;;
  InstallsExactlyTheMissingOnes)
    # One package dpkg knows but has not installed, one it has never heard of.
    run STANDIN_NOT_INSTALLED=libenet-dev STANDIN_UNKNOWN=sox bash "$script"
    [ "$status" -eq 0 ] || fail "status $status"
    expect_apt_calls "apt-get update -qq"$'\n'"$(install_line libenet-dev sox)"
    expect_output "install-deps: installed 2 packages"
    ;;
  InstallsEverythingDpkgHasNeverHeardOf)
    run STANDIN_UNKNOWN='*' bash "$script"
    [ "$status" -eq 0 ] || fail "status $status"
    expect_apt_calls "apt-get update -qq"$'\n'"$(install_line $(queried_packages))"
    ;;
  AFailedUpdateSaysSoAndInstallsNothing)
    run STANDIN_UNKNOWN=sox STANDIN_UPDATE_STATUS=100 bash "$script"
    [ "$status" -ne 0 ] || fail "a failed update ended with status 0"
    expect_apt_calls "apt-get update -qq"
    expect_output "install-deps: apt-get update failed; not installed: sox"
    ;;
  AFailedInstallSaysSoWithThePackages)
    run STANDIN_NOT_INSTALLED="libenet-dev sox" STANDIN_INSTALL_STATUS=100 bash "$script"
    [ "$status" -ne 0 ] || fail "a failed install ended with status 0"
    expect_output "install-deps: apt-get install failed for: libenet-dev sox"
    ;;
  RunSaysWhichStepFailed)
    # A copy of the two scripts where run.sh expects them; the stand-in cmake fails the step.
    mkdir -p "$work/repository/scripts"
    cp "$root/run.sh" "$work/repository/"
    cp "$script" "$work/repository/scripts/install-deps.sh"
    while read -r assignment message; do
      run ${assignment//,/ } "$work/repository/run.sh"
      [ "$status" -ne 0 ] || fail "$assignment: status 0"
      expect_output "run.sh: $message failed"
      ! grep -q "the player ended" "$work/output" || fail "$assignment: the player was started"
    done <<'CASES'
STANDIN_UNKNOWN=sox,STANDIN_INSTALL_STATUS=100 the set-up (installing the dependencies)
STANDIN_CMAKE_FAILS=configure configuring the build
STANDIN_CMAKE_FAILS=build the build
STANDIN_CMAKE_FAILS=content building the sample content
CASES
    ;;
  RunGameServesTheGameOnLoopback)
    # A stand-in server where the build puts orvun-server: it records its options, says where it
    # listens, and records that it was stopped. A stand-in player records what it was given.
    mkdir -p "$work/repository/scripts" "$work/repository/build/default/Server" "$work/repository/build/default/Classes"
    cp "$root/run.sh" "$work/repository/"
    cp "$script" "$work/repository/scripts/install-deps.sh"
    cat >"$work/repository/build/default/Server/orvun-server" <<'SERVER'
#!/usr/bin/env bash
echo "orvun-server $*" >>"$STANDIN_LOG"
echo $$ >"$STANDIN_LOG.pid"
trap 'echo "orvun-server stopped" >>"$STANDIN_LOG"; exit 0' TERM
echo "orvun-server: listening on http://127.0.0.1:4321"
while :; do sleep 0.1; done
SERVER
    # The stand-in player records what it was given and where it ran; asked to, it leaves the
    # pictures its scenario names in its working folder and the sound where --audio-out says.
    cat >"$work/repository/build/default/Classes/orvun-player" <<'PLAYER'
#!/usr/bin/env bash
echo "orvun-player $* at $ORVUN_GAME_SERVER_URL in $PWD" >>"$STANDIN_LOG"
if [ -n "${STANDIN_PLAYER_WRITES:-}" ]; then
  while [ "$#" -gt 0 ]; do
    [ "$1" = --audio-out ] && touch "$2"
    [ "$1" = --scenario ] && sed -n 's/.*"screenshot": "\([^"]*\)".*/\1/p' "$2" | xargs -r touch
    shift
  done
fi
exit "${STANDIN_PLAYER_STATUS:-0}"
PLAYER
    # A stand-in sox records its call and writes the file named before "synth".
    cat >"$work/repository/build/default/sox" <<'SOX'
#!/usr/bin/env bash
echo "sox $*" >>"$STANDIN_LOG"
previous=
for argument in "$@"; do [ "$argument" = synth ] && touch "$previous"; previous=$argument; done
exit "${STANDIN_SOX_STATUS:-0}"
SOX
    chmod +x "$work/repository/build/default/Server/orvun-server" "$work/repository/build/default/Classes/orvun-player" \
      "$work/repository/build/default/sox"
    export PATH=$work/repository/build/default:$PATH
    mkdir -p "$work/repository/Content/Game"
    cp -r "$root/Content/Game/Scenarios" "$work/repository/Content/Game/"
    out=$work/repository/build/default/run-game
    scenarios=$work/repository/Content/Game/Scenarios
    bundle=$work/repository/build/default/Content/GameBundle
    at="at http://127.0.0.1:4321 in $out"
    social="orvun-player --home $out/home --seed 4 --scenario $scenarios/Game.jsonl --audio-out $out/game.wav $bundle $at
sox -q -D -n -r 8000 -c 1 -b 16 $out/tone.wav synth 2 sine 440 vol 0.5
orvun-player --home $out/milo --seed 4 --scenario $scenarios/SocialMiloAsks.jsonl $bundle $at
orvun-player --home $out/home --seed 4 --scenario $scenarios/SocialZoraAnswers.jsonl $bundle $at
orvun-player --home $out/milo --seed 4 --scenario $scenarios/SocialMiloListens.jsonl --audio-out $out/milo.wav $bundle $at
orvun-player --home $out/milo --seed 4 --scenario $scenarios/SocialMiloSets.jsonl $bundle $at
orvun-player --home $out/milo --seed 4 --scenario $scenarios/SocialMiloShows.jsonl $bundle $at"
    # What an earlier run left is gone before the player starts.
    mkdir -p "$out" "$work/repository/build/default/server-data"
    touch "$out/lobby.png" "$work/repository/build/default/server-data/game.db"
    for player_status in 0 3; do
      run STANDIN_PLAYER_STATUS=$player_status STANDIN_PLAYER_WRITES=1 "$work/repository/run.sh" --game
      [ "$status" -eq "$player_status" ] || fail "run.sh ended with status $status, the player with $player_status"
      expect_output "run.sh: the game server is on http://127.0.0.1:4321"
      grep -qx "orvun-server --listen 127.0.0.1:0 --data build/default/server-data --content Content/Game --round-margin 600" "$STANDIN_LOG" ||
        fail "the server was not started on loopback over build/default/server-data"
      grep -qx "orvun-player --home $out/home --seed 4 --scenario $scenarios/Game.jsonl --audio-out $out/game.wav $bundle at http://127.0.0.1:4321 in $out" \
        "$STANDIN_LOG" || fail "the player was not given a fresh home, the seed, the game's scenario, the sound file, the bundle and the server's address in build/default/run-game"
      # After a good road the tone, then the social road's runs in their homes, in order; after a
      # failed one nothing more.
      if [ "$player_status" -eq 0 ]; then
        expected=$social
      else
        expected=$(echo "$social" | head -1)
      fi
      actual=$(grep -E "^(orvun-player|sox) " "$STANDIN_LOG")
      [ "$actual" = "$expected" ] || fail "the runs were"$'\n'"$actual"$'\n'"instead of"$'\n'"$expected"
      [ -d "$work/repository/build/default/server-data" ] || fail "no server-data folder"
      [ ! -e "$work/repository/build/default/server-data/game.db" ] || fail "the earlier store was kept"
      calls_of cmake | grep -q -- "--target orvun-server" || fail "the server was not built"
      calls_of cmake | grep -q -- "--target GameContent" || fail "the game's bundle was not built"
      ! calls_of cmake | grep -q SampleContent || fail "the sample was built"
      grep -qx "orvun-server stopped" "$STANDIN_LOG" || fail "the server was not stopped"
      ! kill -0 "$(cat "$STANDIN_LOG.pid")" 2>/dev/null || fail "the server is still running"
    done
    expect_output "run.sh: the player ended with status 3 on the game's bundle with Game.jsonl"
    ! grep -q "is in" "$work/output" || fail "a failed run printed where its files are"
    # A run that went well prints where each of its files is.
    run STANDIN_PLAYER_WRITES=1 "$work/repository/run.sh" --game
    [ "$status" -eq 0 ] || fail "run.sh ended with status $status"
    expect_output "run.sh: the lobby's picture is in $out/lobby.png"
    expect_output "run.sh: the stage's picture in the middle of the song is in $out/stage.png"
    expect_output "run.sh: the results board's picture is in $out/results.png"
    expect_output "run.sh: the road's sound is in $out/game.wav"
    for kept in "Zora's friend list with Milo is in $out/zora-friends.png" "Milo's friend list with Zora is in $out/friends.png" \
        "Milo's chat with Zora's line and voice is in $out/chat.png" "the shop's cart with the cap is in $out/cart.png" \
        "the lobby's dancer in the cap is in $out/lobby-cap.png" "Milo's profile is in $out/profile.png" \
        "the ranking is in $out/ranking.png" "the options with the music off is in $out/options.png" \
        "Milo's sound, with Zora's voice is in $out/milo.wav"; do
      expect_output "run.sh: $kept"
    done
    # When sox cannot write the tone, run.sh says so, stops the server and plays no social run.
    run STANDIN_SOX_STATUS=2 STANDIN_PLAYER_WRITES=1 "$work/repository/run.sh" --game
    [ "$status" -eq 1 ] || fail "a failed sox ended with status $status"
    expect_output "run.sh: sox could not write the microphone's tone into $out/tone.wav"
    grep -qx "orvun-server stopped" "$STANDIN_LOG" || fail "the server was not stopped after sox failed"
    ! calls_of orvun-player | grep -q Social || fail "a social run was played without the tone"
    # A player that ends well but leaves nothing: run.sh says so and claims no file.
    touch "$out/lobby.png"
    run "$work/repository/run.sh" --game
    [ "$status" -eq 1 ] || fail "a run without its files ended with status $status"
    expect_output "run.sh: the run left no $out/lobby.png"
    expect_output "run.sh: the run left no $out/game.wav"
    ! grep -q "is in" "$work/output" || fail "run.sh claimed a file the run did not leave"
    # Without --game no server is started.
    run STANDIN_CMAKE_FAILS=content "$work/repository/run.sh"
    ! calls_of orvun-server || fail "the sample's run started a game server"
    ;;
  *)
    fail "no such case"
    ;;
esac
echo "PASS ($case_name)"
