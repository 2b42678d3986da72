#!/usr/bin/env python3
"""Checks the direction of every include of the source tree.

The folders are layers, each resting on the ones before it:

    platform <- numbers <- containers <- cones <- core <- graphics <- plot <- views <- programs

A file may include files of its own folder and of the folders below it, never
of a folder above. tests/ and bench/ rest on everything and may include any
folder. Across the whole tree (tests and benchmarks too) no modules form a
loop of includes, where a module is a header with its source file (X.h and
X.cpp are one module: a source that includes a header of a module which
includes the source's own header is a loop; a private header X_internal.h,
the state that the sources of module X share, belongs to X as well).

Prints every include that runs up the layers and every loop, and exits 1 when
there is any; prints a one-line summary and exits 0 otherwise.
    scripts/check-layers.py [ROOT]
"""
import os
import re
import sys

LAYERS = ["platform", "numbers", "containers", "cones", "core", "graphics", "plot", "views", "programs"]
FREE = ["tests", "bench"]  # may include any folder
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def source_files(root):
    for top in LAYERS + FREE:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, including, target):
    """The path (from the root) of an include, or None for a file outside the tree."""
    for base in (root, os.path.join(root, os.path.dirname(including))):
        path = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(path):
            return os.path.relpath(path, root)
    return None


def module(path):
    name = os.path.splitext(path)[0]
    return name[: -len("_internal")] if name.endswith("_internal") else name


def loops(graph):
    """The strongly connected components of more than one module (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    rank = {folder: i for i, folder in enumerate(LAYERS)}
    upward, graph, files = [], {}, 0
    for path in source_files(root):
        files += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        own_folder = path.split(os.sep)[0]
        for target in INCLUDE.findall(text):
            included = resolve(root, path, target)
            if included is None:
                continue
            folder = included.split(os.sep)[0]
            if own_folder in rank and (folder not in rank or rank[folder] > rank[own_folder]):
                upward.append(f"{path}: includes {target} ({folder} is above {own_folder})")
            if module(included) != module(path):
                graph.setdefault(module(path), set()).add(module(included))
    circles = loops(graph)
    for line in upward:
        print("include runs up the layers: " + line)
    for circle in circles:
        print("modules include each other in a loop: " + " <-> ".join(circle))
    if upward or circles:
        return 1
    print(f"layers: {files} files, every include points down, no loop of modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
