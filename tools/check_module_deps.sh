#!/usr/bin/env bash
# Checks that the source tree uses its modules as CMakeLists.txt declares them.
# Usage: tools/check_module_deps.sh [ROOT]   (ROOT defaults to the repository)
#
# The engine_module(...) and game_module(...) lines of ROOT/CMakeLists.txt are the one source of
# truth: each names a folder of src/engine or src/game and, after DEPS, the modules it uses. DEPS
# are direct: a file may include its own module and the modules its DEPS name, not what those use
# in turn. A module may only name modules declared before it, so the graph has no cycle. Game code
# may include any engine header; engine code never includes game code, and neither includes app.
# Includes in angle brackets count too, and relative ones are taken from the including file.
# Every fault is printed as FILE:LINE: message; the exit status is 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cmake_file="$root/CMakeLists.txt"
if [[ ! -f "$cmake_file" ]]; then
    echo "check_module_deps: no CMakeLists.txt in $root" >&2
    exit 2
fi
if [[ ! -d "$root/src" ]]; then
    echo "check_module_deps: no src folder in $root" >&2
    exit 2
fi

cd "$root"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Includes of every engine and game source, quoted or not, as FILE:LINE:TEXT by file and line.
{ grep -rn --include='*.h' --include='*.hpp' --include='*.cpp' \
    -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src/engine src/game 2>/dev/null || true; } |
    sort -t: -k1,1 -k2,2n >"$tmp/includes"
# Every engine and game source, so a folder no declaration names is reported even without
# includes.
find src/engine src/game -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) \
    2>/dev/null | sort >"$tmp/sources" || true

awk -v cmake_file="CMakeLists.txt" -v includes="$tmp/includes" -v sources="$tmp/sources" '
function fault(where, message) {
    print where ": " message
    faults++
}
# The module a path lies in: "engine core", "game quest", "app", or "" for anything else.
function module_of(path,    parts, n, i) {
    n = split(path, parts, "/")
    if (parts[1] == "src") {
        for (i = 1; i < n; i++) parts[i] = parts[i + 1]
        n--
    }
    if (parts[1] == "app") return "app"
    if ((parts[1] == "engine" || parts[1] == "game") && n >= 3) return parts[1] " " parts[2]
    return ""
}
# A quoted include that starts with . or .. is found next to the including file first; the path
# from the root it stands for.
function beside(file, target,    parts, n, out, k, i) {
    if (target !~ /^\.\.?\//) return target
    n = split(file, parts, "/")
    k = 0
    for (i = 1; i < n; i++) out[++k] = parts[i]
    n = split(target, parts, "/")
    for (i = 1; i <= n; i++) {
        if (parts[i] == "..") {
            if (k > 0) k--
        } else if (parts[i] != ".") {
            out[++k] = parts[i]
        }
    }
    target = out[1]
    for (i = 2; i <= k; i++) target = target "/" out[i]
    return target
}
BEGIN {
    line_no = 0
    while ((getline text < cmake_file) > 0) {
        line_no++
        if (text !~ /^[[:space:]]*(engine|game)_module[[:space:]]*\(/) continue
        body = text
        sub(/^[[:space:]]*/, "", body)
        kind = body
        sub(/_module.*/, "", kind)
        sub(/^[a-z]+_module[[:space:]]*\(/, "", body)
        if (body !~ /\)/) {
            fault(cmake_file ":" line_no, "a module declaration must fit on one line")
            continue
        }
        sub(/\).*/, "", body)
        n = split(body, words, /[[:space:]]+/)
        name = words[1]
        if (name == "") {
            fault(cmake_file ":" line_no, "module declaration without a name")
            continue
        }
        if ((kind " " name) in declared) {
            fault(cmake_file ":" line_no, kind " module " name " is declared twice")
        }
        declared[kind " " name] = line_no
        section = ""
        for (w = 2; w <= n; w++) {
            if (words[w] == "DEPS" || words[w] == "LIBS") {
                section = words[w]
                continue
            }
            if (section != "DEPS" || words[w] == "") continue
            dep = words[w]
            if (!((kind " " dep) in declared)) {
                fault(cmake_file ":" line_no, kind " module " name " depends on " dep \
                      ", which is not declared before it")
            }
            allowed[kind " " name SUBSEP kind " " dep] = 1
        }
    }
    close(cmake_file)

    while ((getline source < sources) > 0) {
        m = module_of(source)
        if (m != "" && m != "app" && !(m in declared) && !(m in told)) {
            told[m] = 1
            split(m, mk, " ")
            fault(source ":1", "src/" mk[1] "/" mk[2] " is not declared with " mk[1] \
                  "_module() in CMakeLists.txt")
        }
    }

    while ((getline entry < includes) > 0) {
        if (entry == "") continue
        # FILE:LINE:TEXT; file names here have no colons.
        file = entry
        sub(/:.*/, "", file)
        rest = substr(entry, length(file) + 2)
        at = rest
        sub(/:.*/, "", at)
        target = substr(rest, length(at) + 2)
        sub(/^[^"<]*[<"]/, "", target)
        sub(/[>"].*/, "", target)
        from = module_of(file)
        to = module_of(beside(file, target))
        if (from == "" || from == "app" || to == "" || to == from) continue
        split(from, fk, " ")
        split(to, tk, " ")
        where = file ":" at
        if (to == "app") {
            fault(where, fk[1] " code includes app code (" target ")")
        } else if (fk[1] == "engine" && tk[1] == "game") {
            fault(where, "engine code includes game code (" target ")")
        } else if (fk[1] == "game" && tk[1] == "engine") {
            continue
        } else if (!(to in declared)) {
            fault(where, "includes " target " from " tk[1] "/" tk[2] \
                  ", which is not a declared module")
        } else if (!((from SUBSEP to) in allowed)) {
            fault(where, fk[1] " module " fk[2] " includes " target ", but " tk[2] \
                  " is not among its DEPS")
        }
    }
    if (faults) {
        print faults " module dependency fault" (faults == 1 ? "" : "s")
        exit 1
    }
}'
