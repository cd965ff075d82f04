#!/usr/bin/env python3
"""Every C and C++ source of the project follows the project's .clang-format.

Usage: check-format.py [--fix] [ROOT] (default: the repository this script lives in).
Names each file that does not follow it and exits with 1; --fix formats them in place instead.
In a git checkout the files are the tracked ones and the new ones git does not ignore; elsewhere
every source under ROOT outside the build folders.
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

SUFFIXES = (".c", ".cpp", ".h")


def sources(root):
    top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if top.returncode == 0 and os.path.realpath(top.stdout.strip()) == os.path.realpath(root):
        listed = subprocess.run(
            ["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
            capture_output=True, check=True)
        names = [n for n in listed.stdout.decode().split("\0") if n]
        # A file deleted in the worktree but still tracked is not there to check.
        return sorted(n for n in names if n.endswith(SUFFIXES) and os.path.isfile(os.path.join(root, n)))
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for f in files:
            if f.endswith(SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, f), root))
    return sorted(found)


NOT_FORMATTED = re.compile(r"^(.+?):\d+:\d+: (?:error|warning): code should be clang-formatted")


def not_following(tool, root, names):
    """The names among these that clang-format would change (one process for a batch)."""
    done = subprocess.run([tool, "--dry-run", "--style=file", *names], cwd=root, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"clang-format failed: {done.stderr.strip()}")
    return {m.group(1) for m in map(NOT_FORMATTED.match, done.stderr.splitlines()) if m}


def main(argv):
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    tool = shutil.which("clang-format")
    if tool is None:
        print("clang-format is not installed (scripts/install-deps.sh installs it)", file=sys.stderr)
        return 2
    names = sources(root)
    batches = [names[i:i + 25] for i in range(0, len(names), 25)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        flagged = set().union(*pool.map(lambda b: not_following(tool, root, b), batches))
    wrong = [n for n in names if n in flagged]
    if not wrong:
        return 0
    if fix:
        for n in wrong:
            subprocess.run([tool, "-i", "--style=file", n], cwd=root, check=True)
        print(f"formatted {len(wrong)} file(s)")
        return 0
    print(f"{len(wrong)} file(s) do not follow .clang-format (make format formats them):")
    for n in wrong:
        print(f"  {n}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
