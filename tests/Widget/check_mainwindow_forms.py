#!/usr/bin/env python3
"""Runs the main window's form writer on a copy of the tree and fails when
anything it writes differs from the committed files: a hand edit to a
generated file, or a table change whose output was never committed."""

import difflib
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ROOT = os.path.normpath(ROOT)

INPUTS = ["scripts/mainwindow_form_table.py", "scripts/mainwindow_forms.py", ".clang-format",
          "src/res_lang/lang_En.ts"]
OUTPUTS = ["src/Widget/MainWindow1920.ui", "src/Widget/MainWindow2k.ui", "src/res_lang/lang_En.ts"]
# The writer formats these two with clang-format when it has one; without
# it their layout would differ for no fault of the files.
FORMATTED = ["src/Widget/MainWindowForm.h", "src/Widget/MainWindowForm.cpp"]


def main():
    outputs = list(OUTPUTS)
    if shutil.which("clang-format"):
        outputs += FORMATTED
    else:
        print("no clang-format: %s not compared" % ", ".join(FORMATTED))
    with tempfile.TemporaryDirectory() as tmp:
        for path in INPUTS:
            os.makedirs(os.path.dirname(os.path.join(tmp, path)), exist_ok=True)
            shutil.copyfile(os.path.join(ROOT, path), os.path.join(tmp, path))
        os.makedirs(os.path.join(tmp, "src", "Widget"), exist_ok=True)
        run = subprocess.run([sys.executable, os.path.join(tmp, "scripts", "mainwindow_forms.py")],
                             cwd=tmp, capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("FAIL: the form writer stopped with %d" % run.returncode)
            return 1
        failed = 0
        for path in outputs:
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                committed = f.read().splitlines(keepends=True)
            with open(os.path.join(tmp, path), encoding="utf-8") as f:
                written = f.read().splitlines(keepends=True)
            if committed != written:
                failed += 1
                print("FAIL: %s is not what the form writer makes of the table:" % path)
                sys.stdout.writelines(difflib.unified_diff(committed, written, "committed/" + path,
                                                           "written/" + path, n=2))
            else:
                print("PASS: %s" % path)
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
