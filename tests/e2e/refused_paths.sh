#!/bin/sh
# Paths and values the game must refuse out loud: each run's exit code and message are checked.
# Usage: refused_paths.sh PROWL SCRATCH_DIR
prowl="$1" dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$dir/data"
status=0
check() { # name, expected exit code, expected message (grep -E), prowl arguments...
    name="$1" want="$2" message="$3"
    shift 3
    out=$("$prowl" "$@" 2>&1)
    code=$?
    if [ "$code" -eq "$want" ] && printf '%s\n' "$out" | grep -Eq "$message"; then
        echo "ok: $name"
    else
        echo "FAILED: $name (exit $code): $(printf '%s\n' "$out" | tail -n 3)"
        status=1
    fi
}

check "a whole number too big for a setting" 2 "Quest=999999999999: a whole number must be" \
    --headless --frames 1 --set Quest=999999999999 --settings "$dir/settings.db"
check "settings on a device" 0 "cannot use /dev/null \(it is a device" \
    --headless --scene MainScene --frames 30 --seed 7 --frame-time 0.02 --settings /dev/null
# Events go to the user's data folder, never beside whatever --settings names.
if [ -e /dev/analytics.jsonl ] || [ ! -s "$dir/data/prowl/analytics.jsonl" ]; then
    echo "FAILED: analytics not in the user's data folder"
    status=1
fi
if [ -e /dev/full ]; then
    check "a screenshot on a full disk" 1 "could not write /dev/full: No space left" \
        --scene MainScene --frames 3 --settings "$dir/settings.db" --screenshot /dev/full
fi
exit $status
