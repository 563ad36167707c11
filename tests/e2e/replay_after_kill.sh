#!/bin/sh
# A session killed outright while it records (no chance to close its file) leaves a recording of
# every frame written before the kill, which replays as played.
# Usage: replay_after_kill.sh PROWL SCRATCH_DIR
prowl="$1" dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
"$prowl" --headless --autoplay --quests 4-7 --seed 1 --record "$dir/killed.prowlrec" \
    >"$dir/out.log" 2>&1 &
pid=$!
# Killed once the second quest is under way, so there are frames to keep.
while kill -0 "$pid" 2>/dev/null && ! grep -q "quest 5 begins" "$dir/out.log"; do
    sleep 0.1
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
"$prowl" --headless --replay "$dir/killed.prowlrec" 2>/dev/null
echo "exit=$?"
