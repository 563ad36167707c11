#!/usr/bin/env bash
# Mutates the real content files and loads and checks each result, for an hour by default.
# Usage: tools/fuzz_content.sh BUILD_DIR [SEED]   (PROWL_FUZZ_SECONDS sets the duration)
# A failure prints its seed; PROWL_FUZZ_SEED=<seed> PROWL_FUZZ_CASES=1 replays that case alone.
set -euo pipefail
build="${1:?usage: tools/fuzz_content.sh BUILD_DIR [SEED]}"
seed="${2:-$(date +%s)}"
export PROWL_FUZZ_SECONDS="${PROWL_FUZZ_SECONDS:-3600}" PROWL_FUZZ_SEED="$seed"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$(dirname "$0")/.."
echo "content fuzz: seed $seed for ${PROWL_FUZZ_SECONDS} s"
exec "$build/tests/test_app" --gtest_filter='ContentFuzz.*'
