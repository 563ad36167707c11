#!/bin/sh
# Damaged copies of a good recording, each replayed by prowl: every one must be refused with a
# message naming the file (and the frame, where the damage is in one) and exit code 2.
# Usage: replay_damaged.sh PROWL RECORDING SCRATCH_DIR
prowl="$1" good="$2" dir="$3"
mkdir -p "$dir"
size=$(wc -c <"$good")
status=0
check() { # name, expected message (grep -E), file
    out=$("$prowl" --headless --replay "$3" 2>&1)
    code=$?
    if [ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -Eq "$2"; then
        echo "ok: $1"
    else
        echo "FAILED: $1 (exit $code): $out" | tail -n 3
        status=1
    fi
}

head -c $((size - 3)) "$good" >"$dir/cut.prowlrec"
check "the end cut off" "cut.prowlrec: frame [0-9]+: truncated" "$dir/cut.prowlrec"

cp "$good" "$dir/flipped.prowlrec"
printf '\377' | dd of="$dir/flipped.prowlrec" bs=1 seek=$((size - 6)) conv=notrunc 2>/dev/null
check "a byte of the last frame flipped" "flipped.prowlrec: frame [0-9]+: damaged" \
    "$dir/flipped.prowlrec"

cp "$good" "$dir/format.prowlrec"
printf '\011' | dd of="$dir/format.prowlrec" bs=1 seek=8 conv=notrunc 2>/dev/null
check "another format" "format.prowlrec: recording format 9, this build reads format 1" \
    "$dir/format.prowlrec"

printf 'not a recording\n' >"$dir/text.prowlrec"
check "not a recording" "text.prowlrec: not a Prowl recording" "$dir/text.prowlrec"

check "no such file" "missing.prowlrec: cannot be opened" "$dir/missing.prowlrec"
exit $status
