#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over every C++ source of the app, the tests and the
# benchmarks, using the compile commands of the release build. Exits non-zero on any finding.
# Usage: tools/tidy.sh [FILE.cpp...]   (default: all of them)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [[ ! -f .clang-tidy ]]; then
    echo "tidy: no .clang-tidy at $root" >&2
    exit 2
fi
if [[ ! -f build/release/compile_commands.json ]]; then
    cmake --preset release >/dev/null
fi

if [[ $# -gt 0 ]]; then
    files=("$@")
else
    mapfile -t files < <(find engine services framework shell games audio screen ads analytics \
        app tests bench -name '*.cpp' | sort)
fi

out="$(mktemp)"
trap 'rm -f "$out"' EXIT
# -Wno-unknown-warning-option: clang does not know the GCC-only -Wno-restrict of our flags.
status=0
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p build/release --quiet \
        --extra-arg=-Wno-unknown-warning-option >"$out" 2>/dev/null || status=$?

findings="$(grep -cE '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$out" || true)"
if [[ "$findings" -gt 0 ]]; then
    cat "$out"
    echo "tidy: $findings finding(s)" >&2
    exit 1
fi
if [[ "$status" -ne 0 ]]; then
    cat "$out"
    echo "tidy: clang-tidy failed (exit $status)" >&2
    exit 1
fi
echo "tidy: clean (${#files[@]} files)"
