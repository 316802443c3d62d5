#!/usr/bin/env python3
"""scripts/moc-cache: a second clone reuses the first one's moc output, and any change to the
input or to a header it includes runs moc again. Usage: moc_cache_test.py MOC"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "moc-cache")

HEADER = """#pragma once
#include <QObject>
#include "Shared.h"
class Counter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value NOTIFY changed)
public:
    int value() const { return 0; }
Q_SIGNALS:
    void changed(SHARED_TYPE amount);
};
"""
SHARED = "#pragma once\n#define SHARED_TYPE int\n"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def main():
    real_moc = sys.argv[1]
    work = tempfile.mkdtemp(prefix="moc-cache-test-")
    try:
        # Counts the runs of moc itself.
        counter = os.path.join(work, "runs")
        moc = os.path.join(work, "moc")
        with open(moc, "w") as f:
            f.write(f"#!/bin/sh\necho run >> '{counter}'\nexec '{real_moc}' \"$@\"\n")
        os.chmod(moc, 0o755)
        env = dict(os.environ, VELTO_MOC_CACHE=os.path.join(work, "cache"))

        def runs():
            return open(counter).read().count("run") if os.path.exists(counter) else 0

        def clone(name):
            root = os.path.join(work, name)
            os.makedirs(os.path.join(root, "src"))
            os.makedirs(os.path.join(root, "build", "gen"))
            with open(os.path.join(root, "src", "Counter.h"), "w") as f:
                f.write(HEADER)
            with open(os.path.join(root, "src", "Shared.h"), "w") as f:
                f.write(SHARED)
            return root

        def moc_in(root, tool):
            out = os.path.join(root, "build", "gen", "moc_Counter.cpp")
            qt = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_HEADERS"], capture_output=True, text=True)
            includes = ["-I" + os.path.join(root, "src")]
            if qt.returncode == 0:
                base = qt.stdout.strip()
                includes += ["-I" + base, "-I" + os.path.join(base, "QtCore")]
            predefs = os.path.join(root, "build", "predefs.h")
            with open(predefs, "w") as f:
                f.write("#define __GNUC__ 12\n")
            args = includes + ["--include", predefs, "--output-dep-file", "-o", out, os.path.join(root, "src", "Counter.h")]
            cmd = [sys.executable, SCRIPT, tool, root] + args if tool == moc else [tool] + args
            subprocess.run(cmd, check=True, env=env)
            with open(out) as f:
                text = f.read()
            with open(out + ".d") as f:
                deps = f.read()
            return text, deps

        a = clone("a")
        direct, _ = moc_in(a, real_moc)
        first, deps_a = moc_in(a, moc)
        check(runs() == 1, "the first build runs moc")
        check(first == direct, "the output is moc's own")
        check(os.path.join(a, "src", "Shared.h") in deps_a, "the dependency file names the included header")

        b = clone("b")
        second, deps_b = moc_in(b, moc)
        check(runs() == 1, "another clone of the same tree reuses the output")
        check(second == first, "the reused output is the same")
        check(os.path.join(b, "src", "Shared.h") in deps_b and a not in deps_b,
              "the reused dependency file names this clone's files")

        with open(os.path.join(b, "src", "Shared.h"), "w") as f:
            f.write("#pragma once\n#define SHARED_TYPE double\n")
        changed, _ = moc_in(b, moc)
        check(runs() == 2, "a changed included header runs moc again")
        check("double" in changed and "double" not in first, "and its output follows the change")

        with open(os.path.join(b, "src", "Counter.h"), "a") as f:
            f.write("// a comment\n")
        moc_in(b, moc)
        check(runs() == 3, "a changed input runs moc again")

        c = clone("c")
        third, _ = moc_in(c, moc)
        check(runs() == 3 and third == first, "the first version is still kept beside the newer ones")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
