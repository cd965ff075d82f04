#!/usr/bin/env python3
"""The layering check on a small tree of its own: a downward include passes, an upward or
sideways one fails and is named with its file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_downward_and_own_includes_pass(self):
        code, out = run_check({
            "platform/files.h": "#pragma once\n",
            "ui/viewctrl.cpp": '#include "ui/viewctrl.h"\n#include "platform/files.h"\n#include <QWidget>\n',
            "service/core/serverclient.cpp": '#include "app/core/plans.h"\n#include "updater/core/updatemanifest.h"\n',
            "app/maindlg.cpp": '#include "projects/projectviews.h"\n#include "service/sendsheet.h"\n',
        })
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_upward_and_sideways_includes_fail_with_file_and_line(self):
        cases = [
            ("output/projectviews.cpp", '#include "output/printpage.h"\n#include "app/viewctrl.h"\n', 2, "app/viewctrl.h"),
            ("ui/htmlctrl.cpp", '#include "output/printpage.h"\n', 1, "output/printpage.h"),
            ("app/core/plans.cpp", '\n\n#include "service/core/orderrecords.h"\n', 3, "service/core/orderrecords.h"),
            ("output/invoice.cpp", '#include "scan/twainsource.h"\n', 1, "scan/twainsource.h"),
            ("platform/jpeg.cpp", '#include "ui/web/htmlctrl.h"\n', 1, "ui/web/htmlctrl.h"),
        ]
        for path, text, line, target in cases:
            with self.subTest(path=path):
                code, out = run_check({path: text})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{path}:{line}:", out)
                self.assertIn(target, out)

    def test_files_outside_the_libraries_are_not_checked(self):
        code, out = run_check({"tests/app/test_maindlg.cpp": '#include "app/maindlg.h"\n#include "ui/viewctrl.h"\n'})
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
