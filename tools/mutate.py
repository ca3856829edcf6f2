#!/usr/bin/env python3
"""A small mutation tester for this repository's C++ code.

    tools/mutate.py ads/ analytics/ shell/SplashController.cpp
    tools/mutate.py --per-file 8 --jobs 3 --time-budget 1800 ads/ analytics/

Each mutant is one simple change to one line of a source file: a call statement deleted, a
condition negated, '<' and '<=' (or '>' and '>=') swapped, an integer or floating constant
changed, a returned value replaced. For each mutant the tool rebuilds incrementally, runs the
test binary (stopping at the first failing test) and restores the file. A mutant the tests
do not notice is a survivor, printed as `file:line: change`.

The tree you run it from is never written: every worker mutates its own copy of the sources
(build/mutate-N/src) and builds it in its own build directory (build/mutate-N/build), so the
normal builds are not disturbed and the copies are kept for fast incremental runs next time.
A worker restores its copy's file after each mutant, also when the run is interrupted
(SIGINT, SIGTERM, SIGHUP), and at the end the tool re-syncs every copy from the tree,
rewriting any file that differs.

Survivors listed in tests/mutation-notes.txt (one `file:line: change -- reason` a line; the
line number is not compared, so the notes survive edits above the line) are counted as "left
alone" instead of "survived". Exit status: 0 when no unexplained survivor is left, 1 otherwise,
2 for bad arguments or a baseline that does not build or pass, 130 when interrupted.
"""

from __future__ import annotations

import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
NOTES = ROOT / "tests" / "mutation-notes.txt"
SKIP_DIRS = {"build", ".git", "node_modules", "__pycache__"}
TEST_TARGET = "soary_tests"


# --- finding mutants -------------------------------------------------------------------------


@dataclass(frozen=True)
class Mutant:
    path: str  # relative to the repository root
    line: int  # 1-based
    change: str  # what the change does, shown to the reader and matched against the notes
    new_line: str  # the whole replacement line
    old_line: str = ""  # the line it replaces, checked before the change is made

    def key(self) -> tuple[str, str]:
        return (self.path, self.change)


def code_mask(line: str, in_block_comment: bool) -> tuple[list[bool], bool]:
    """Marks the characters of LINE that are code (not inside a string, character literal or
    comment). Returns the mask and whether a block comment is still open at the end."""
    mask = [False] * len(line)
    i = 0
    quote = ""
    while i < len(line):
        c = line[i]
        if in_block_comment:
            if line.startswith("*/", i):
                in_block_comment = False
                i += 2
                continue
            i += 1
            continue
        if quote:
            if c == "\\":
                i += 2
                continue
            if c == quote:
                quote = ""
            i += 1
            continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            in_block_comment = True
            i += 2
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a quote.
            if c == "'" and i > 0 and line[i - 1].isalnum():
                mask[i] = True
                i += 1
                continue
            quote = c
            i += 1
            continue
        mask[i] = True
        i += 1
    return mask, in_block_comment


def all_code(mask: list[bool], start: int, end: int) -> bool:
    return all(mask[start:end])


def balanced(text: str) -> bool:
    depth = 0
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def top_level_has(text: str, token: str) -> bool:
    depth = 0
    for i, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and text.startswith(token, i):
            return True
    return False


CALL_STATEMENT = re.compile(r"^(\s*)((?:[A-Za-z_][\w:]*(?:\.|->|::))*[A-Za-z_]\w*\s*\(.*\)\s*;)\s*$")
NOT_CALLS = ("return", "if", "for", "while", "switch", "case", "delete", "throw", "co_await",
             "co_return", "co_yield", "static_assert", "sizeof", "using", "typedef")
CONDITION = re.compile(r"\b(if|while)\s*\(")
RETURN_VALUE = re.compile(r"^(\s*)return\s+(.+);\s*$")
NUMBER = re.compile(r"(?<![\w.])(\d+\.\d*|\.\d+|\d+)([fF]?)(?![\w.'])")
COMPARISON = re.compile(r"(?<=\s)(<=|>=|<|>)(?=\s)")


