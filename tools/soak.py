#!/usr/bin/env python3
"""Soak: long simulated autoplay of each game, headless. For each game scene it runs the
release build for --seconds (default an hour of play) and the sanitizer build for
--asan-seconds (default ten minutes), each also at ten minutes for the comparison, and
reports wall time, peak memory, entity counts and error lines. It fails when a run fails,
writes an error line, or its entity count or memory grows between ten minutes and the end.

  tools/soak.py [--seconds S] [--asan-seconds S] [--games NAME...]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOT_GAMES = {"Boot", "Splash", "Home"}
# Memory may move a little with the allocator; more than this between ten minutes and the
# end is growth. Entity counts move with the play (pipes and hoops come and go): more than a
# tenth more at the end is growth.
GROWTH_MIB = 8.0
GROWTH_ENTITIES = 1.10
# A game scene opened directly (--scene) skips the boot scene, which registers the ad
# managers: each interstitial the game asks for then logs this line. It says nothing about
# the soak.
NO_BOOT = "no ad manager is registered"


def run(binary, scene, seconds):
    with tempfile.TemporaryDirectory(prefix="soary-soak-") as d:
        cmd = [binary, "--headless", "--autoplay", "--scene", scene, "--seconds", str(seconds),
               "--data-dir", d + "/data", "--dump-state", d + "/dump.json", "--log", d + "/log.txt"]
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=1")
        start = time.time()
        p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.time() - start
        err = p.stderr.read().decode(errors="replace")
        p.stderr.close()
        dump = {}
        if os.path.exists(d + "/dump.json"):
            with open(d + "/dump.json") as f:
                dump = json.load(f)
        with open(d + "/log.txt") as f:
            lines = [l.rstrip() for l in f if " E " in l]
        errors = [l for l in lines if NO_BOOT not in l]
        return {"scene": scene, "seconds": seconds, "wall": wall,
                "rc": os.waitstatus_to_exitcode(status), "peak_mib": usage.ru_maxrss / 1024.0,
                "entities": dump.get("entities"), "errors": errors,
                "no_boot": len(lines) - len(errors),
                "sanitizer": "Sanitizer" in err or "runtime error:" in err}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=3600)
    ap.add_argument("--asan-seconds", type=float, default=600)
    ap.add_argument("--games", nargs="*")
    args = ap.parse_args()
    games = args.games
    if not games:
        with open(os.path.join(ROOT, "assets", "scenes", "build.json")) as f:
            games = [s for s in json.load(f)["scenes"] if s not in NOT_GAMES]
    plans = [("release", os.path.join(ROOT, "build", "release", "soary"), args.seconds),
             ("asan", os.path.join(ROOT, "build", "asan", "soary"), args.asan_seconds)]
    failed = False
    print("%-8s %-12s %9s %8s %9s %9s %6s %8s" % ("build", "game", "sim s", "wall s",
                                                  "peak MiB", "entities", "errors", "no-boot"))
    for build, binary, seconds in plans:
        if seconds <= 0:
            continue
        for game in games:
            first = min(600.0, seconds)
            runs = [run(binary, game, first)]
            if seconds > first:
                runs.append(run(binary, game, seconds))
            for r in runs:
                print("%-8s %-12s %9.0f %8.1f %9.1f %9s %6d %8d" % (
                    build, game, r["seconds"], r["wall"], r["peak_mib"], r["entities"],
                    len(r["errors"]), r["no_boot"]))
                for e in r["errors"][:5]:
                    print("    " + e)
                if r["rc"] != 0 or r["errors"] or r["sanitizer"]:
                    failed = True
            if len(runs) == 2:
                if runs[1]["entities"] > runs[0]["entities"] * GROWTH_ENTITIES:
                    print("    entity count changed: %s -> %s" % (runs[0]["entities"],
                                                                runs[1]["entities"]))
                    failed = True
                if runs[1]["peak_mib"] > runs[0]["peak_mib"] + GROWTH_MIB:
                    print("    memory grew: %.1f -> %.1f MiB" % (runs[0]["peak_mib"],
                                                                runs[1]["peak_mib"]))
                    failed = True
    print("soak: " + ("FAILED" if failed else "flat, no error lines"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
