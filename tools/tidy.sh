#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over every C++ source of the app, the tests and the
# benchmarks, in parallel over the release build's compile database (tools/tidy.py). Exits
# non-zero on any finding, which it prints.
# Usage: tools/tidy.sh [-j N] [--no-cache] [FILE.cpp...]   (default: all of them)
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/tidy.py" "$@"
