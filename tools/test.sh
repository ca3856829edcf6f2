#!/usr/bin/env bash
# Installs what the build needs, builds the release configuration and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/deps.sh"
soary_install_packages
cd "$root"
cmake --preset release
cmake --build --preset release -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --preset release
