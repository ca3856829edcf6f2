#!/usr/bin/env python3
"""clang-tidy with the root .clang-tidy over the sources of the compile database.

Every translation unit of the release build's compile database under our source folders (the
app, the tests, the benchmarks and the fuzz targets; nothing generated into the build folder)
is checked, in parallel. Findings are printed as clang-tidy writes them and make the run fail.

A unit found clean is remembered under ~/.cache/soary-tidy/ (SOARY_TIDY_CACHE overrides) by a
hash of what clang-tidy would see: its version, the .clang-tidy file, the unit's compile
command and the unit preprocessed with its comments (so a NOLINT counts). A unit whose own text
or any header it includes changed is checked again; the others are not.

Usage: tools/tidy.py [-j N] [--no-cache] [FILE.cpp...]   (default: every unit, -j nproc)
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "release"
SOURCE_DIRS = ("engine", "services", "framework", "shell", "games", "audio", "screen", "ads",
               "analytics", "app", "tests", "bench")
# Findings in our own headers count too (the one unit that includes a header reports it).
HEADERS = ("^" + re.sub(r"([.\[\]()*+?{}|^$\\])", r"\\\1", str(ROOT)) + "/(" +
           "|".join(SOURCE_DIRS) + ")/")
FINDING = re.compile(r"^[^ ]+:[0-9]+:[0-9]+: (warning|error):", re.M)
# clang does not know the GCC-only -Wno-restrict of our flags.
EXTRA = ["-Wno-unknown-warning-option"]


def units(db, wanted):
    """The database's entries for our sources (WANTED: only these files), sorted by path."""
    picked = {}
    for entry in db:
        path = Path(entry["directory"], entry["file"]).resolve()
        try:
            rel = path.relative_to(ROOT)
        except ValueError:
            continue
        if rel.parts[0] not in SOURCE_DIRS:
            continue  # the build folder's generated files and anything outside the tree
        if wanted is not None and path not in wanted:
            continue
        picked[path] = entry
    return [picked[p] for p in sorted(picked)]


def compile_args(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a in ("-c", entry["file"]):
            continue
        out.append(a)
    return out


def cache_key(entry, salt):
    """A hash of the unit as clang-tidy sees it, or None when it cannot be preprocessed."""
    cmd = ["clang++", *compile_args(entry), *EXTRA, "-E", "-C", entry["file"], "-o", "-"]
    result = subprocess.run(cmd, cwd=entry["directory"], capture_output=True)
    if result.returncode != 0:
        return None
    h = hashlib.sha256(salt)
    h.update("\0".join(compile_args(entry)).replace(str(ROOT), "@").encode())
    h.update(result.stdout.replace(str(ROOT).encode(), b"@"))
    return h.hexdigest()


def check(entry, cache, salt):
    """(relative path, clang-tidy output when it found something or failed, from cache)."""
    rel = Path(entry["directory"], entry["file"]).resolve().relative_to(ROOT)
    key = cache_key(entry, salt) if cache is not None else None
    if key is not None and (cache / key).exists():
        return rel, None, True
    result = subprocess.run(
        ["clang-tidy", "-p", str(BUILD), "--quiet", f"--header-filter={HEADERS}",
         *[f"--extra-arg={a}" for a in EXTRA], entry["file"]],
        cwd=ROOT, capture_output=True, text=True)
    if result.returncode != 0 or FINDING.search(result.stdout):
        # Without the "N warnings generated." count lines of the headers outside our tree.
        noise = re.compile(r"^[0-9]+ warnings? generated\.$", re.M)
        return rel, result.stdout + noise.sub("", result.stderr).lstrip("\n"), False
    if key is not None:
        (cache / key).touch()
    return rel, None, False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--no-cache", action="store_true")
    parser.add_argument("files", nargs="*")
    opts = parser.parse_args()
    config = ROOT / ".clang-tidy"
    if not config.exists():
        sys.exit(f"tidy: no .clang-tidy at {ROOT}")
    if not (BUILD / "compile_commands.json").exists():
        subprocess.run(["cmake", "--preset", "release"], cwd=ROOT, check=True,
                       stdout=subprocess.DEVNULL)
    db = json.loads((BUILD / "compile_commands.json").read_text())
    wanted = {Path(f).resolve() for f in opts.files} if opts.files else None
    todo = units(db, wanted)
    if wanted is not None and len(todo) != len(wanted):
        sys.exit("tidy: not in the compile database: " +
                 " ".join(str(f) for f in wanted - {Path(e["directory"], e["file"]).resolve()
                                                    for e in todo}))

    cache = None
    if not opts.no_cache:
        cache = Path(os.environ.get("SOARY_TIDY_CACHE",
                                    Path.home() / ".cache" / "soary-tidy"))
        cache.mkdir(parents=True, exist_ok=True)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True).stdout
    salt = version + config.read_bytes()

    start = time.monotonic()
    failed, cached = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.j)) as pool:
        for rel, output, hit in pool.map(lambda e: check(e, cache, salt), todo):
            cached += hit
            if output is not None:
                failed.append(rel)
                print(output, end="", flush=True)
    seconds = time.monotonic() - start
    if failed:
        print(f"tidy: findings in {len(failed)} of {len(todo)} file(s): "
              + " ".join(map(str, failed)), file=sys.stderr)
        sys.exit(1)
    print(f"tidy: clean ({len(todo)} files, {cached} unchanged since a clean check) "
          f"in {seconds:.0f} s with {opts.j} jobs")


if __name__ == "__main__":
    main()
