#!/usr/bin/env python3
"""Checks every function of the product code against the house rules.

The rules (scripts/complexity.clang-tidy, clang-tidy's checks
readability-function-cognitive-complexity and readability-function-size):
cognitive complexity at most 25, at most 60 lines, at most 6 parameters. The
product code is the library folders and programs/, headers included; tests/
and bench/ are not checked. The compile commands come from a configured build
(the top CMakeLists.txt exports them).
    scripts/check-complexity.py [BUILD_DIR]     default: build
Prints every function over a limit with its figures and exits 1 when there is
one; prints a one-line summary and exits 0 otherwise.
"""
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

FOLDERS = ["platform", "numbers", "containers", "cones", "core", "graphics", "plot", "views", "programs"]
WARNING = re.compile(r"^(\S+?):(\d+):\d+: (?:warning|error): (.*?) \[readability-function-(?:cognitive-complexity|size)")
BROKEN = re.compile(r"^(\S+?):(\d+):\d+: error: (.*) \[clang-diagnostic-error\]")
# Options of GCC that clang does not know (the link-time optimisation's), left
# out of the commands clang-tidy reads.
GCC_ONLY = re.compile(r"^-(flto(=.*)?|ffat-lto-objects|fno-fat-lto-objects)$")
FIGURE = re.compile(r" note: (\d+ (?:lines|parameters)[^(]*)\(threshold")


def findings(output, root):
    """(place, text) of each warning, the figures of its notes appended, and of
    each error that kept clang from reading a source."""
    found, current = [], None
    for line in output.splitlines():
        broken = BROKEN.match(line)
        if broken:
            found.append((os.path.relpath(broken.group(1), root) + ":" + broken.group(2),
                          "not checked: " + broken.group(3)))
            current = None
            continue
        warning = WARNING.match(line)
        if warning:
            current = [os.path.relpath(warning.group(1), root) + ":" + warning.group(2), warning.group(3)]
            found.append(current)
            continue
        figure = FIGURE.search(line)
        if figure and current is not None:
            current[1] += "; " + figure.group(1).strip()
    return [tuple(item) for item in found]


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        print(f"check-complexity: {database} is missing (configure the build first)", file=sys.stderr)
        return 2
    tidy = shutil.which("clang-tidy") or shutil.which("clang-tidy-14")
    if tidy is None:
        print("check-complexity: clang-tidy is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 2
    product = re.compile("^" + re.escape(root) + "/(" + "|".join(FOLDERS) + r")/[^/]+\.(cpp|cc|c)$")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    # Each source once: the wide library compiles some a second time.
    sources = sorted({entry["file"] for entry in entries if product.match(entry["file"])})
    for entry in entries:
        if "command" in entry:
            entry["command"] = shlex.join(word for word in shlex.split(entry["command"]) if not GCC_ONLY.match(word))
        if "arguments" in entry:
            entry["arguments"] = [word for word in entry["arguments"] if not GCC_ONLY.match(word)]
    commands = tempfile.TemporaryDirectory()
    with open(os.path.join(commands.name, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)
    command = [tidy, "-p", commands.name, "--quiet", "--config-file=" + os.path.join(root, "scripts/complexity.clang-tidy"),
               "--header-filter=^" + re.escape(root) + "/(" + "|".join(FOLDERS) + ")/"]

    def check(source):
        run = subprocess.run(command + [source], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return findings(run.stdout, root)

    over = set()
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for result in pool.map(check, sources):
            over.update(result)  # a header's function is reported by every source that includes it
    for place, text in sorted(over):
        print(f"{place}: {text}")
    if over:
        print(f"FAIL: {len(over)} findings: functions above the house limits (complexity 25, 60 lines, "
              "6 parameters) or sources clang could not read")
        return 1
    print(f"complexity: {len(sources)} sources, every function within complexity 25, 60 lines and 6 parameters")
    return 0


if __name__ == "__main__":
    sys.exit(main())
