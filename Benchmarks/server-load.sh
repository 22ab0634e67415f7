#!/bin/sh
# Loads orvun-server with wrk on 127.0.0.1 and prints requests/s, p50 and p99 latency of each of
# the game's forms beside a static file that the same program serves (cpp-httplib's own file
# route), with the ratio of each to that baseline, the answers that were not 2xx, the answers
# whose game status was 50 (the server failed) and wrk's socket errors (connect, read, write,
# timeout). Every run is bounded: DURATION seconds each (default 30), CONNECTIONS connections
# (default 8) on THREADS wrk threads (default 4); loopback only.
#   guest-login    the game's guest login, a new device id each time (one account made each;
#                  the accounts row counts the accounts the run made beside its logins)
#   account-login  an account login: Argon2id verification at libsodium's interactive limits
#                  (2 passes over 64 MiB), so it is slow on purpose
#   player-info    get-player-info on pre-made sessions: a read
#   chat-poll      get-messages of the everyone channel on the same sessions, from its start
#   chat-send      send-chat of a line to the everyone channel on the same sessions: a write
#   friend-list    friend-list on the same sessions, each player a friend of the next
#   friend-chat    fetch-chat-messages of the conversation with that friend, 5 messages long
#   nearby         search-nearby from one place on the same sessions: a write and a read of
#                  the searches near it
#   save-outfit    save-outfit of the player's own plain outfit on the same sessions: a write
#   buy-items      buy-items on the same sessions, the game's prices (Content/Game's equipment
#                  table): half of them for the plain outfit the player owns (nothing paid),
#                  half for the plain set, which the player's balance cannot pay (a spend tried
#                  and refused inside its transaction)
#   ranking        get-ranking on the same sessions, each request the next of pages 0 to 3 of
#                  the three rankings in turn (every player of the run is on the level ranking,
#                  the dancing ones on the other two): the ranking panel's swipes
#   notices        get-notices on the same sessions: the lobby's poll every 10 s
#   room-info      get-room-info over 50 rooms of two members (hall 1), each request the next
#                  member's: the waiting room's refresh, which each member sends once a second
#   room-chat      get-messages of the room channel from its start, the same way: the waiting
#                  room's chat poll
#   rounds         PLAYERS players (default 6), each on a connection of its own, dancing round
#                  after round of song 101 (robot match, start, its 13 steps one post each,
#                  results): the writes, each player on its own rows; the steps row gives the
#                  server's own time for the step posts of that run (its access lines), beside
#                  wrk's figures, in which one long answer also counts once for each request its
#                  connection would have sent meanwhile
# The forms run on SQLite, then on PostgreSQL: a throw-away cluster in the work folder
# (Server/Tests/postgres-cluster.sh, as the tests use), stopped at the end. Each store's process
# serves the static file first, and again just before each form: the machine's load changes over a
# run, so each row's rps-ratio is over the static file's run beside it. After each store's
# forms the server stops and the bare-store baseline (Benchmarks/ServerStoreBaseline) runs the
# store calls of a guest login and of the rounds straight on the same store with the server's
# settings, SQLite committing each call alone: the bare rows, and the loaded server's rows over
# them (bare-ratio). The rounds' players get plays enough for every round first. The output folder
# (default build/server-load) keeps wrk's output of each run, the server's log of each store
# and the summary.
#
# Usage: Benchmarks/server-load.sh [orvun-server binary [output folder [baseline binary]]]
set -eu