def condition_span(line: str, open_paren: int) -> int:
    """The index of the parenthesis closing the one at OPEN_PAREN, or -1."""
    depth = 0
    for i in range(open_paren, len(line)):
        if line[i] == "(":
            depth += 1
        elif line[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def changed_number(text: str, suffix: str) -> str:
    if "." in text:
        value = float(text)
        new = 1.0 if value == 0.0 else value * 2.0
        out = repr(new)
        return out + suffix
    value = int(text)
    return str(1 if value == 0 else 0 if value == 1 else value + 1)


def mutants_of_line(path: str, number: int, line: str, mask: list[bool]) -> list[Mutant]:
    out: list[Mutant] = []
    stripped = line.strip()
    if not stripped or stripped.startswith("#"):
        return out
    shown = stripped if len(stripped) <= 90 else stripped[:87] + "..."

    # A call statement on one line, deleted.
    m = CALL_STATEMENT.match(line)
    if m and mask[m.start(2)] and mask[m.end(2) - 1]:
        statement = m.group(2)
        first = re.match(r"[A-Za-z_]\w*", statement).group(0)
        if first not in NOT_CALLS and balanced(statement) and not top_level_has(statement, "="):
            out.append(Mutant(path, number, f"delete call: {shown}", m.group(1) + ";\n"))

    # A condition negated.
    for cm in CONDITION.finditer(line):
        if not mask[cm.start()]:
            continue
        open_paren = cm.end() - 1
        close = condition_span(line, open_paren)
        if close < 0:
            continue
        cond = line[open_paren + 1:close]
        if ";" in cond or ":" in cond.replace("::", ""):
            continue  # a range-for or an init statement
        new = line[:open_paren + 1] + "!(" + cond + ")" + line[close:]
        out.append(Mutant(path, number, f"negate condition: {shown}", new))

    # '<' and '<=' (or '>' and '>=') swapped; only spaced binary operators, never templates.
    swaps = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
    for k, sm in enumerate(COMPARISON.finditer(line)):
        if not all_code(mask, sm.start(), sm.end()) or "<<" in line or ">>" in line:
            continue
        op = sm.group(1)
        new = line[:sm.start()] + swaps[op] + line[sm.end():]
        out.append(Mutant(path, number, f"'{op}' -> '{swaps[op]}' #{k + 1}: {shown}", new))

    # A returned value replaced.
    rm = RETURN_VALUE.match(line)
    if rm and all_code(mask, rm.start(2), rm.end(2)):
        value = rm.group(2).strip()
        replacement = {"true": "false", "false": "true", "nullptr": None}.get(value, "")
        if replacement is None:
            pass
        elif replacement:
            out.append(Mutant(path, number, f"return {replacement}: {shown}",
                              f"{rm.group(1)}return {replacement};\n"))
        elif not NUMBER.fullmatch(value):
            out.append(Mutant(path, number, f"return {{}}: {shown}", f"{rm.group(1)}return {{}};\n"))

    # A boolean constant assigned or passed, flipped.
    for k, bm in enumerate(re.finditer(r"\b(true|false)\b", line)):
        if rm or not mask[bm.start()]:
            continue
        flipped = "false" if bm.group(1) == "true" else "true"
        new = line[:bm.start()] + flipped + line[bm.end():]
        out.append(Mutant(path, number, f"{bm.group(1)} -> {flipped} #{k + 1}: {shown}", new))

    # An integer or floating constant changed.
    if not re.match(r"^\s*(case\b|.*\boperator\b)", line):
        for k, nm in enumerate(NUMBER.finditer(line)):
            if not all_code(mask, nm.start(), nm.end()):
                continue
            text, suffix = nm.group(1), nm.group(2)
            new_text = changed_number(text, suffix)
            new = line[:nm.start()] + new_text + line[nm.end():]
            out.append(Mutant(path, number, f"{text}{suffix} -> {new_text} #{k + 1}: {shown}", new))
    return out


def with_old(mutants: list[Mutant], line: str) -> list[Mutant]:
    return [Mutant(m.path, m.line, m.change, m.new_line, line) for m in mutants]


def mutants_of_file(path: str) -> list[Mutant]:
    lines = (ROOT / path).read_text().splitlines(keepends=True)
    out: list[Mutant] = []
    in_block = False
    for i, line in enumerate(lines):
        if not line.endswith("\n"):
            line += "\n"
        mask, in_block_after = code_mask(line, in_block)
        skip = in_block or line.strip().startswith(("ENGINE_REGISTER", "v.Field", "v.Op"))
        in_block = in_block_after
        if skip:
            continue  # registration and field tables are checked by the loader tests
        out.extend(with_old(mutants_of_line(path, i + 1, line, mask), line))
    return out


def sample(mutants: list[Mutant], per_file: int, seed: int) -> list[Mutant]:
    if per_file <= 0 or len(mutants) <= per_file:
        return mutants
    digest = hashlib.sha256(f"{seed}:{mutants[0].path}".encode()).hexdigest()
    rng = random.Random(int(digest[:16], 16))
    chosen = sorted(rng.sample(range(len(mutants)), per_file))
    return [mutants[i] for i in chosen]


def source_files(args: list[str], headers: bool) -> list[str]:
    files: list[str] = []
    for a in args:
        p = (Path.cwd() / a).resolve()
        if not p.exists() or ROOT not in (p, *p.parents):
            raise SystemExit(f"mutate.py: {a}: not a file or folder of this repository")
        if p.is_file():
            files.append(str(p.relative_to(ROOT)))
            continue
        for f in sorted(p.rglob("*")):
            if f.suffix == ".cpp" or (headers and f.suffix == ".h"):
                files.append(str(f.relative_to(ROOT)))
    return sorted(dict.fromkeys(files))


# --- the notes of survivors left alone -----------------------------------------------------------


NOTE = re.compile(r"^(?P<path>[^:\s]+):(?P<line>\d+): (?P<change>.*?) -- (?P<reason>.+)$")


def read_notes() -> dict[tuple[str, str], str]:
    notes: dict[tuple[str, str], str] = {}
    if not NOTES.exists():
        return notes
    for raw in NOTES.read_text().splitlines():
        if not raw.strip() or raw.startswith("#"):
            continue
        m = NOTE.match(raw)
        if m:
            notes[(m.group("path"), m.group("change"))] = m.group("reason")
    return notes


# --- the workers ----------------------------------------------------------------------------------


class Interrupted(Exception):
    pass


STOP = threading.Event()
SIGNALLED = threading.Event()
RUNNING: set[subprocess.Popen] = set()
RUNNING_LOCK = threading.Lock()


def run(cmd: list[str], cwd: Path, env: dict[str, str], timeout: float | None) -> tuple[int, str]:
    """Runs CMD in its own process group; returns its status (None-like -9 on timeout)."""
    if STOP.is_set():
        raise Interrupted()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, start_new_session=True)
    with RUNNING_LOCK:
        RUNNING.add(proc)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return -9, out
    finally:
        with RUNNING_LOCK:
            RUNNING.discard(proc)
        if STOP.is_set():
            raise Interrupted()


