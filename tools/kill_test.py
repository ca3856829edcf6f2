#!/usr/bin/env python3
"""Kill test of the whole game: runs soary headless with autoplay against one data folder and
SIGKILLs it at random moments, many times. After every kill prefs.json must parse as a JSON
object and no best score may be lower than before; the next start must not find
the folder locked.

  tools/kill_test.py [--kills N] [--seed S] [--binary PATH] [--max-delay SECONDS]
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The best scores of the games (framework/AppConstants.h).
BEST_SCORE_KEYS = ("PREF_SOARY_BIRD_HS", "PREF_SOARY_SPACE_HS", "PREF_BOUNCY_DUNK")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kills", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-delay", type=float, default=2.5)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "soary"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="soary-kill-")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    best = {}
    problems = []
    with open(os.path.join(ROOT, "assets", "scenes", "build.json")) as f:
        scenes = [s for s in json.load(f)["scenes"] if s not in ("Boot", "Splash", "Home")]
    scenes.append(None)  # from boot, as a player starts
    stats = {"kills": 0, "files_read": 0, "scores_raised": 0, "early_exits": 0, "mid_write": 0}
    try:
        for k in range(args.kills):
            cmd = [args.binary, "--headless", "--autoplay", "--seconds", "1000000", "--seed",
                   str(rng.randrange(1 << 30)), "--data-dir", data]
            scene = rng.choice(scenes)
            if scene:
                cmd += ["--scene", scene]
            p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            time.sleep(rng.uniform(0.0, args.max_delay))
            if p.poll() is not None:
                stats["early_exits"] += 1
                problems.append("kill %d: the game ended by itself (%s): %s" %
                                (k, p.returncode, p.stderr.read().decode()[-300:]))
                continue
            p.send_signal(signal.SIGKILL)
            p.wait()
            p.stderr.close()
            stats["kills"] += 1
            if any(n.startswith("prefs.json.tmp") for n in os.listdir(data)):
                stats["mid_write"] += 1  # the kill cut a write short
            path = os.path.join(data, "prefs.json")
            if not os.path.exists(path):
                continue  # killed before the first write
            try:
                with open(path) as f:
                    prefs = json.load(f)
                assert isinstance(prefs, dict)
            except (ValueError, AssertionError) as e:
                problems.append("kill %d: prefs.json does not parse: %s" % (k, e))
                continue
            stats["files_read"] += 1
            for key, value in prefs.items():
                if key not in BEST_SCORE_KEYS:
                    continue
                if value < best.get(key, 0):
                    problems.append("kill %d: %s went down from %d to %d" % (k, key, best[key], value))
                if value > best.get(key, 0):
                    stats["scores_raised"] += 1
                best[key] = max(best.get(key, 0), value)
    finally:
        leftovers = [n for n in os.listdir(data) if n != "prefs.json" and n != "prefs.json.lock"]
        shutil.rmtree(data, ignore_errors=True)
    for line in problems:
        print(line)
    print("kill test: %d kills (%d during a write), %d readable prefs.json after them, best "
          "scores %s, raised %d times, never lower; %d problems; files left besides the store "
          "and its lock: %s" %
          (stats["kills"], stats["mid_write"], stats["files_read"], json.dumps(best, sort_keys=True),
           stats["scores_raised"], len(problems), leftovers or "none"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
