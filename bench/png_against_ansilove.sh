#!/bin/sh
# SPDX-License-Identifier: MIT
# termshow-render --full --png against ansilove on every tall picture of the corpus (more rows
# than a screen of 25, as the rows~N of MANIFEST.tsv says): for each, the median of RUNS
# runs of each program's wall time and peak resident memory (GNU time's %e and %M) and the size
# of the file each writes. Both draw 8x16 cells of 80 columns: ansilove is given each picture
# under a name ending .ans, so that it draws every one with its ANSI renderer (a .diz of its
# own is cut to its longest line).
#
#   bench/png_against_ansilove.sh [BUILD_DIR [CORPUS_DIR [RUNS]]]
set -eu
build=${1:-build}
corpus=${2:-../shared/corpus}
runs=${3:-5}
render="$build/termshow-render"
for tool in /usr/bin/time ansilove "$render"; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs the command RUNS times; prints "median-seconds median-KiB".
measure() {
  i=0
  : > "$out/times"
  while [ "$i" -lt "$runs" ]; do
    /usr/bin/time -f '%e %M' -a -o "$out/times" "$@" >/dev/null 2>&1
    i=$((i + 1))
  done
  echo "$(cut -d' ' -f1 "$out/times" | median) $(cut -d' ' -f2 "$out/times" | median)"
}

printf '%-12s %6s | %8s %8s %9s | %8s %8s %9s\n' picture rows \
  's' 'KiB' 'bytes' 'ansilove' 'KiB' 'bytes'
awk -F'\t' 'NR > 1 && match($10, /rows~[0-9]+/) {
  n = substr($10, RSTART + 5, RLENGTH - 5) + 0; if (n > 25) print $1, n }' \
  "$corpus/MANIFEST.tsv" |
  while read -r name rows; do
    ours=$(measure "$render" --full --png "$out/ours.png" "$corpus/$name")
    ln -sf "$(cd "$corpus" && pwd)/$name" "$out/picture.ans"
    theirs=$(measure ansilove -q -o "$out/theirs.png" "$out/picture.ans")
    printf '%-12s %6s | %8s %8s %9s | %8s %8s %9s\n' "$name" "$rows" \
      ${ours} "$(wc -c < "$out/ours.png")" ${theirs} "$(wc -c < "$out/theirs.png")"
  done
