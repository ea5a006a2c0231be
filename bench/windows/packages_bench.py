#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The Windows packages: the sizes of the setup program, the MSI and the
portable ZIP, and the MSI's silent install and uninstall (msiexec /qn) in
a fresh wine prefix, the median of a few runs. Only wine is measured.
Prints "figure:" lines for scripts/bench.sh.
Usage: packages_bench.py --msi X.msi --zip X.zip [--installer X.exe]"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "windows"))

import winesession as ws  # noqa: E402

RUNS = 3


def figure(name, value, unit, target="-", decimals=1):
    print(f"figure: {name} = {value:.{decimals}f} {unit} (target: {target})", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--msi", required=True)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--installer")
    args = parser.parse_args()
    ws.require_wine()
    for name, path in (("windows_msi_size", args.msi), ("windows_zip_size", args.zip),
                       ("windows_setup_program_size", args.installer)):
        if path:
            figure(name, os.path.getsize(path) / 2**20, "MiB")
    installs, uninstalls = [], []
    msi = ws.Wine.windows_path(os.path.abspath(args.msi))
    with tempfile.TemporaryDirectory(prefix="esp-bench-msi-") as root:
        wine = ws.Wine(root)
        try:
            for _ in range(RUNS):
                start = time.monotonic()
                wine.run("msiexec", "/i", msi, "/qn")
                installs.append(time.monotonic() - start)
                start = time.monotonic()
                wine.run("msiexec", "/x", msi, "/qn")
                uninstalls.append(time.monotonic() - start)
        finally:
            wine.stop()
    figure("windows_msi_install_wine", statistics.median(installs), "s")
    figure("windows_msi_uninstall_wine", statistics.median(uninstalls), "s")


if __name__ == "__main__":
    main()
