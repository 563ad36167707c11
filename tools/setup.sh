#!/usr/bin/env bash
# Shared set-up for ./play and ./test: install missing Debian packages, configure, build.
# Usage: tools/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$1"
shift

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done <"$root/tools/packages.txt"

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        # ./play and ./test started together both get here: the second waits for the first's
        # apt lock instead of failing at once.
        lock_wait=(-o DPkg::Lock::Timeout=600)
        if command -v fuser >/dev/null && fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; then
            echo "Another package install is running; waiting for it (up to 10 minutes)..."
        fi
        apt-get "${lock_wait[@]}" update -qq
        apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Missing packages. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
fi

jobs=$(nproc)
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
fi
cmake --build "$build_dir" -j "$jobs"
