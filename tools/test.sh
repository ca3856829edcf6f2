#!/usr/bin/env bash
# Installs what the build needs, builds the release configuration and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/deps.sh"
cd "$root"
soary_build_release
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset release
