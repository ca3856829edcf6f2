#!/usr/bin/env bash
# Runs each libFuzzer target for a given time: tools/fuzz.sh [SECONDS] [TARGET...]
# (targets: scene script services build_settings prefs animation cue_set; default all).
# At most $FUZZ_JOBS targets (default 4) run at once, one core each. The seed corpus of each
# is tests/fuzz/corpus/NAME; what the fuzzer finds grows build/fuzz/corpus/NAME; crashes go to
# build/fuzz/crashes/NAME/ (copy each into tests/fuzz/corpus/NAME/ as a regression file once
# it is fixed). A summary of executions per target is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-600}"
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=()
    for f in tests/fuzz/fuzz_*.cpp; do
        n="$(basename "$f" .cpp)"
        targets+=("${n#fuzz_}")
    done
fi
jobs="${FUZZ_JOBS:-4}"
source tools/deps.sh
soary_install_packages "${SOARY_PACKAGES[@]}" "${SOARY_FUZZ_PACKAGES[@]}" >/dev/null

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
run_one() {
    local name="$1"
    local work="build/fuzz/corpus/$name" crashes="build/fuzz/crashes/$name"
    mkdir -p "$work" "$crashes"
    "build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$work" "tests/fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 || true
}
running=0
for name in "${targets[@]}"; do
    run_one "$name" &
    running=$((running + 1))
    if [[ $running -ge $jobs ]]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-16s %12s %8s %10s %8s\n' target executions seconds exec/s crashes
for name in "${targets[@]}"; do
    log="build/fuzz/$name.log"
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
    time="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
    found="$(find "build/fuzz/crashes/$name" -type f | wc -l)"
    printf '%-16s %12s %8s %10s %8s\n' "$name" "$execs" "$seconds" "$time" "$found"
    if [[ $found -gt 0 ]]; then status=1; fi
done
exit $status
