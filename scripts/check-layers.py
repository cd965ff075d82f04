#!/usr/bin/env python3
"""Fails on an include that points up or sideways between the libraries.

The code is a house of floors: a library may include its own headers and those of the
libraries listed beside it below, never one above or beside it. Only the direction is
checked. Usage: check-layers.py [ROOT] (default: the repository this script lives in).
"""
import os
import re
import sys

# library folder -> the libraries it may include besides itself
MAY_USE = {
    "platform": [],
    "pdf": [],
    "updater/core": [],
    "ui": ["platform"],
    "app/core": ["platform"],
    "service/core": ["platform", "app/core", "updater/core"],
    "projects/core": ["platform", "app/core", "service/core"],
    "scan": ["ui", "platform"],
    "output": ["ui", "service/core", "app/core", "pdf", "platform"],
    "service": ["output", "scan", "ui", "service/core", "app/core", "platform"],
    "projects": ["output", "scan", "ui", "projects/core", "app/core", "platform"],
    "app": ["service", "projects", "output", "scan", "ui", "pdf", "updater/core",
            "service/core", "projects/core", "app/core", "platform"],
    "updater": ["updater/core"],
    "tools/devserver": ["service/core", "app/core", "updater/core", "platform"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".c", ".in")


def library_of(path):
    """The library a repository path belongs to: the longest folder of MAY_USE it lies in."""
    best = None
    for lib in MAY_USE:
        if path == lib or path.startswith(lib + "/"):
            if best is None or len(lib) > len(best):
                best = lib
    return best


def check(root):
    faults = []
    for lib in MAY_USE:
        top = os.path.join(root, lib)
        if not os.path.isdir(top):
            continue
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = library_of(rel)
                if own != lib:
                    continue  # a nested library's file is checked as that library's
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = library_of(m.group(1))
                        if target is None or target == own or target in MAY_USE[own]:
                            continue
                        faults.append(f"{rel}:{number}: {own} may not include {m.group(1)} ({target})")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} include(s) point up or sideways", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
