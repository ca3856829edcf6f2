#!/usr/bin/env python3
"""The layer rule: a source file may include headers of its own layer and of the layers it
uses (directly or through another), nothing else. The layers, their folders and what each
uses are declared in CMakeLists.txt (soary_layer) and written by the configure step to
LAYERS (JSON). Prints every wrong include as `file:line: ...` and exits 1 if there is one.

    tools/check_layers.py --layers build/release/layers.json [--root DIR]
"""
import argparse
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def owner(path, folders):
    """The layer whose folder is the longest prefix of PATH, or None."""
    best, best_len = None, -1
    for folder, layer in folders.items():
        if (path == folder or path.startswith(folder + "/")) and len(folder) > best_len:
            best, best_len = layer, len(folder)
    return best


def reachable(layers):
    """Each layer with every layer it may include: itself and what it uses, transitively."""
    out = {}
    for name in layers:
        seen, todo = {name}, [name]
        while todo:
            for used in layers[todo.pop()]["uses"]:
                if used not in seen:
                    seen.add(used)
                    todo.append(used)
        out[name] = seen
    return out


def check(root, layers):
    folders = {d: name for name, layer in layers.items() for d in layer["dirs"]}
    allowed = reachable(layers)
    problems = []
    for folder, layer in sorted(folders.items()):
        base = os.path.join(root, folder)
        for dirpath, dirnames, files in os.walk(base):
            dirnames.sort()
            for f in sorted(files):
                if not f.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, f)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                if owner(rel, folders) != layer:
                    continue  # a nested folder of another layer
                with open(full, encoding="utf-8") as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = owner(m.group(1), folders)
                        if target is None or target in allowed[layer]:
                            continue
                        uses = ", ".join(sorted(allowed[layer] - {layer})) or "nothing"
                        problems.append(
                            f'{rel}:{number}: layer {layer} may not include "{m.group(1)}" '
                            f"(layer {target}); it may use: {uses}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", required=True)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--stamp", help="written when the rule holds")
    args = parser.parse_args()
    with open(args.layers, encoding="utf-8") as f:
        layers = json.load(f)
    problems = check(args.root, layers)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"layer rule: {len(problems)} wrong include(s); see ARCHITECTURE.md",
              file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
