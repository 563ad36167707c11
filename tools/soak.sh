#!/usr/bin/env bash
# The long checks to run before a release; each is too slow for ./test.
#   tools/soak.sh kill9 BUILD_DIR [ROUNDS]    kill -9 the playing game mid-run, ROUNDS times
#                                             (default 500), and check the save opens clean
#   tools/soak.sh fuzz  BUILD_DIR [SECONDS]   the content fuzzer (default an hour)
#   tools/soak.sh asan  ASAN_BUILD_DIR [MIN]  free roam under the sanitizers (default 25 min),
#                                             watching the resident memory once a minute
# Each prints its figures and exits non-zero on the first fault, leaving its files in a
# folder it names.
set -uo pipefail
mode="${1:?usage: tools/soak.sh kill9|fuzz|asan BUILD_DIR [AMOUNT]}"
build="$(cd "${2:?usage: tools/soak.sh kill9|fuzz|asan BUILD_DIR [AMOUNT]}" && pwd)"
amount="${3:-}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work="$(mktemp -d "${TMPDIR:-/tmp}/prowl-soak-$mode.XXXXXX")"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
prowl="$build/prowl"

# What the store says when a save could not be opened as it was left.
store_faults='settings: .*(is damaged|cannot use|is off)'

kill9() {
    local rounds="${amount:-500}" db="$work/settings.db" i
    for ((i = 1; i <= rounds; i++)); do
        "$prowl" --headless --autoplay --quests 2-17 --seed "$i" --settings "$db" \
            >"$work/run.log" 2>&1 &
        local pid=$!
        # Anywhere from start-up to well into a quest, where frames commit.
        sleep "$(awk -v s="$i" 'BEGIN { srand(s); printf "%.2f", 0.1 + rand() * 4 }')"
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        if ! "$prowl" --headless --scene MainScene --frames 2 --settings "$db" \
            >"$work/open.log" 2>&1; then
            echo "round $i: the game did not start after the kill (see $work/open.log)"
            return 1
        fi
        if grep -Eq "$store_faults" "$work/open.log"; then
            echo "round $i: the save was not opened as it was left:"
            grep -E "$store_faults" "$work/open.log"
            return 1
        fi
        ((i % 50 == 0)) && echo "$i kills, every save opened clean"
    done
    echo "kill9: $rounds kills mid-run, every save opened clean and whole"
}

fuzz() {
    PROWL_FUZZ_SECONDS="${amount:-3600}" "$root/tools/fuzz_content.sh" "$build"
}

asan() {
    local minutes="${amount:-25}" log="$work/asan.log"
    # Game time runs ahead of the clock headless, so ask for far more free roam than the soak
    # lasts and stop it at the deadline.
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=0" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$prowl" --headless --autoplay --quests 18 --free-roam $((minutes * 600)) --seed 1 \
        --settings "$work/settings.db" >"$log" 2>&1 &
    local pid=$! minute=0 first="" rss="" now status=0
    while kill -0 "$pid" 2>/dev/null && ((minute < minutes)); do
        sleep 60
        now=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
        [[ -z "$now" ]] && break
        rss=$now
        minute=$((minute + 1))
        [[ -z "$first" && $minute -eq 2 ]] && first=$rss # after the level has settled
        echo "minute $minute: resident ${rss} KB"
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        status=$?
    fi
    if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
        echo "asan: the sanitizers found a fault (see $log)"
        return 1
    fi
    if ((status != 0)); then
        echo "asan: free roam ended with status $status after $minute min (see $log)"
        return 1
    fi
    if [[ -n "$first" && $minute -gt 2 ]]; then
        echo "asan: $minute min clean; resident memory from minute 2 to $minute:" \
            "$((rss - first)) KB ($(((rss - first) * 60 / (minute - 2))) KB/h)"
    else
        echo "asan: $minute min clean"
    fi
}

case "$mode" in
kill9 | fuzz | asan) "$mode" || { echo "files kept in $work"; exit 1; } ;;
*) echo "unknown check '$mode': kill9, fuzz or asan" >&2; exit 2 ;;
esac
rm -rf "$work"
