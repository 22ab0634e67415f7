#!/bin/sh
# Runs AllocatorBench three times (plain, with mimalloc preloaded, with jemalloc preloaded) and
# prints one table: every subject's time per item beside the "Malloc" baseline of the same workload
# and thread count, from each run. Only the baselines are taken from the preloaded runs; a ratio
# above 1 means slower than that malloc. Figures are medians of the repetitions.
#
# Usage: Benchmarks/allocator-baselines.sh [AllocatorBench binary] [extra benchmark arguments...]
set -eu

bench=${1:-build/default/Benchmarks/AllocatorBench}
[ $# -gt 0 ] && shift
repetitions=${REPETITIONS:-5}
libs=/usr/lib/x86_64-linux-gnu
mimalloc=$libs/libmimalloc.so.2
jemalloc=$libs/libjemalloc.so.2

if [ ! -x "$bench" ]; then
    echo "allocator-baselines: no benchmark at $bench; build it with: cmake --build --preset default --target AllocatorBench" >&2
    exit 1
fi
for lib in "$mimalloc" "$jemalloc"; do
    if [ ! -e "$lib" ]; then
        echo "allocator-baselines: $lib is missing; install libmimalloc-dev and libjemalloc-dev (scripts/install-deps.sh)" >&2
        exit 1
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() {
    name=$1
    preload=$2
    shift 2
    echo "allocator-baselines: $name run..." >&2
    env ${preload:+LD_PRELOAD=$preload} "$bench" --benchmark_repetitions="$repetitions" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" >"$out/$name.csv" 2>"$out/$name.err" || {
        cat "$out/$name.err" >&2
        echo "allocator-baselines: the $name run failed" >&2
        exit 1
    }
}

run glibc "" "$@"
run mimalloc "$mimalloc" --benchmark_filter=/Malloc/ "$@"
run jemalloc "$jemalloc" --benchmark_filter=/Malloc/ "$@"

# Rows "Workload/Subject/real_time/threads:N_median"; the time per item is 1 / items per second,
# over all threads together.
awk -F, '
    FNR == 1 { run = FILENAME; sub(/.*\//, "", run); sub(/\.csv$/, "", run); next }
    $1 !~ /_median"$/ { next }
    {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
        n = split(name, part, "/")
        threads = part[n]; sub(/threads:/, "", threads)
        key = part[1] SUBSEP threads
        ns = ($7 > 0) ? 1e9 / $7 : 0
        if (part[2] == "Malloc") base[run, key] = ns
        if (run == "glibc") { order[++rows] = part[1] SUBSEP threads SUBSEP part[2]; time[rows] = ns }
    }
    function ratio(r, key, ns) {
        if (!((r SUBSEP key) in base) || base[r SUBSEP key] <= 0) return "-"
        return sprintf("%.2f", ns / base[r SUBSEP key])
    }
    END {
        printf "%-14s %7s  %-20s %10s %11s %9s %11s %11s\n", "workload", "threads", "subject", "ns/item", "M items/s",
               "vs glibc", "vs mimalloc", "vs jemalloc"
        for (i = 1; i <= rows; ++i) {
            split(order[i], f, SUBSEP)
            key = f[1] SUBSEP f[2]
            printf "%-14s %7s  %-20s %10.2f %11.1f %9s %11s %11s\n", f[1], f[2], f[3], time[i],
                   (time[i] > 0 ? 1e3 / time[i] : 0), ratio("glibc", key, time[i]), ratio("mimalloc", key, time[i]),
                   ratio("jemalloc", key, time[i])
        }
    }
' "$out/glibc.csv" "$out/mimalloc.csv" "$out/jemalloc.csv"
