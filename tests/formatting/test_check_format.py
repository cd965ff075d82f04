#!/usr/bin/env python3
"""The formatting check on small trees of its own: a file that follows the project's style passes,
one that does not is named and fails the check, a new file git has not seen yet is checked too,
and --fix leaves a tree that passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-format.py")
STYLE = os.path.join(HERE, "..", "..", ".clang-format")

FOLLOWS = "int Twice(int x) {\n    return 2 * x;\n}\n"
DOES_NOT = "int Twice(int x)\n{\n  return 2*x;\n}\n"


def make_tree(root, files):
    shutil.copy(STYLE, os.path.join(root, ".clang-format"))
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root, *args):
    done = subprocess.run([sys.executable, SCRIPT, *args, root], capture_output=True, text=True)
    return done.returncode, done.stdout


class CheckFormat(unittest.TestCase):
    def test_formatted_tree_passes_and_each_wrong_file_is_named(self):
        cases = [
            ({"app/a.cpp": FOLLOWS, "app/a.h": "#pragma once\nint Twice(int x);\n"}, []),
            ({"app/a.cpp": FOLLOWS, "ui/b.cpp": DOES_NOT}, ["ui/b.cpp"]),
            ({"updater/core/k.c": DOES_NOT, "app/a.h": "int  Twice(int x);\n"}, ["updater/core/k.c", "app/a.h"]),
        ]
        for files, wrong in cases:
            with self.subTest(files=sorted(files)), tempfile.TemporaryDirectory() as root:
                make_tree(root, files)
                code, out = run_check(root)
                self.assertEqual(code, 1 if wrong else 0, out)
                for name in files:
                    self.assertEqual(f"  {name}\n" in out, name in wrong, out)

    def test_build_folders_and_other_files_are_not_checked(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"app/a.cpp": FOLLOWS, "build/gen.cpp": DOES_NOT, "build-asan/x.h": DOES_NOT,
                             "tools/scenes/house.inc": DOES_NOT, "README.md": DOES_NOT})
            code, out = run_check(root)
            self.assertEqual(code, 0, out)

    def test_in_a_git_checkout_new_files_count_and_ignored_ones_do_not(self):
        if shutil.which("git") is None:
            self.skipTest("git is not installed")
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"app/a.cpp": FOLLOWS, ".gitignore": "/out/\n"})
            git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
            subprocess.run([*git, "init", "-q"], check=True)
            subprocess.run([*git, "add", "."], check=True)
            subprocess.run([*git, "commit", "-qm", "start"], check=True)
            make_tree(root, {"app/new.cpp": DOES_NOT, "out/gen.cpp": DOES_NOT})
            code, out = run_check(root)
            self.assertEqual(code, 1, out)
            self.assertIn("  app/new.cpp\n", out)
            self.assertNotIn("out/gen.cpp", out)

    def test_fix_formats_the_wrong_files(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"app/a.cpp": FOLLOWS, "ui/b.cpp": DOES_NOT})
            code, out = run_check(root, "--fix")
            self.assertEqual(code, 0, out)
            with open(os.path.join(root, "ui/b.cpp"), encoding="utf-8") as f:
                self.assertEqual(f.read(), FOLLOWS)
            self.assertEqual(run_check(root)[0], 0)


if __name__ == "__main__":
    unittest.main()
