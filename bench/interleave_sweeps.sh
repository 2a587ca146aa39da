#!/usr/bin/env bash
# Before and after on a noisy machine: runs the designs named in LIST (one
# benchmark name a line, e.g. Sweep/L1/double-f3/pa0.001/pb0.0012/a0.01/b0.05/N1e8)
# with each of two or more builds of bench_sweep, one design after the other,
# REPS times, and writes the smallest CPU seconds of each build per design to
# OUT (design, then a column per build; 999 for a run cancelled at CAP s).
#   bash bench/interleave_sweeps.sh LIST REPS CAP OUT OLD/bench_sweep NEW/bench_sweep
set -euo pipefail
[ $# -ge 6 ] || { sed -n '2,8p' "$0"; exit 2; }
list=$1 reps=$2 cap=$3 out=$4
shift 4
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for _ in $(seq "$reps"); do
  while read -r design; do
    for build in "$@"; do
      seconds=$("$build" --benchmark_filter="^$design/" --sweep_cap="$cap" 2>&1 |
                awk '/^  (Sweep|Table)\// {t = $2} END {print t}')
      echo "$design $build ${seconds:-none}" >> "$runs"
    done
  done < "$list"
done
awk -v builds="$*" '
  BEGIN { n = split(builds, B, " ") }
  { key = $1 " " $2; v = ($3 == ">cap" ? 999 : $3); if (!(key in best) || v < best[key]) best[key] = v; seen[$1] = 1 }
  END { for (d in seen) { printf "%s", d; for (i = 1; i <= n; i++) printf "\t%s", best[d " " B[i]]; printf "\n" } }
' "$runs" | sort > "$out"
