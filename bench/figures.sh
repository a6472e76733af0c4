#!/usr/bin/env bash
# Runs the benchmark programs RUNS times (default 11) and prints, for each figure, the median,
# the lowest and the highest of the runs' "msecs per iteration", as a Markdown table; a pair
# function's median of its pairs (its last figure on its line) is tabulated the same way.
#   bench/figures.sh [BUILD_DIR] [RUNS] [PROGRAM...]   (default: every bench_* program)
set -euo pipefail
build=${1:-build}
runs=${2:-11}
shift $(($# > 2 ? 2 : $#))
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for program in "$build"/bench/bench_*; do
    [ -x "$program" ] && [ -f "$program" ] && programs+=("$(basename "$program")")
  done
fi
export QT_QPA_PLATFORM=offscreen
results=$(mktemp)
trap 'rm -f "$results"' EXIT
for run in $(seq "$runs"); do
  for name in "${programs[@]}"; do
    program="$build/bench/$name"
    { "$program" 2>/dev/null || true; } | awk -v name="$(basename "$program")" '
      /^RESULT : / { figure = $0; sub(/^RESULT : [^:]*::/, "", figure); sub(/\(\):/, " ", figure);
                     sub(/:$/, "", figure); gsub(/"/, "", figure); next }
      figure != "" && /msecs per iteration/ { gsub(/,/, "", $1); print name "\t" figure "\t" $1; figure = "" }
      /^QINFO *: .* median [0-9.]+$/ {
        # A pair function'"'"'s own line: "... export / floor median 1.173" as a figure of its own.
        line = $0; sub(/^QINFO *: [^:]*::/, "", line); row = line; sub(/\) .*/, ")", row)
        ratio = line; sub(/.* median /, "", ratio); print name "\t" row " pair median" "\t" ratio }'
  done
done >"$results"
echo "| figure | median (ms) | min–max (ms) | runs |"
echo "|---|---|---|---|"
cut -f1,2 "$results" | awk '!seen[$0]++' | while IFS=$'\t' read -r program figure; do
  awk -F'\t' -v p="$program" -v f="$figure" '$1 == p && $2 == f { print $3 }' "$results" \
    | sort -g | awk -v label="$program $figure" '
      { v[NR] = $1 }
      END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
            printf "| %s | %g | %g–%g | %d |\n", label, m, v[1], v[NR], NR }'
done
