#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it: in a window when there is a display,
# otherwise as a 60-second headless autoplay demo that saves a screenshot (demo.png, not
# tracked) and keeps its saved data in build/demo-data.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/deps.sh"
cd "$root"
soary_build_release

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$root/build/release/soary" "$@"
fi

shot="$root/demo.png"
# The demo's saved preferences stay in the build folder, apart from a real player's.
data="$root/build/demo-data"
mkdir -p "$data"
echo "soary: no display, so here is a headless autoplay demo of 60 seconds instead"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if ! "$root/build/release/soary" --headless --autoplay --seconds 60 --data-dir "$data" --screenshot "$shot" "$@"; then
    echo "soary: the demo could not run (see the line above)" >&2
    exit 1
fi
echo "soary: the last frame of the demo is in $shot"
