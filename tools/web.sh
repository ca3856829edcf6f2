#!/usr/bin/env bash
# Builds the browser version of soary into build/web/ and serves it on this machine only.
#
#   tools/web.sh                 # builds, then serves http://127.0.0.1:8080/soary.html
#   tools/web.sh --build-only    # builds and stops
#   SOARY_WEB_PORT=9000 tools/web.sh
#
# Installs what is missing (Debian's emscripten, dpkg-dev, chromium), builds the libraries for
# the browser from Debian's source packages once (tools/web_deps.sh, cached under
# ~/.cache/soary-web/), then the `web` preset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build_only=0
case "${1:-}" in
    --build-only) build_only=1 ;;
    "") ;;
    *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
esac

source tools/deps.sh
soary_install_packages
tools/web_deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web
cmake --build --preset web -j"${SOARY_JOBS:-$(nproc)}"
ls -l build/web/soary.html build/web/soary.js build/web/soary.wasm build/web/soary.data

if [[ $build_only -eq 1 ]]; then exit 0; fi
port="${SOARY_WEB_PORT:-8080}"
echo "soary: serving http://127.0.0.1:$port/soary.html (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
