#!/usr/bin/env python3
"""Whole-game asset fuzzer: mutated copies of the shipped scene and template files, each run
headless with autoplay for a few seconds (under the sanitizer build by default). Every copy
must either play (exit 0) or stop with an error naming a file (exit 1); a crash, a hang, a
sanitizer report or an error that names no file is a failure, kept for replay under
build/asset_fuzz/failures/.

  tools/asset_fuzz.py [--cases N] [--seed S] [--jobs J] [--seconds T] [--binary PATH]
"""
import argparse
import copy
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
from concurrent.futures import ThreadPoolExecutor

ODD_VALUES = [None, 0, -1, 1, 2.5, 1e6 + 1, -1e300, 3.5e38, "", "x", [], {}, True, [0], [1e39, 1],
              {"ref": "nope"}, "#GG0000"]


def fuzzed_files():
    files = []
    for sub in ("scenes", "templates"):
        d = os.path.join(ASSETS, sub)
        for name in sorted(os.listdir(d)):
            if name.endswith(".json") and name != "build.json":
                files.append(os.path.join(sub, name))
    return files


def nodes(value, path=()):
    """Every (path, value) of a JSON tree."""
    yield path, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from nodes(v, path + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from nodes(v, path + (i,))


def get(doc, path):
    for p in path:
        doc = doc[p]
    return doc


def ids_of(doc):
    return [v for p, v in nodes(doc) if p and p[-1] == "id" and isinstance(v, str)]


def mutate(doc, rng, templates):
    """Applies one mutation; answers what it did."""
    everything = list(nodes(doc))
    kind = rng.choice(["delete", "type", "empty", "ref", "template", "duplicate", "type", "delete"])
    if kind == "ref":
        refs = [p for p, v in everything if isinstance(v, dict) and set(v) == {"ref"}]
        if refs:
            p = rng.choice(refs)
            target = rng.choice(ids_of(doc) + ["nope"])
            get(doc, p)["ref"] = target
            return "ref %s -> %s" % ("/".join(map(str, p)), target)
        kind = "type"
    if kind == "template":
        uses = [p for p, v in everything if p and p[-1] == "template" and isinstance(v, str)]
        if uses:
            p = rng.choice(uses)
            name = rng.choice(templates + ["Missing"])
            get(doc, p[:-1])["template"] = name
            return "template %s -> %s" % ("/".join(map(str, p)), name)
        kind = "type"
    if kind == "empty":
        arrays = [p for p, v in everything if isinstance(v, list) and v]
        if arrays:
            p = rng.choice(arrays)
            get(doc, p[:-1])[p[-1]] = [] if p else None
            return "empty %s" % "/".join(map(str, p))
        kind = "type"
    if kind == "duplicate":
        arrays = [p for p, v in everything if isinstance(v, list) and v and p]
        if arrays:
            p = rng.choice(arrays)
            a = get(doc, p)
            i = rng.randrange(len(a))
            a.insert(i, copy.deepcopy(a[i]))
            return "duplicate %s/%d" % ("/".join(map(str, p)), i)
        kind = "type"
    members = [p for p, v in everything if p]
    if not members:
        return "none"
    p = rng.choice(members)
    parent = get(doc, p[:-1])
    if kind == "delete" and isinstance(parent, dict):
        del parent[p[-1]]
        return "delete %s" % "/".join(map(str, p))
    value = copy.deepcopy(rng.choice(ODD_VALUES))
    parent[p[-1]] = value
    return "type %s -> %s" % ("/".join(map(str, p)), json.dumps(value))


def run_case(args, case, files, templates, work):
    rng = random.Random(args.seed * 1000003 + case)
    rel = rng.choice(files)
    with open(os.path.join(ASSETS, rel)) as f:
        doc = json.load(f)
    done = [mutate(doc, rng, templates) for _ in range(rng.randint(1, 3))]
    assets = os.path.join(work, "assets")
    target = os.path.join(assets, rel)
    with open(target, "w") as f:
        json.dump(doc, f)
    cmd = [args.binary, "--headless", "--autoplay", "--seconds", str(args.seconds),
           "--data-dir", os.path.join(work, "data"), "--log", os.path.join(work, "log.txt")]
    scene = os.path.splitext(os.path.basename(rel))[0]
    if rel.startswith("scenes/") and rng.random() < 0.5:
        cmd += ["--scene", scene]
    env = dict(os.environ, SOARY_ASSETS=assets, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               ASAN_OPTIONS="detect_leaks=0:abort_on_error=0",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    try:
        p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=args.timeout)
        rc, err = p.returncode, p.stderr
    except subprocess.TimeoutExpired:
        rc, err = "hang", ""
    finally:
        shutil.copy(os.path.join(ASSETS, rel), target)  # the next case starts from the shipped file
        shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
    sanitizer = "ERROR: AddressSanitizer" in err or "runtime error:" in err or "LeakSanitizer" in err
    if rc == 0 and not sanitizer:
        outcome = "played"
    elif rc == 1 and not sanitizer and ".json" in err:
        outcome = "error naming the file"
    else:
        outcome = "FAILED"
    result = {"case": case, "file": rel, "mutations": done, "cmd": cmd[1:], "rc": rc,
              "outcome": outcome}
    if outcome == "FAILED":
        keep = os.path.join(ROOT, "build", "asset_fuzz", "failures", "%05d" % case)
        os.makedirs(os.path.dirname(os.path.join(keep, rel)), exist_ok=True)
        with open(os.path.join(keep, rel), "w") as f:
            json.dump(doc, f, indent=1)
        with open(os.path.join(keep, "stderr.txt"), "w") as f:
            f.write(err)
        with open(os.path.join(keep, "case.json"), "w") as f:
            json.dump(result, f, indent=1)
    return result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cases", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seconds", type=float, default=4)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "asan", "soary"))
    args = ap.parse_args()
    files = fuzzed_files()
    templates = sorted(os.path.splitext(n)[0] for n in os.listdir(os.path.join(ASSETS, "templates")))
    works = []
    for _ in range(args.jobs):
        w = tempfile.mkdtemp(prefix="soary-asset-fuzz-")
        shutil.copytree(ASSETS, os.path.join(w, "assets"))
        works.append(w)
    results = []
    try:
        with ThreadPoolExecutor(args.jobs) as pool:
            # Each worker owns one copy of the assets and runs its share of the cases in order.
            def worker(k):
                return [run_case(args, c, files, templates, works[k])
                        for c in range(k, args.cases, args.jobs)]
            for part in pool.map(worker, range(args.jobs)):
                results.extend(part)
    finally:
        for w in works:
            shutil.rmtree(w, ignore_errors=True)
    results.sort(key=lambda r: r["case"])
    counts = {}
    for r in results:
        counts[r["outcome"]] = counts.get(r["outcome"], 0) + 1
        if r["outcome"] == "FAILED":
            print("FAILED case %d: %s %s rc=%s" % (r["case"], r["file"], "; ".join(r["mutations"]),
                                                  r["rc"]))
    print("asset fuzzer: %d cases (seed %d): %s" % (
        len(results), args.seed, ", ".join("%s %d" % kv for kv in sorted(counts.items()))))
    return 1 if counts.get("FAILED") else 0


if __name__ == "__main__":
    sys.exit(main())
