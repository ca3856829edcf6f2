#!/usr/bin/env python3
"""The one layout of scene and template JSON (assets/scenes/*.json, assets/templates/*.json):
two-space indent, key order kept, a list of plain values (a vector, a colour list, names) on
one line, a small object of plain values ({"ref": "id"}, a one- or two-key transform) on one
line when it fits in 100 columns, everything else one key a line.

    tools/format_assets.py            # rewrites the files that differ
    tools/format_assets.py --check    # lists them and exits 1 (for CI)
    tools/format_assets.py FILE...    # only these files
"""
import argparse
import glob
import json
import os
import sys

WIDTH = 100
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def scalar(v):
    return not isinstance(v, (dict, list))


def flat(v):
    """A value written on one line without question: a scalar or a list of scalars."""
    return scalar(v) or (isinstance(v, list) and all(scalar(x) for x in v))


def inline(v):
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(inline(x) for x in v) + "]"
    return json.dumps(v, ensure_ascii=False)


def small(v):
    return isinstance(v, dict) and len(v) <= 2 and all(flat(x) for x in v.values())


def write(v, indent, lead):
    """V as text, starting after LEAD characters on its first line."""
    pad = "  " * indent
    if flat(v) or not v:
        return inline(v)
    if small(v) and lead + len(inline(v)) <= WIDTH:
        return inline(v)
    inner = "  " * (indent + 1)
    if isinstance(v, dict):
        lines = []
        for k, x in v.items():
            head = inner + json.dumps(k, ensure_ascii=False) + ": "
            lines.append(head + write(x, indent + 1, len(head)))
        return "{\n" + ",\n".join(lines) + "\n" + pad + "}"
    lines = [inner + write(x, indent + 1, len(inner)) for x in v]
    return "[\n" + ",\n".join(lines) + "\n" + pad + "]"


def formatted(text):
    data = json.loads(text, object_pairs_hook=dict)
    return write(data, 0, 0) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()
    files = args.files or sorted(
        glob.glob(os.path.join(ROOT, "assets", "scenes", "*.json")) +
        glob.glob(os.path.join(ROOT, "assets", "templates", "*.json")))
    differ = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            out = formatted(text)
        except json.JSONDecodeError as e:
            print(f"{path}:{e.lineno}:{e.colno}: not JSON: {e.msg}", file=sys.stderr)
            return 2
        if out == text:
            continue
        differ.append(path)
        if not args.check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(out)
    for path in differ:
        print(("not formatted: " if args.check else "formatted: ") + os.path.relpath(path))
    if args.check and differ:
        print("run tools/format_assets.py to format them", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
