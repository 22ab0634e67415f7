#!/bin/sh
# Loads orvun-server with wrk on 127.0.0.1 and prints requests/s and p99 latency of each of the
# game's forms beside a static file that the same program serves (cpp-httplib's own file route),
# with the ratio of each to that baseline. Every run is bounded: DURATION seconds each (default
# 30), CONNECTIONS connections (default 8) on THREADS wrk threads (default 4); loopback only.
#   guest-login    the game's guest login, a new device id each time (one account made each)
#   account-login  an account login: Argon2id verification at libsodium's interactive limits
#                  (2 passes over 64 MiB), so it is slow on purpose
#   step-results   step-results posts on pre-made sessions, one player per wrk thread
# The three forms run on SQLite, then on PostgreSQL: a throw-away cluster in the work folder
# (Server/Tests/postgres-cluster.sh, as the tests use), stopped at the end.
#
# Usage: Benchmarks/server-load.sh [orvun-server binary]
set -eu

server=${1:-build/default/Server/orvun-server}
duration=${DURATION:-30}
connections=${CONNECTIONS:-8}
threads=${THREADS:-4}
command -v wrk >/dev/null || { echo "server-load: wrk is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -x "$server" ] || { echo "server-load: no server at $server; build it with: cmake --build --preset default --target orvun-server" >&2; exit 1; }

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

mkdir -p "$work/data" "$work/files"
head -c 1024 /dev/zero | tr '\0' 'x' > "$work/files/static.txt"

start_server() { # store options...
    "$server" --listen 127.0.0.1:0 "$@" --serve-files "$work/files" --threads 8 > "$work/out" 2> "$work/access.log" &
    pid=$!
    for _ in $(seq 50); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
    base=$(sed -n 's/^orvun-server: listening on //p' "$work/out")
    [ -n "$base" ] || { echo "server-load: the server did not start:" >&2; cat "$work/access.log" >&2; exit 1; }
}
stop_server() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=; }

start_server --data "$work/data"

post() { curl -s -b "$3" -c "$3" --data-urlencode "json=$2" "$base/$1"; }

make_players() { # an account for the account logins, and one dancing player per wrk thread
post register '{"text":"","secondText":"loadtest1","thirdText":"load-test-password"}' "$work/account.jar" >/dev/null
i=0
: > "$work/sessions.lua"
while [ $i -lt "$threads" ]; do
    jar="$work/dancer$i.jar"
    guid=$(printf '00000000-0000-4000-8000-%012d' "$i")
    number=$(post login "{\"value\":1,\"text\":\"\",\"secondText\":\"\",\"thirdText\":\"$guid\"}" "$jar" |
             sed -n 's/.*"sessionNumber":\([0-9]*\).*/\1/p')
    id=$(post create-character "{\"value\":0,\"text\":\"Load$i\",\"sessionNumber\":$number}" "$jar" |
         sed -n 's/.*"playerId":\([0-9]*\).*/\1/p')
    post dance-start "{\"id\":$id}" "$jar" >/dev/null
    cookie=$(awk '$6 == "orvun_session" { print $7 }' "$jar")
    echo "sessions[$((i + 1))] = {cookie = \"$cookie\", id = $id}" >> "$work/sessions.lua"
    i=$((i + 1))
done

cat > "$work/guest.lua" <<'LUA'
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
counter = 0
request = function()
  counter = counter + 1
  local guid = string.format("%08x-%04x-4%03x-8%03x-%012x", math.random(0, 0x7fffffff), math.random(0, 0xffff),
                             math.random(0, 0xfff), math.random(0, 0xfff), counter * 65536 + math.random(0, 0xffff))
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
{ echo "sessions = {}"; cat "$work/sessions.lua"; cat <<'LUA'
local next = 0
setup = function(thread)
  next = next + 1
  thread:set("index", next)
end
init = function()
  local session = sessions[index]
  wrk.method = "POST"
  wrk.path = "/step-results"
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
  wrk.headers["Cookie"] = "orvun_session=" .. session.cookie
  local body = '{"id":' .. session.id .. ',"entries":[{"id":0,"count":3},{"id":1,"count":1}]}'
  wrk.body = "json=" .. body:gsub('[{}":,%[%]]', function(c) return string.format("%%%02X", c:byte()) end)
end
LUA
} > "$work/steps.lua"
}

measure() { # name, then wrk arguments; prints "name requests/s p99-ms"
    name=$1
    shift
    logged=$(wc -l < "$work/access.log")
    wrk --timeout 10s -t "$threads" -c "$connections" -d "${duration}s" --latency "$@" > "$work/$name.txt" 2>&1 ||
        { cat "$work/$name.txt" >&2; exit 1; }
    rps=$(awk '/^Requests\/sec:/ { print $2 }' "$work/$name.txt")
    p99=$(awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms/, "", v) } else if (v ~ /s$/) { sub(/s/, "", v); v *= 1000 } print v }' "$work/$name.txt")
    non2xx=$(awk '/Non-2xx/ { print $NF }' "$work/$name.txt")
    if [ "${non2xx:-0}" != 0 ]; then
        # What the server answered instead, and why: its log is gone with the work folder after the run.
        echo "server-load: $name: $non2xx answers were not 2xx:" >&2
        tail -n +"$((logged + 1))" "$work/access.log" > "$work/$name.log"
        awk '$1 == "access" && $4 !~ /^2/ { print "  HTTP", $4, "status", $5, $3 }' "$work/$name.log" | sort | uniq -c >&2
        grep '^orvun-server: error:' "$work/$name.log" | sort | uniq -c | sort -rn | head -5 >&2
    fi
    echo "$name $rps $p99 ${non2xx:-0}"
}

forms() { # store label
    measure "guest-login.$1" -s "$work/guest.lua" "$base" &&
        measure "account-login.$1" -s "$work/account.lua" "$base" &&
        measure "step-results.$1" -s "$work/steps.lua" "$base"
}

make_players
static=$(measure static "$base/files/static.txt")
results="$static
$(forms sqlite)"
stop_server

sh "$cluster_script" start "$work/pg"
start_server --store "postgres:host=$work/pg user=postgres dbname=postgres"
make_players
results="$results
$(forms postgres)"
stop_server

static_rps=$(echo "$static" | awk '{ print $2 }')
static_p99=$(echo "$static" | awk '{ print $3 }')
printf '%-22s %12s %10s %12s %12s %8s\n' subject requests/s p99-ms rps-ratio p99-ratio non-2xx
echo "$results" | while read -r name rps p99 bad; do
    printf '%-22s %12.1f %10.2f %12.4f %12.1f %8s\n' "$name" "$rps" "$p99" \
        "$(echo "$rps $static_rps" | awk '{ print $1 / $2 }')" "$(echo "$p99 $static_p99" | awk '{ print $1 / $2 }')" "$bad"
done
echo "(${duration}s each, $connections connections on $threads threads; the static file is served by the SQLite run's process)"
