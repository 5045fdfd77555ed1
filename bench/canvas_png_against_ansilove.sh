#!/bin/sh
# SPDX-License-Identifier: MIT
# termshow-render --canvas --png against ansilove -S on the same files, timed as whole processes
# by farm-bench (medians, the ratio pair by pair): a 160-column picture of 5,000 rows made here
# (a colour change every few cells, SAUCE TInfo1 160), and the corpus's BIN, XBin and wide ANSI
# files. Usage: bench/canvas_png_against_ansilove.sh BUILD_DIR [CORPUS_DIR]
set -eu
build=${1:?usage: $0 BUILD_DIR [CORPUS_DIR]}
corpus=${2:-$(dirname "$0")/../../shared/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/wide5000.ans" <<'PY'
import random, struct, sys
random.seed(1)
out = bytearray()
for _ in range(5000):
    column = 0
    while column < 160:
        n = min(random.randint(1, 12), 160 - column)
        out += b'\x1b[%d;%dm' % (30 + random.randint(0, 7), 40 + random.randint(0, 7))
        out += bytes(random.choice(b'\xdb\xb0\xb1\xb2\xdc\xdf ') for _ in range(n))
        column += n
record = bytearray(b'SAUCE00' + b' ' * 83 + bytes(38))
record[90:94] = struct.pack('<I', len(out))
record[94:100] = bytes([1, 1]) + struct.pack('<HH', 160, 5000)
open(sys.argv[1], 'wb').write(out + b'\x1a' + record)
PY
for file in "$work/wide5000.ans" "$corpus"/art030.bin "$corpus"/art031.xb "$corpus"/art015.ans \
            "$corpus"/art014.ans; do
  [ -f "$file" ] || continue
  echo "== $(basename "$file")"
  farm-bench -n 5 --timeout 300 --vs "ansilove -S -q -o $work/b.png $file" -- \
    "$build/termshow-render" --canvas --png "$work/a.png" "$file"
  ls -l "$work/a.png" "$work/b.png"
done
