#!/bin/sh
# A throw-away PostgreSQL cluster for the server's tests: `start DIR` makes a new one in DIR,
# listening only on a Unix socket there, and `stop DIR` stops it. PostgreSQL refuses to run as
# root, so under root the cluster belongs to nobody and its tools run as nobody.
set -eu

action=${1:?usage: postgres-cluster.sh start|stop DIR}
dir=${2:?usage: postgres-cluster.sh start|stop DIR}
case $dir in /*) ;; *) dir=$(pwd)/$dir ;; esac
data=$dir/data

bindir=$(pg_config --bindir 2>/dev/null || true)
[ -x "$bindir/initdb" ] || bindir=/usr/lib/postgresql/15/bin
if [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
    echo "postgres-cluster: no initdb and pg_ctl (in pg_config --bindir or $bindir): install postgresql (scripts/install-deps.sh)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" = 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    [ -f "$data/postmaster.pid" ] || return 0
    as_owner "$bindir/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1 && return 0
    # A cluster whose server is gone leaves its pid file behind; one still running but not
    # answering is ended by its own pid.
    pid=$(head -n 1 "$data/postmaster.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q postgres "/proc/$pid/cmdline" 2>/dev/null; then
        kill -QUIT "$pid" 2>/dev/null || true
        sleep 1
    fi
}

case $action in
start)
    stop_cluster
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" = 0 ]; then
        chown nobody:nogroup "$dir"
        # nobody must reach the folder through every one of its parents.
        parent=$(dirname "$dir")
        while [ "$parent" != / ]; do
            chmod o+x "$parent"
            parent=$(dirname "$parent")
        done
    fi
    chmod 700 "$dir"
    if ! as_owner "$bindir/initdb" -D "$data" --no-sync --no-locale -E UTF8 -U postgres -A trust >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        echo "postgres-cluster: initdb failed in $data" >&2
        exit 1
    fi
    if ! as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=200" start >/dev/null; then
        cat "$dir/server.log" >&2 || true
        echo "postgres-cluster: the server did not start in $data" >&2
        exit 1
    fi
    ;;
stop)
    stop_cluster
    ;;
*)
    echo "postgres-cluster: unknown action $action" >&2
    exit 1
    ;;
esac