def sync_tree(dest: Path) -> None:
    """Makes DEST a copy of the repository's sources, writing only files that differ, so that
    the copy's build stays incremental."""
    wanted: set[Path] = set()
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        rel_dir = Path(dirpath).relative_to(ROOT)
        for name in filenames:
            rel = rel_dir / name
            wanted.add(rel)
            src, dst = ROOT / rel, dest / rel
            data = src.read_bytes()
            if dst.exists() and dst.read_bytes() == data:
                continue
            dst.parent.mkdir(parents=True, exist_ok=True)
            dst.write_bytes(data)
            shutil.copymode(src, dst)
    for dirpath, dirnames, filenames in os.walk(dest):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        for name in filenames:
            rel = Path(dirpath).relative_to(dest) / name
            if rel not in wanted:
                (dest / rel).unlink()


@dataclass
class Result:
    mutant: Mutant
    outcome: str  # killed, survived, not compiled, not run
    seconds: float = 0.0


@dataclass
class Worker:
    index: int
    base: Path
    build_jobs: int
    test_filter: str
    src: Path = field(init=False)
    build: Path = field(init=False)
    env: dict[str, str] = field(init=False)
    test_timeout: float = 600.0

    def __post_init__(self) -> None:
        self.src = self.base / f"mutate-{self.index}" / "src"
        self.build = self.base / f"mutate-{self.index}" / "build"
        home = self.base / f"mutate-{self.index}" / "home"
        tmp = self.base / f"mutate-{self.index}" / "tmp"
        for d in (self.src, self.build, home, tmp):
            d.mkdir(parents=True, exist_ok=True)
        self.env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                        HOME=str(home), TMPDIR=str(tmp), XDG_DATA_HOME=str(home / "data"))
        self.env.pop("SOARY_BUILD_SETTINGS", None)
        self.env.pop("SOARY_ASSETS", None)

    def prepare(self) -> str | None:
        """Copies the tree, configures, builds and runs the unchanged tests. Returns an error
        text, or None when the baseline is green."""
        sync_tree(self.src)
        if not (self.build / "CMakeCache.txt").exists():
            code, out = run(["cmake", "-S", str(self.src), "-B", str(self.build),
                             "-DCMAKE_BUILD_TYPE=Release", "-DSOARY_WERROR=OFF",
                             "-DSOARY_BUILD_BENCH=OFF"], self.src, self.env, None)
            if code != 0:
                return "configure failed:\n" + out[-3000:]
        if not self.compile():
            return "the unchanged tree does not build in " + str(self.build)
        start = time.monotonic()
        code, out = self.test(None)
        if code != 0:
            return "the unchanged tests fail:\n" + out[-3000:]
        self.test_timeout = max(60.0, 3.0 * (time.monotonic() - start) + 30.0)
        return None

    def compile(self) -> bool:
        code, _ = run(["cmake", "--build", str(self.build), "--target", TEST_TARGET, "-j",
                       str(self.build_jobs)], self.src, self.env, None)
        return code == 0

    def test(self, timeout: float | None) -> tuple[int, str]:
        cmd = [str(self.build / TEST_TARGET), "--gtest_fail_fast", "--gtest_brief=1"]
        if self.test_filter:
            cmd.append("--gtest_filter=" + self.test_filter)
        return run(cmd, self.build, self.env, timeout)

    def try_mutant(self, m: Mutant) -> Result:
        target = self.src / m.path
        original = target.read_bytes()
        lines = original.decode().splitlines(keepends=True)
        if len(lines) < m.line or lines[m.line - 1].rstrip("\n") != m.old_line.rstrip("\n"):
            return Result(m, "not run")  # the file changed since the run began
        lines[m.line - 1] = m.new_line
        start = time.monotonic()
        try:
            target.write_text("".join(lines))
            if not self.compile():
                return Result(m, "not compiled", time.monotonic() - start)
            code, _ = self.test(self.test_timeout)
            return Result(m, "survived" if code == 0 else "killed", time.monotonic() - start)
        finally:
            target.write_bytes(original)

    def restore_all(self) -> None:
        sync_tree(self.src)


