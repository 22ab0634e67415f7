#!/usr/bin/env bash
# Damages every file of the game's bundle folder that the game's road reads, one case at a time
# (three byte flips, a truncation and a zeroed range per file, at offsets drawn from a fixed seed),
# and runs each damaged bundle through the player along the road and each damaged serialized file
# through orvun-dump. The files are those an undamaged run of the road reads, wherever they lie in
# the bundle (the levels, the shared assets, the archives under Data/Raw/ and its folders): the
# run's copy of the bundle has every access time set back first, and a file whose access time moved
# was read; the archives the player's log says it loaded must be among them. The scripts'
# assemblies (Data/Managed) are read too but left whole: they are the game's code, not its content. The road is the game's scenario (Content/Game/Scenarios/Game.jsonl) from the start-up
# through the login and a new guest's character to the lobby, against a real game server of the
# case's own that the sweep starts on loopback, so that the levels, the bundles and the tables the
# road reads are read from the damaged copy.
#
#   scripts/damage-sweep.sh [BUILD_DIR] [JOBS]
#
# BUILD_DIR defaults to build/asan (the asan preset: a crash or a sanitizer report ends the case as
# a crash); JOBS to 6. Each case ends as one of:
#   crash      the player or orvun-dump died by a signal or reported a sanitizer error
#   named      the player's output names the damaged file (a streaming asset by its path under
#              Data/Raw/, as the game names it: 'The movie Intro.mp4 ...'), or a line the undamaged run does not
#              print quotes the name of an object the file holds ('Login', '.../LocalizedTexts'),
#              as the script and text warnings do
#   unchanged  the player's last frame and its error lines are those of the undamaged bundle
#   silent     neither: the damage changed the run without a word (a fault)
# and orvun-dump's exit status is counted beside it (0, 1, or a crash); a case whose copy could not
# be made (a full disk) is counted as unrun. Each case is also "read" when the player opened its
# damaged file (the copy's access time moved), else "unread": a damage the road never reads proves
# nothing. Prints the counts; exits 1 when any case crashed or changed the run silently.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/asan}" && pwd) || exit 2
jobs=${2:-6}
player=$build/Classes/orvun-player
dump=$build/Tools/Dump/orvun-dump
server=$build/Server/orvun-server
bundle=$build/Content/GameBundle
# The scenario shows the lobby at frame 690; its later events (the match) are left out.
frames=700
for needed in "$player" "$dump" "$server" "$bundle/Data/mainData"; do
  [ -e "$needed" ] || { echo "damage-sweep: $needed is missing: build the game's bundle, orvun-player, orvun-dump and orvun-server"; exit 2; }
done
work=$(mktemp -d -t orvun-damage-sweep-XXXXXX)
trap 'rm -rf "$work"' EXIT
scenario=$work/road.jsonl
python3 - "$root/Content/Game/Scenarios/Game.jsonl" "$frames" >"$scenario" <<'EOF'
import json, sys
for line in open(sys.argv[1]):
    event = json.loads(line)
    if event.get('frame', 0) < int(sys.argv[2]) and 'screenshot' not in event:
        print(line, end='')
EOF

# The error lines of a run, its own folders and server replaced by one name and the times curl
# measured left out.
error_lines() {
  grep -aE "rror|rash|Failed|not loaded|corrupted" "$1" |
    sed -E -e "s#$2#RUN#g" -e "s#$bundle#RUN/bundle#g" -e "s/[0-9]+ ms/N ms/g" -e "s#127\.0\.0\.1:[0-9]+#SERVER#g" | sort -u
}

# Whether a line of the case's output that the undamaged run does not print quotes the name of an
# object of the undamaged file (its m_Name, alone or as the last part of a path). Arguments: the
# case folder, the undamaged file.
names_an_object() {
  local names
  names=$(ASAN_OPTIONS=detect_leaks=0 timeout 60 "$dump" "$2" 2>/dev/null |
          sed -n 's/^  m_Name (string) = "\(.*\)"$/\1/p' | grep -v '^$' | sort -u)
  [ -n "$names" ] || return 1
  normalized() { sed -E -e "s#$2#RUN#g" -e "s#$bundle#RUN/bundle#g" -e "s/[0-9.]+ (ms|seconds)/N/g" \
                     -e "s#127\.0\.0\.1:[0-9]+#SERVER#g" -e "s/0x[0-9a-f]+/ADDRESS/g" "$1" | sort -u; }
  comm -13 <(normalized "$work/base/player.txt" "$work/base") <(normalized "$1/player.txt" "$1") |
    grep -qF -f <(echo "$names" | awk '{ print "'"'"'" $0 "'"'"'"; print "/" $0 "'"'"'" }')
}

