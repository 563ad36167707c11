#!/bin/sh
# The module dependency check on small trees: the fixture's every fault is named with its file
# and line (and nothing the declarations allow), a clean tree passes, a bad tree fails.
# Usage: check_module_deps_test.sh CHECKER FIXTURE_DIR SCRATCH_DIR
checker="$1" fixture="$2" dir="$3"
mkdir -p "$dir"
status=0
fail() {
    echo "FAILED: $1"
    status=1
}

expected='CMakeLists.txt:4: engine module audio depends on mixer, which is not declared before it
src/game/stray/thing.h:1: src/game/stray is not declared with game_module() in CMakeLists.txt
src/engine/core/clock.h:3: engine module core includes engine/render/camera.h, but render is not among its DEPS
src/engine/core/clock.h:4: engine code includes game code (game/state/keys.h)
src/engine/render/camera.h:3: engine code includes app code (app/options.h)
src/game/combat/status.cpp:5: game module combat includes ../quest/quest_manager.h, but quest is not among its DEPS
src/game/combat/status.cpp:6: includes game/missing/gone.h from game/missing, which is not a declared module
src/game/combat/status.cpp:7: game module combat includes game/quest/quest_manager.h, but quest is not among its DEPS
src/game/combat/status.cpp:9: includes game/stray/thing.h from game/stray, which is not a declared module
src/game/combat/status.cpp:11: game module combat includes game/quest/quest_manager.h, but quest is not among its DEPS
src/game/quest/quest_manager.h:3: game code includes app code (app/options.h)
11 module dependency faults'
out=$(bash "$checker" "$fixture")
code=$?
[ "$code" -eq 1 ] || fail "the fixture's faults end with exit 1, got $code"
if [ "$out" != "$expected" ]; then
    fail "the fixture's faults, one line each:"
    printf '%s\n' "$out" >"$dir/got.txt"
    printf '%s\n' "$expected" >"$dir/expected.txt"
    diff "$dir/expected.txt" "$dir/got.txt"
fi

# A tree that keeps to its declarations passes in silence.
rm -rf "$dir/clean" && mkdir -p "$dir/clean/src/engine/core" "$dir/clean/src/game/state" \
    "$dir/clean/src/game/hud"
printf 'engine_module(core)\ngame_module(state)\ngame_module(hud DEPS state)\n' \
    >"$dir/clean/CMakeLists.txt"
printf '#include "engine/core/log.h"\n' >"$dir/clean/src/game/state/keys.h"
printf '#include "game/state/keys.h"\n#include "game/hud/bar.h"\n' >"$dir/clean/src/game/hud/bar.h"
out=$(bash "$checker" "$dir/clean")
code=$?
[ "$code" -eq 0 ] && [ -z "$out" ] || fail "a clean tree passes silently, got exit $code: $out"

# DEPS are direct: what a dependency uses is not reachable through it.
printf '#include "engine/core/log.h"\n' >"$dir/clean/src/game/hud/bar.h"
printf 'engine_module(core)\ngame_module(state)\ngame_module(hud DEPS state)\ngame_module(quest DEPS hud)\n' \
    >"$dir/clean/CMakeLists.txt"
mkdir -p "$dir/clean/src/game/quest"
printf '#include "game/hud/bar.h"\n#include "game/state/keys.h"\n' >"$dir/clean/src/game/quest/q.cpp"
out=$(bash "$checker" "$dir/clean")
case "$out" in
"src/game/quest/q.cpp:2: game module quest includes game/state/keys.h, but state is not among its DEPS"*) ;;
*) fail "an include of a dependency's dependency is a fault, got: $out" ;;
esac

# A declaration split over lines cannot be read, and says so.
printf 'engine_module(core\n    DEPS)\n' >"$dir/clean/CMakeLists.txt"
out=$(bash "$checker" "$dir/clean")
printf '%s\n' "$out" | grep -q '^CMakeLists.txt:1: a module declaration must fit on one line$' ||
    fail "a split declaration is named, got: $out"

# No tree at all.
out=$(bash "$checker" "$dir/nothing-here" 2>&1)
code=$?
[ "$code" -eq 2 ] && printf '%s\n' "$out" | grep -q 'no CMakeLists.txt' ||
    fail "a missing tree ends with exit 2 and says why, got exit $code: $out"

[ "$status" -eq 0 ] && echo "module dependency check: all cases pass"
exit $status