# --- the run --------------------------------------------------------------------------------------


def folder_of(path: str) -> str:
    parts = Path(path).parts
    return parts[0] + "/" if len(parts) > 1 else path


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="+", help="source files or folders")
    parser.add_argument("--per-file", type=int, default=0,
                        help="at most N mutants a file, a sample fixed by --seed (0: all)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the per-file sample")
    parser.add_argument("--jobs", type=int, default=3,
                        help="workers, each with its own copy of the tree (default 3)")
    parser.add_argument("--build-jobs", type=int, default=2,
                        help="compiler jobs of each worker's build (default 2)")
    parser.add_argument("--time-budget", type=float, default=0.0,
                        help="start no mutant after this many seconds (0: no limit)")
    parser.add_argument("--build-dir", default=str(ROOT / "build"),
                        help="where the mutate-N copies live (default build/)")
    parser.add_argument("--headers", action="store_true", help="also mutate headers in folders")
    parser.add_argument("--filter", default="", help="a gtest filter for the test runs")
    parser.add_argument("--list", action="store_true", help="list the mutants and stop")
    args = parser.parse_args()
    if args.jobs < 1 or args.build_jobs < 1:
        parser.error("--jobs and --build-jobs must be at least 1")

    files = source_files(args.paths, args.headers)
    per_file = [sample(mutants_of_file(f), args.per_file, args.seed) for f in files]
    # Files take turns, so that a time budget cuts every folder alike.
    mutants: list[Mutant] = []
    for k in range(max((len(p) for p in per_file), default=0)):
        mutants.extend(p[k] for p in per_file if k < len(p))
    if args.list:
        for m in mutants:
            print(f"{m.path}:{m.line}: {m.change}")
        return 0
    notes = read_notes()
    print(f"mutate.py: {len(mutants)} mutants in {len(files)} files, {args.jobs} workers",
          flush=True)

    started = time.monotonic()
    base = Path(args.build_dir).resolve()
    workers = [Worker(i + 1, base, args.build_jobs, args.filter) for i in range(args.jobs)]

    def on_signal(signum, _frame):
        SIGNALLED.set()
        STOP.set()
        with RUNNING_LOCK:
            for proc in list(RUNNING):
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, on_signal)

    results: list[Result] = []
    lock = threading.Lock()
    queue = list(reversed(mutants))
    errors: list[str] = []

    def work(w: Worker) -> None:
        try:
            error = w.prepare()
            if error:
                errors.append(f"worker {w.index}: {error}")
                STOP.set()
                return
            while True:
                with lock:
                    if not queue or STOP.is_set():
                        return
                    if args.time_budget and time.monotonic() - started > args.time_budget:
                        return
                    m = queue.pop()
                r = w.try_mutant(m)
                with lock:
                    results.append(r)
                    if r.outcome == "survived":
                        tag = " (left alone)" if m.key() in notes else ""
                        print(f"{m.path}:{m.line}: {m.change}{tag}", flush=True)
        except Interrupted:
            return

    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    for t in threads:
        t.start()
    try:
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(timeout=0.2)
    finally:
        STOP.set()
        for t in threads:
            t.join()
        for w in workers:
            w.restore_all()

    if errors:
        print("\n".join(errors), file=sys.stderr)
        return 2
    interrupted = len(results) < len(mutants)
    ran = {r.mutant for r in results}
    results.extend(Result(m, "not run") for m in mutants if m not in ran)

    print()
    print(f"{'folder':<14}{'changes':>8}{'killed':>8}{'survived':>10}{'left alone':>12}"
          f"{'not compiled':>14}{'not run':>9}")
    unexplained = 0
    folders = sorted({folder_of(r.mutant.path) for r in results})
    for folder in folders + ["total"]:
        rs = [r for r in results if folder == "total" or folder_of(r.mutant.path) == folder]
        count = lambda o: sum(1 for r in rs if r.outcome == o)  # noqa: E731
        alone = sum(1 for r in rs if r.outcome == "survived" and r.mutant.key() in notes)
        survived = count("survived") - alone
        if folder == "total":
            unexplained = survived
        made = len(rs) - count("not run") - count("not compiled")
        print(f"{folder:<14}{made:>8}{count('killed'):>8}{survived:>10}{alone:>12}"
              f"{count('not compiled'):>14}{count('not run'):>9}")
    print(f"\ntime: {time.monotonic() - started:.0f} s"
          + (" (stopped early: time budget or interrupt)" if interrupted else ""))
    if SIGNALLED.is_set():
        return 130
    return 0 if unexplained == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