# One run of the player on a bundle folder against a server of its own (the road names its new
# character, which a second run on one server would find taken); its output, last frame and status
# go to the case folder.
run_player() {
  local folder=$1 data=$2
  rm -rf "$folder/server"
  mkdir -p "$folder/server"
  "$server" --listen 127.0.0.1:0 --data "$folder/server" --content "$root/Content/Game" \
    >"$folder/server/out" 2>"$folder/server/log" &
  local server_pid=$! url=
  for _ in $(seq 300); do
    url=$(sed -n 's/^orvun-server: listening on //p' "$folder/server/out" 2>/dev/null)
    [ -n "$url" ] && break
    sleep 0.1
  done
  ORVUN_GAME_SERVER_URL=${url:-http://127.0.0.1:9} ASAN_OPTIONS=detect_leaks=0 timeout 900 \
    "$player" --home "$folder/home" --seed 124 --frames "$frames" --scenario "$scenario" \
    --screenshot "$frames:$folder/last.png" "$data" >"$folder/player.txt" 2>&1
  echo $? >"$folder/player.status"
  kill "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}

# A case: damage one file of a copy of the bundle and run it. Arguments: case number, file, kind,
# offset, length.
run_case() {
  local number=$1 file=$2 kind=$3 offset=$4 length=$5
  local folder=$work/case$number
  mkdir -p "$folder"
  # Links to the bundle's files but a copy of the damaged one: a case takes little of the disk.
  local target=$folder/bundle/$file
  if ! cp -rs "$bundle" "$folder/bundle" || ! rm "$target" || ! cp "$bundle/$file" "$target"; then
    echo "$number ${file// /_} $kind $offset unrun dump:unrun unread" >"$folder/result"
    return
  fi
  python3 - "$target" "$kind" "$offset" "$length" <<'EOF'
import sys
path, kind, offset, length = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
data = bytearray(open(path, 'rb').read())
if kind == 'flip':
    data[offset] ^= 0xFF
elif kind == 'truncate':
    del data[offset:]
else:
    data[offset:offset + length] = bytes(len(data[offset:offset + length]))
open(path, 'wb').write(data)
EOF
  # Writing leaves the copy's access time before its change time, so the first read moves it.
  local accessed
  accessed=$(stat -c %x "$target")
  run_player "$folder" "$folder/bundle"
  # A run that wrote no last frame while the machine's disk or load got in its way runs once more.
  if [ "$(cat "$folder/player.status")" -eq 0 ] && [ ! -s "$folder/last.png" ]; then
    rm -rf "$folder/home"
    run_player "$folder" "$folder/bundle"
  fi
  local read=unread
  [ "$(stat -c %x "$target")" != "$accessed" ] && read=read
  ASAN_OPTIONS=detect_leaks=0 timeout 60 "$dump" "$target" >"$folder/dump.txt" 2>&1
  echo $? >"$folder/dump.status"

  local player_status dump_status result
  player_status=$(cat "$folder/player.status")
  dump_status=$(cat "$folder/dump.status")
  if [ "$player_status" -ge 124 ] || grep -qE "Sanitizer|runtime error:" "$folder/player.txt"; then
    result=crash
  elif grep -qF "$file" "$folder/player.txt" || grep -qwF "${file#Data/Raw/}" "$folder/player.txt" ||
       names_an_object "$folder" "$bundle/$file"; then
    result=named
  elif cmp -s "$folder/last.png" "$work/base/last.png" &&
       [ "$(error_lines "$folder/player.txt" "$folder")" = "$(error_lines "$work/base/player.txt" "$work/base")" ]; then
    result=unchanged
  elif [ ! -s "$folder/last.png" ]; then
    result="silent(no-last-frame,status-$player_status)"
  elif ! cmp -s "$folder/last.png" "$work/base/last.png"; then
    result="silent(last-frame)"
  else
    result="silent(errors)"
  fi
  local dump_result=$dump_status
  if [ "$dump_status" -ge 124 ] || grep -qE "Sanitizer|runtime error:" "$folder/dump.txt"; then
    dump_result=crash
  fi
  echo "$number ${file// /_} $kind $offset $result dump:$dump_result $read" >"$folder/result"
  rm -rf "$folder/bundle" "$folder/home"
}
export -f run_case run_player error_lines names_an_object
export work bundle player dump server frames scenario root

# The undamaged run, on a copy of the bundle whose every file was last read in 2000.
mkdir -p "$work/base"
cp -r "$bundle" "$work/base/bundle" && find "$work/base/bundle" -type f -exec touch -a -d 2000-01-01 {} + ||
  { echo "damage-sweep: the bundle could not be copied (a full disk?)"; exit 2; }
run_player "$work/base" "$work/base/bundle"
[ "$(cat "$work/base/player.status")" -eq 0 ] || { echo "damage-sweep: the undamaged bundle does not run"; cat "$work/base/player.txt"; exit 2; }
python3 - "$work/base/bundle" >"$work/read" <<'EOF'
import os, sys
bundle = sys.argv[1]
for folder, _, files in os.walk(bundle):
    for entry in files:
        path = os.path.join(folder, entry)
        if os.stat(path).st_atime > 946684800 + 86400:
            print(os.path.relpath(path, bundle))
EOF
sort -o "$work/read" "$work/read"
loaded=$(sed -n "s#^BundleLoader: loaded file://$work/base/bundle/\(.*\) version .*#\1#p" "$work/base/player.txt" | sort -u)
[ -n "$loaded" ] || { echo "damage-sweep: the undamaged run loaded no archive"; exit 2; }
for archive in $loaded; do
  grep -qxF "$archive" "$work/read" || { echo "damage-sweep: $archive was loaded but its access time did not move"; exit 2; }
done

# The cases, one a line (number, file, kind, offset, length, tab-separated): every file the road
# read but the assemblies, five each.
python3 - "$bundle" "$work/read" >"$work/cases" <<'EOF'
import os, random, sys
bundle = sys.argv[1]
rng = random.Random(124)
number = 0
for name in open(sys.argv[2]).read().splitlines():
    path = os.path.join(bundle, name)
    size = os.path.getsize(path) if not name.startswith('Data/Managed/') and os.path.isfile(path) else 0
    if size == 0:
        continue
    cases = [('flip', rng.randrange(min(size, 64)), 1), ('flip', rng.randrange(size), 1),
             ('flip', rng.randrange(size), 1), ('truncate', rng.randrange(size), 0),
             ('zero', rng.randrange(size), 16)]
    for kind, offset, length in cases:
        number += 1
        print('\t'.join(str(field) for field in (number, name, kind, offset, length)))
EOF
tr '\n' '\0' <"$work/cases" |
  xargs -0 -P "$jobs" -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r n f k o l <<<"$1"; run_case "$n" "$f" "$k" "$o" "$l"' _

cat "$work"/case*/result | sort -n >"$work/results"
total=$(wc -l <"$work/results")
echo "damage-sweep: the road read $(wc -l <"$work/read") files of the bundle, $(echo "$loaded" | wc -l) of them the archives it loaded:"
echo "$loaded" | sed -e 's/^/  /'
echo "damage-sweep: $total cases over $(cut -d' ' -f2 "$work/results" | sort -u | wc -l) files"
echo "  read by the road: $(grep -c " read\$" "$work/results") (of them named: $(grep -c " named dump:.* read\$" "$work/results"))"
for result in crash named unchanged silent unrun; do
  echo "  player $result: $(grep -c " $result[(a-z0-9,-]*)\? dump:" "$work/results")"
done
for status in 0 1 crash; do
  echo "  orvun-dump $status: $(grep -c "dump:$status " "$work/results")"
done
grep -E " (crash|silent[^ ]*) dump:| dump:crash " "$work/results" | sed -e 's/^/  /'
! grep -qE " (crash|silent[^ ]*) dump:| dump:crash " "$work/results"