server=${1:-build/default/Server/orvun-server}
out=${2:-build/server-load}
baseline=${3:-$(dirname "$server")/../Benchmarks/ServerStoreBaseline}
content=$(dirname "$0")/../Content/Game
duration=${DURATION:-30}
connections=${CONNECTIONS:-8}
threads=${THREADS:-4}
players=${PLAYERS:-6}
command -v wrk >/dev/null || { echo "server-load: wrk is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -x "$server" ] || { echo "server-load: no server at $server; build it with: cmake --build --preset default --target orvun-server" >&2; exit 1; }
[ -x "$baseline" ] || { echo "server-load: no baseline at $baseline; build it with: cmake --build --preset default --target ServerStoreBaseline" >&2; exit 1; }

cluster_script=$(dirname "$0")/../Server/Tests/postgres-cluster.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/orvun-server-load-XXXXXX")
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    wait 2>/dev/null
    sh "$cluster_script" stop "$work/pg" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/data" "$work/files" "$out"
rm -f "$out"/*.txt "$out"/*.log
head -c 1024 /dev/zero | tr '\0' 'x' > "$work/files/static.txt"

start_server() { # log name, store options...
    log="$out/server.$1.log"
    shift
    # The last server's announcement must not be read as this one's.
    rm -f "$work/out"
    "$server" --listen 127.0.0.1:0 "$@" --content "$content" --serve-files "$work/files" \
        --threads 8 > "$work/out" 2> "$log" &
    pid=$!
    for _ in $(seq 300); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
    base=$(sed -n 's/^orvun-server: listening on //p' "$work/out")
    [ -n "$base" ] || { echo "server-load: the server did not start:" >&2; cat "$log" >&2; exit 1; }
}
stop_server() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=; }

start_server sqlite --data "$work/data"

post() { curl -s -b "$3" -c "$3" --data-urlencode "json=$2" "$base/$1"; }

make_players() { # an account for the account logins, and one dancing player per rounds connection
post register '{"text":"","secondText":"loadtest1","thirdText":"load-test-password"}' "$work/account.jar" >/dev/null
i=0
ids=
while [ $i -lt "$players" ]; do
    jar="$work/dancer$i.jar"
    guid=$(printf '00000000-0000-4000-8000-%012d' "$i")
    number=$(post login "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"$guid\"}" "$jar" |
             sed -n 's/.*"sessionNumber":\([0-9]*\).*/\1/p')
    id=$(post create-character "{\"value\":0,\"text\":\"Load$i\",\"sessionNumber\":$number}" "$jar" |
         sed -n 's/.*"playerId":\([0-9]*\).*/\1/p')
    # wrk may skip a thread's first request; a match made here gives even that round its song.
    post request-robot-match "{\"id\":$id,\"value\":101}" "$jar" >/dev/null
    # The cap (500 of the 1000 a new player has) leaves too little for the plain set (900).
    post buy-items "{\"id\":$id,\"text\":\"30001\"}" "$jar" >/dev/null
    ids="$ids $id"
    i=$((i + 1))
done
# Each player befriends the next, the last the first, and writes the friend 5 messages.
i=0
: > "$work/sessions.lua"
for id in $ids; do
    next=$(( (i + 1) % players ))
    friend=$(echo $ids | cut -d' ' -f$((next + 1)))
    post request-friend "{\"id\":$id,\"text\":\"$friend\"}" "$work/dancer$i.jar" >/dev/null
    post answer-friend-request "{\"id\":$friend,\"text\":\"$id\",\"value\":1}" "$work/dancer$next.jar" >/dev/null
    for n in 1 2 3 4 5; do
        post send-chat-message "{\"id\":$id,\"text\":\"$friend\",\"short1\":0,\"secondText\":\"False|0|line $n\",\"value\":0}" \
            "$work/dancer$i.jar" >/dev/null
    done
    cookie=$(awk '$6 == "orvun_session" { print $7 }' "$work/dancer$i.jar")
    echo "sessions[$((i + 1))] = {cookie = \"$cookie\", id = $id, friend = $friend}" >> "$work/sessions.lua"
    i=$((i + 1))
done

# 50 rooms of hall 1, each made by one guest and joined by another.
: > "$work/rooms.lua"
room=0
while [ $room -lt 50 ]; do
    for seat in 0 1; do
        jar="$work/room$room.$seat.jar"
        guid=$(printf '00000000-0000-4000-9000-%08d%04d' "$room" "$seat")
        session=$(post login "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"$guid\"}" "$jar" |
                  sed -n 's/.*"sessionNumber":\([0-9]*\).*/\1/p')
        id=$(post create-character "{\"value\":$seat,\"text\":\"Room${room}x$seat\",\"sessionNumber\":$session}" "$jar" |
             sed -n 's/.*"playerId":\([0-9]*\).*/\1/p')
        post enter-hall "{\"id\":$id,\"value\":1}" "$jar" >/dev/null
        if [ $seat = 0 ]; then
            post create-room "{\"id\":$id,\"value\":1,\"text\":\"Load room $room\",\"secondText\":\"\"}" "$jar" >/dev/null
            number=$(post get-room-info "{\"id\":$id}" "$jar" | sed -n 's/.*"roomNumber":\([0-9]*\).*/\1/p')
        else
            post join-room "{\"id\":$id,\"value\":1,\"secondValue\":$number,\"text\":\"\"}" "$jar" >/dev/null
        fi
        cookie=$(awk '$6 == "orvun_session" { print $7 }' "$jar")
        echo "members[$((room * 2 + seat + 1))] = {cookie = \"$cookie\", id = $id}" >> "$work/rooms.lua"
    done
    room=$((room + 1))
done

cat > "$work/guest.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
counter = 0
request = function()
  counter = counter + 1
  -- Every wrk thread's random numbers repeat the others', so the thread's number keeps the ids apart.
  local guid = string.format("%08x-%04x-4%03x-8%03x-%012x", index, math.random(0, 0xffff), math.random(0, 0xfff),
                             math.random(0, 0xfff), counter)
  local body = '{"value":1,"text":"","secondText":"","thirdText":"' .. guid .. '"}'
  return wrk.format(nil, "/login", nil, "json=" .. body:gsub('[{}":,]', function(c) return string.format("%%%02X", c:byte()) end))
end
LUA
cat > "$work/account.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local body = '{"value":0,"text":"loadtest1","secondText":"load-test-password","thirdText":""}'
wrk.body = "json=" .. body:gsub('[{}":,]', function(c) return string.format("%%%02X", c:byte()) end)
wrk.path = "/login"
LUA
# Counts the answers whose game status is 50 (the server failed, also sent as HTTP 500), so that
# a failure is seen whatever HTTP status carried it.
cat > "$work/failures.lua" <<'LUA'
failures = 0
local threads = {}
setup = function(thread)
  table.insert(threads, thread)
  thread:set("index", #threads)
end
response = function(status, headers, body)
  if body and body:find('"status":50', 1, true) then failures = failures + 1 end
end
done = function(summary, latency, requests)
  local total = 0
  for _, thread in ipairs(threads) do total = total + thread:get("failures") end
  io.write("Failed answers: ", total, "\n")
end
LUA
for form in guest account; do
    { cat "$work/failures.lua"; cat "$work/$form.lua"; } > "$work/$form.counted.lua"
    mv "$work/$form.counted.lua" "$work/$form.lua"
done
cat > "$work/encode.lua" <<'LUA'
local function encode(body) return "json=" .. body:gsub('[{}":,%[%]]', function(c) return string.format("%%%02X", c:byte()) end) end
-- A request function that sends the requests that make() returns, in turn, again and again. They
-- are made once, at the first call, as wrk makes a constant request once: made anew for each
-- request, they would cost wrk's Lua microseconds of the cores it shares with the server, which
-- the static file's run does not spend.
local function cycle(make)
  local requests, next
  return function()
    if not requests then requests, next = make(), 0 end
    next = next % #requests + 1
    return requests[next]
  end
end
LUA
# A form posted again and again on one of the sessions: the script's name, the path, and the
# body's members after the id as a Lua expression.
session_form() {
    { cat "$work/failures.lua" "$work/encode.lua"; echo "sessions = {}"; cat "$work/sessions.lua"; cat <<LUA
init = function()
  local session = sessions[(index - 1) % #sessions + 1]
  wrk.method = "POST"
  wrk.path = "$2"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
  wrk.headers["Cookie"] = "orvun_session=" .. session.cookie
  wrk.body = encode('{"id":' .. session.id .. $3 .. '}')
end
LUA
    } > "$work/$1.lua"
}
# A script of requests that change from one to the next, on one of the sessions: the script's
# name, then its Lua (a request function) on standard input.
session_script() {
    { cat "$work/failures.lua" "$work/encode.lua"; echo "sessions = {}"; cat "$work/sessions.lua"; cat <<'LUA'
local session
init = function()
  session = sessions[(index - 1) % #sessions + 1]
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
  wrk.headers["Cookie"] = "orvun_session=" .. session.cookie
end
LUA
      cat; } > "$work/$1.lua"
}
session_form info /get-player-info "''"
# The lobby's chat: the everyone channel's poll from the start, and a line posted to it.
session_form chat-poll /get-messages "',\"value\":2,\"secondValue\":0'"
session_form chat-send /send-chat "',\"value\":0,\"text\":\"False|0|a line of load\",\"secondValue\":2'"
# The friend screen: the list, the conversation's poll and a search of the players near by.
session_form friend-list /friend-list "''"
session_form friend-chat /fetch-chat-messages "',\"text\":\"' .. session.friend .. '\"'"
session_form nearby /search-nearby "',\"latitude\":21.028511,\"longitude\":105.804817'"
# The shop: the outfit saved, and purchases of owned items and of one the balance cannot pay.
session_form save-outfit /save-outfit "',\"text\":\"10001|10002\"'"
session_script buy-items <<'LUA'
request = cycle(function()
  return {wrk.format("POST", "/buy-items", nil, encode('{"id":' .. session.id .. ',"text":"10001|10002"}')),
          wrk.format("POST", "/buy-items", nil, encode('{"id":' .. session.id .. ',"text":"40001"}'))}
end)
LUA
# The ranking panel: each request the next page of the next ranking.
session_script ranking <<'LUA'
request = cycle(function()
  local requests = {}
  for asked = 0, 11 do
    local ranking, page = asked % 3, math.floor(asked / 3) % 4
    requests[asked + 1] = wrk.format("POST", "/get-ranking", nil,
                                     encode('{"id":' .. session.id .. ',"value":' .. ranking .. ',"secondValue":' .. page .. '}'))
  end
  return requests
end)
LUA
# The lobby's notice poll, with the session number 0 the game sends.
session_form notices /get-notices "',\"sessionNumber\":0'"
# A form of the waiting room, each request on the next room member's session: the script's name,
# the path, and the body's members after the id as a Lua expression.
room_form() {
    { cat "$work/failures.lua" "$work/encode.lua"; echo "members = {}"; cat "$work/rooms.lua"; cat <<LUA
request = cycle(function()
  local requests = {}
  for next, member in ipairs(members) do
    local headers = {["Content-Type"] = "application/x-www-form-urlencoded", ["Cookie"] = "orvun_session=" .. member.cookie}
    requests[next] = wrk.format("POST", "$2", headers, encode('{"id":' .. member.id .. $3 .. '}'))
  end
  return requests
end)
LUA
    } > "$work/$1.lua"
}
room_form room-info /get-room-info "''"
room_form room-chat /get-messages "',\"value\":0,\"secondValue\":0'"
session_script rounds <<'LUA'
-- One player per thread and one connection per thread, so that a player's requests go in order.
local step = -3
request = function()
  local path, body
  if step == -3 then path, body = "/request-robot-match", '{"id":' .. session.id .. ',"value":101}'
  elseif step == -2 then path, body = "/dance-start", '{"id":' .. session.id .. '}'
  elseif step <= 12 then path, body = "/step-results", '{"id":' .. session.id .. ',"entries":[{"id":' .. step .. ',"count":4}]}'
  else path, body = "/dance-results", '{"id":' .. session.id .. '}' end
  step = step + 1
  if step == -1 then step = 0 end
  if step > 13 then step = -3 end
  return wrk.format("POST", path, nil, encode(body))
end
LUA
}

# wrk leaves its last requests unanswered at its end, and the server still serves them (four
# account logins hash a good part of a second each): the next run starts once the server's
# process has been idle for 0.2 s (at most 20 s on), or its first seconds would time the last
# run's leftovers beside its own requests.
settle() {
    last=
    for _ in $(seq 100); do
        used=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        [ -n "$last" ] && [ $((used - last)) -le 1 ] && return
        last=$used
        sleep 0.2
    done
}

measure() { # name, then wrk arguments; prints "name requests/s p50-ms p99-ms non-2xx failed socket-errors"
    name=$1
    shift
    settle
    logged=$(wc -l < "$log")
    wrk --timeout 10s -d "${duration}s" --latency "$@" > "$out/$name.txt" 2>&1 ||
        { cat "$out/$name.txt" >&2; exit 1; }
    ms='{ v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms/, "", v) } else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } print v }'
    rps=$(awk '/^Requests\/sec:/ { print $2 }' "$out/$name.txt")
    p50=$(awk '$1 == "50%" '"$ms" "$out/$name.txt")
    p99=$(awk '$1 == "99%" '"$ms" "$out/$name.txt")
    non2xx=$(awk '/Non-2xx/ { print $NF }' "$out/$name.txt")
    failed=$(awk '/^Failed answers:/ { print $3 }' "$out/$name.txt")
    # "Socket errors: connect 0, read 0, write 0, timeout 0", when there were any.
    sockets=$(awk '/Socket errors:/ { gsub(",", ""); print $4 + $6 + $8 + $10 }' "$out/$name.txt")
    if [ "${non2xx:-0}" != 0 ] || [ "${failed:-0}" != 0 ] || [ "${sockets:-0}" != 0 ]; then
        tail -n +"$((logged + 1))" "$log" > "$out/$name.log"
        echo "server-load: $name: ${non2xx:-0} answers not 2xx, ${failed:-0} failed, socket errors:" \
            "$(grep 'Socket errors' "$out/$name.txt" || echo none) (the server's lines: $out/$name.log)" >&2
        awk '$1 == "access" && $4 !~ /^2/ { print "  HTTP", $4, "status", $5, $3 }' "$out/$name.log" | sort | uniq -c >&2
        grep '^orvun-server: error:' "$out/$name.log" | sort | uniq -c | sort -rn | head -5 >&2
    fi
    echo "$name $rps $p50 $p99 ${non2xx:-0} ${failed:-0} ${sockets:-0}"
}

guest_accounts() { # store label; prints the number of guest accounts in the store
    if [ "$1" = sqlite ]; then
        sqlite3 "$work/data/game.db" "SELECT count(*) FROM accounts WHERE guest_hash IS NOT NULL"
    else
        psql -h "$work/pg" -U postgres -d postgres -Atc "SELECT count(*) FROM accounts WHERE guest_hash IS NOT NULL"
    fi
}

# Every guest login of the run sends a device of its own, so each must have made one account.
count_guest_accounts() { # store label, accounts before; prints "accounts.label made logins"
    made=$(( $(guest_accounts "$1") - $2 ))
    logins=$(awk '/requests in/ { print $1 }' "$out/guest-login.$1.txt")
    echo "accounts.$1 $made $logins"
}

# The server's own time for each step post of the last run (the rounds), from its access lines.
step_writes() { # store label; prints "steps.label posts p50-ms p99-ms"
    tail -n +"$((logged + 1))" "$log" | awk '$1 == "access" && $3 == "/step-results" { sub(/us$/, "", $6); print $6 / 1000 }' |
        sort -n | awk -v label="$1" '
            function at(q,  i) { i = int(NR * q + 0.999999); return v[i < 1 ? 1 : i] }
            { v[NR] = $1 }
            END { print "steps." label, NR, at(0.5), at(0.99) }'
}

# Every round spends a play: the dancers get enough for all the rounds of the run.
give_plays() { # store label
    sql="UPDATE players SET play_count = 1000000 WHERE id IN ($(echo $ids | tr ' ' ','))"
    if [ "$1" = sqlite ]; then sqlite3 "$work/data/game.db" "$sql"; else psql -h "$work/pg" -U postgres -d postgres -qAtc "$sql"; fi
}

# The bare store: the same calls straight on the store the server used, once it has stopped.
bare() { # store label, store text; prints "bare-guest-login.label requests/s" and "bare-rounds.label calls/s"
    "$baseline" "$2" "$content" "$duration" "$connections" $ids > "$out/bare.$1.txt" 2>&1 ||
        { cat "$out/bare.$1.txt" >&2; exit 1; }
    awk -v label="$1" '{ print "bare-" $1 "." label, $4 }' "$out/bare.$1.txt"
}

# A form, with the static file measured just before it on the same process.
beside() { # name, then wrk arguments
    form=$1
    shift
    measure "static-by-$form" -t "$threads" -c "$connections" "$base/files/static.txt" && measure "$form" "$@"
}

forms() { # store label
    before=$(guest_accounts "$1")
    give_plays "$1"
    measure "static.$1" -t "$threads" -c "$connections" "$base/files/static.txt" &&
        beside "guest-login.$1" -t "$threads" -c "$connections" -s "$work/guest.lua" "$base" &&
        count_guest_accounts "$1" "$before" &&
        beside "account-login.$1" -t "$threads" -c "$connections" -s "$work/account.lua" "$base" &&
        beside "player-info.$1" -t "$threads" -c "$connections" -s "$work/info.lua" "$base" &&
        beside "chat-poll.$1" -t "$threads" -c "$connections" -s "$work/chat-poll.lua" "$base" &&
        beside "chat-send.$1" -t "$threads" -c "$connections" -s "$work/chat-send.lua" "$base" &&
        beside "friend-list.$1" -t "$threads" -c "$connections" -s "$work/friend-list.lua" "$base" &&
        beside "friend-chat.$1" -t "$threads" -c "$connections" -s "$work/friend-chat.lua" "$base" &&
        beside "nearby.$1" -t "$threads" -c "$connections" -s "$work/nearby.lua" "$base" &&
        beside "save-outfit.$1" -t "$threads" -c "$connections" -s "$work/save-outfit.lua" "$base" &&
        beside "buy-items.$1" -t "$threads" -c "$connections" -s "$work/buy-items.lua" "$base" &&
        beside "ranking.$1" -t "$threads" -c "$connections" -s "$work/ranking.lua" "$base" &&
        beside "notices.$1" -t "$threads" -c "$connections" -s "$work/notices.lua" "$base" &&
        beside "room-info.$1" -t "$threads" -c "$connections" -s "$work/room-info.lua" "$base" &&
        beside "room-chat.$1" -t "$threads" -c "$connections" -s "$work/room-chat.lua" "$base" &&
        beside "rounds.$1" -t "$players" -c "$players" -s "$work/rounds.lua" "$base" &&
        step_writes "$1"
}

make_players
results=$(forms sqlite)
stop_server
results="$results
$(bare sqlite "sqlite:$work/data/game.db")"

sh "$cluster_script" start "$work/pg"
postgres="host=$work/pg user=postgres dbname=postgres"
start_server postgres --store "postgres:$postgres"
make_players
results="$results
$(forms postgres)"
stop_server
results="$results
$(bare postgres "postgres:$postgres")"

# A row's value beside that of another row of the same store: "name.label" looks up "other.label".
of() { echo "$results" | awk -v name="$1" '$1 == name { print $2 }'; }
{
    printf '%-24s %12s %9s %9s %10s %10s %8s %7s %8s\n' subject requests/s p50-ms p99-ms rps-ratio bare-ratio non-2xx failed sockets
    echo "$results" | while read -r name rps p50 p99 bad failed sockets; do
        label=${name##*.}
        case $name in accounts.*)
            printf '%-24s %12s guest accounts made by %s guest logins\n' "$name" "$rps" "$p50"
            continue ;;
        steps.*)
            printf '%-24s %12s %9.2f %9.2f  step posts of the rounds, timed by the server\n' "$name" "$rps" "$p50" "$p99"
            continue ;;
        bare-*)
            printf '%-24s %12.1f  the store alone, no server\n' "$name" "$rps"
            continue ;;
        static-by-*)
            continue ;;
        esac
        static_rps=$(of "static-by-$name")
        bare_rps=$(of "bare-${name%.*}.$label")
        printf '%-24s %12.1f %9.2f %9.2f %10.4f %10s %8s %7s %8s\n' "$name" "$rps" "$p50" "$p99" \
            "$(echo "$rps ${static_rps:-$(of "static.$label")}" | awk '{ print $1 / $2 }')" \
            "$( [ -n "$bare_rps" ] && echo "$rps $bare_rps" | awk '{ printf "%.4f", $1 / $2 }' || echo -)" \
            "$bad" "$failed" "$sockets"
    done
    echo "(${duration}s each, $connections connections on $threads threads, rounds $players players on a connection each;"
    echo " rps-ratio is requests/s over the static file's, measured just before on the same process; bare-ratio over the"
    echo " same calls on the store alone (guest logins on $connections threads, rounds a thread per player); outputs in $out)"
} | tee "$out/summary.txt"
