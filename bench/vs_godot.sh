#!/usr/bin/env bash
# Whole-process cost of soary against a Godot 3 build of the same bird game, timed side by side
# in one run: wall time and peak resident memory of each program, paired run by run (the two
# alternate, so drift on a busy machine falls on both), with the median of each and of the
# paired ratios.
#
#   bench/vs_godot.sh [SOARY_BINARY]      (default build/release/soary)
#
# Settings from the environment: REPS (runs of each program per case, default 7), SECONDS_OF_PLAY
# (default 600), PEER (the Godot project, default ../shared/peers/godot-bird beside the
# repository), CASES (default "bird space start", plus "dunk" when the scene exists).
# Installs Debian's godot3-server and time packages when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
soary="$(realpath "${1:-$root/build/release/soary}")"
reps="${REPS:-7}"
play="${SECONDS_OF_PLAY:-600}"
peer="${PEER:-$root/../shared/peers/godot-bird}"
frames=$((play * 60))

need=()
command -v godot3-server >/dev/null || need+=(godot3-server)
[[ -x /usr/bin/time ]] || need+=(time)
if [[ ${#need[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${need[@]}"
fi
[[ -x "$soary" ]] || { echo "vs_godot: no soary binary at $soary" >&2; exit 2; }
[[ -f "$peer/project.godot" ]] || { echo "vs_godot: no Godot project at $peer" >&2; exit 2; }

# The peer runs as many live pipe pairs as the bird scene.
pipes="$(grep -o '"pipeCount": *[0-9]*' "$root/assets/scenes/SoaryBird.json" | head -1 | grep -o '[0-9]*$')"

cases="${CASES:-bird space start}"
if [[ -z "${CASES:-}" && -f "$root/assets/scenes/BouncyDunk.json" ]]; then cases="bird space dunk start"; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure OUT CMD...: appends "seconds peak_kib cpu_seconds" of one run of CMD to OUT.
measure() {
    local out=$1
    shift
    local t0 t1
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/mem" "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    read -r peak user sys < <(tail -1 "$work/mem")
    echo "$(div "$t1 - $t0" 1) $peak $(div "$user + $sys" 1)" >>"$out"
}

soary_cmd() {  # the soary command line of a case
    local data="$work/data"
    rm -rf "$data"
    case $1 in
        bird) echo "$soary --headless --autoplay --seconds $play --data-dir $data" ;;
        space) echo "$soary --headless --autoplay --seconds $play --scene SoarySpace --data-dir $data" ;;
        dunk) echo "$soary --headless --autoplay --seconds $play --scene BouncyDunk --data-dir $data" ;;
        start) echo "$soary --headless --frames 1 --data-dir $data" ;;
    esac
}
godot_cmd() {
    local f=$frames
    [[ $1 == start ]] && f=1
    echo "godot3-server --path $peer --fixed-fps 60 -- --frames=$f --pipes=$pipes"
}

div() { awk "BEGIN {print ($1) / ($2)}"; }  # div A B: A / B, A may be a sum
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

printf 'soary %s against the Godot peer (%s pipe pairs), %s runs each, %s s of play\n' \
    "$soary" "$pipes" "$reps" "$play"
printf '%-6s %10s %10s %8s   %10s %10s %8s   %8s\n' case soary_s godot_s wall× soary_MiB godot_MiB peak× cpu×
for c in $cases; do
    : >"$work/$c.s"
    : >"$work/$c.g"
    for ((i = 0; i < reps; i++)); do
        # shellcheck disable=SC2046
        if ((i % 2 == 0)); then
            measure "$work/$c.s" $(soary_cmd "$c")
            measure "$work/$c.g" $(godot_cmd "$c")
        else
            measure "$work/$c.g" $(godot_cmd "$c")
            measure "$work/$c.s" $(soary_cmd "$c")
        fi
    done
    paste -d' ' "$work/$c.s" "$work/$c.g" >"$work/$c.pair"
    sw=$(cut -d' ' -f1 "$work/$c.s" | median)
    gw=$(cut -d' ' -f1 "$work/$c.g" | median)
    sm=$(cut -d' ' -f2 "$work/$c.s" | median)
    gm=$(cut -d' ' -f2 "$work/$c.g" | median)
    wr=$(awk '{print $1/$4}' "$work/$c.pair" | median)
    mr=$(awk '{print $2/$5}' "$work/$c.pair" | median)
    cr=$(awk '{print ($6 > 0) ? $3/$6 : 0}' "$work/$c.pair" | median)
    printf '%-6s %10.4f %10.4f %8.3f   %10.1f %10.1f %8.3f   %8.3f\n' "$c" "$sw" "$gw" "$wr" \
        "$(div "$sm" 1024)" "$(div "$gm" 1024)" "$mr" "$cr"
    echo "$sw $sm" >"$work/$c.med"
done
# Each other game's own cost against the bird game's (same length of play).
for c in space dunk; do
    if [[ -f "$work/$c.med" && -f "$work/bird.med" ]]; then
        read -r bw bm <"$work/bird.med"
        read -r cw cm <"$work/$c.med"
        printf '%s against bird: wall %.3f, peak memory %.3f\n' "$c" "$(div "$cw" "$bw")" \
            "$(div "$cm" "$bm")"
    fi
done
echo "(wall×, peak× and cpu× (user + system seconds) are medians of the paired ratios soary/godot;"
echo " on a busy machine cpu× is the steadier of the two times)"
