#!/usr/bin/env python3
"""Fails when a source file includes a file of a folder that its folder may not use.

The folders and what each may include are listed in the README, between the lines
"<!-- layers -->" and "<!-- /layers -->", one folder a line:

    BriskenCore/model: platform utilities geometry values scanning catalogues

A name on the right is a folder of the same tree, or a whole path ("BriskenCore" for every folder of
the core). A file belongs to the longest listed folder (or file) its path starts with; a file of a folder
that is not listed is an error too, so that a new folder is placed before it is used. Sources
include by file name (every folder is on the include path), so an include is resolved by name.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ("BriskenCore", "Brisken", "tools/screenshots")
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(readme):
    layers = {}
    inside = False
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if text == "<!-- layers -->":
                inside = True
                continue
            if text == "<!-- /layers -->":
                break
            if not inside or not text or text.startswith("```") or text.startswith("#"):
                continue
            folder, _, allowed = text.partition(":")
            folder = folder.strip()
            tree = folder.split("/")[0]
            names = []
            for name in allowed.split():
                names.append(name if "/" in name or name in TREES else tree + "/" + name)
            layers[folder] = names
    if not layers:
        sys.exit("check-layers: no layer list found in " + readme)
    return layers


def folder_of(path, layers):
    best = None
    for folder in layers:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def within(folder, names):
    return any(folder == n or folder.startswith(n + "/") for n in names)


def main():
    layers = read_layers(os.path.join(ROOT, "README.md"))
    files = []
    for tree in TREES:
        for dirpath, _, names in os.walk(os.path.join(ROOT, tree)):
            for name in names:
                if SOURCE.search(name):
                    files.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)

    errors = []
    for path in sorted(files):
        own = folder_of(path, layers)
        if own is None:
            errors.append(f"{path}: its folder is not in the README's layer list")
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                included = m.group(1)
                beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                if beside in by_name.get(os.path.basename(included), []):
                    targets = [beside]
                else:
                    targets = [t for t in by_name.get(os.path.basename(included), [])
                               if t.endswith("/" + included)]
                if not targets:
                    continue  # a system or generated header
                target = folder_of(targets[0], layers)
                if target is None or target == own or within(target, layers[own]):
                    continue
                errors.append(f"{path}:{number}: includes {included} from {target}, "
                              f"which {own} may not use")
    for e in errors:
        print(e)
    if errors:
        print(f"check-layers: {len(errors)} include(s) against the layer order (README, Layout)")
        return 1
    print(f"check-layers: {len(files)} files keep the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
