#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Pasting into every kind of text box while the clipboard and the X
selection are empty, as they are after logging in: with Ctrl+V and with the
middle mouse button. The program must survive each and go on answering."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log  # noqa: E402

# (window, box, kind of box)
BOXES = [
    ("trial", Trial.RECORD_FILE, "single-line"),
    ("trial", Trial.COMMENT, "multi-line"),
    ("trial", Trial.TRIAL_COUNT, "multi-line, right-aligned"),
    ("trial", Trial.RUNNING_RECORD, "long text with scroll bar"),
    ("experimenter", Experimenter.NAME, "single-line"),
    ("experimenter", Experimenter.DATE, "multi-line"),
    ("viewer", Viewer.FILE_TEXT, "long text"),
]
GESTURES = ["ctrl+v", "middle button"]


def open_window(session, role):
    """Starts the program if needed and opens the window `role` without
    putting anything on the clipboard."""
    if session.program is None or not session.program.alive():
        if session.program is not None:
            session.program.kill()
        session.start_program()
    trial_window = session.wait_window("trial")
    if role != "trial" and "experimenter" not in session.windows_by_role():
        session.click(trial_window, Trial.SAVE)
    if role == "viewer" and "viewer" not in session.windows_by_role():
        session.click(session.wait_window("experimenter"), Experimenter.NEXT)
    window = session.wait_window(role)
    session.x.raise_window(window.id)
    session.settle(window)
    return window


def run(session):
    failures = []
    for role, box, kind in BOXES:
        for gesture in GESTURES:
            window = open_window(session, role)
            if gesture == "ctrl+v":
                session.click(window, box)
                session.key("ctrl+v")
            else:
                session.click(window, box, button=2)
            try:
                session.settle(window)
                outcome = "survived"
            except AssertionError:
                code = session.program.process.returncode
                outcome = f"ended: {xs.describe_exit(code)}"
                failures.append((role, box, kind, gesture, outcome))
            log(f"  {role} window {box} ({kind}), {gesture}: {outcome}")
    report = session.program.sanitizer_report() if session.program else None
    assert report is None or failures, "sanitizer report:\n" + (report or "")
    assert not failures, "pasting from an empty clipboard ended the program in " + "; ".join(
        f"{r} window {b} ({k}) with {g}" for r, b, k, g, _ in failures)


if __name__ == "__main__":
    xs.run_script(__doc__, "clipboard", run)
