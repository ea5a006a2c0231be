#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The PNGs of tests/e2e/screenshots.py, of the Windows program under wine
as its setup program installs it, for comparing with the Linux ones. Run
through scripts/windows/screenshots.sh."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import winesession as ws  # noqa: E402
from winesession import xs  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import screenshots  # noqa: E402

CLASS_ENTRY = "超能力実験の集計"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    session = ws.WineSession(args.out, "windows-screenshots")
    try:
        if session.install(os.path.abspath(args.installer)) is None:
            raise AssertionError("the setup program made no Start-menu entry")
        screenshots.run(session, args.out)
        # The class window from its own entry, as the Linux one, on the files
        # named on its command line.
        session.program.kill()
        session.shortcut = ws.read_shortcut(
            os.path.join(session.wine.unix_path(ws.MENU), f"{CLASS_ENTRY}.lnk"))
        screenshots.class_window(session)
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()


if __name__ == "__main__":
    main()
