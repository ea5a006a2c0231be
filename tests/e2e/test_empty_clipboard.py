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
from xsession import TRIAL_WINDOW, EXPERIMENTER_WINDOW, VIEWER_WINDOW, log  # noqa: E402

# (window, box, kind of box)
BOXES = [
    (1, "recordFileBox", "single-line"),
    (1, "commentBox", "multi-line"),
    (1, "trialCountBox", "multi-line, right-aligned"),
    (1, "runningRecordBox", "long text with scroll bar"),
    (2, "nameBox", "single-line"),
    (2, "dateBox", "multi-line"),
    (3, "fileTextBox", "long text"),
]
GESTURES = ["ctrl+v", "middle button"]
LAYOUTS = {1: TRIAL_WINDOW, 2: EXPERIMENTER_WINDOW, 3: VIEWER_WINDOW}


def open_window(session, role):
    """Starts the program if needed and opens the window `role` without
    putting anything on the clipboard."""
    if session.program is None or not session.program.alive():
        if session.program is not None:
            session.program.kill()
        session.start_program()
    trial_window = session.wait_form(1)
    if role >= 2 and 2 not in session.forms():
        session.click(trial_window, TRIAL_WINDOW["saveButton"])
    if role == 3 and 3 not in session.forms():
        session.click(session.wait_form(2), EXPERIMENTER_WINDOW["nextButton"])
    window = session.wait_form(role)
    session.x.raise_window(window.id)
    session.settle(window)
    return window


def run(session):
    failures = []
    for role, box, kind in BOXES:
        for gesture in GESTURES:
            window = open_window(session, role)
            rect = LAYOUTS[role][box]
            if gesture == "ctrl+v":
                session.click(window, rect)
                session.key("ctrl+v")
            else:
                session.click(window, rect, button=2)
            try:
                session.settle(window)
                outcome = "survived"
            except AssertionError:
                code = session.program.process.returncode
                outcome = f"ended: {xs.describe_exit(code)}"
                failures.append((role, box, kind, gesture, outcome))
            log(f"  window {role} {box} ({kind}), {gesture}: {outcome}")
    report = session.program.sanitizer_report() if session.program else None
    assert report is None or failures, "sanitizer report:\n" + (report or "")
    assert not failures, "pasting from an empty clipboard ended the program in " + "; ".join(
        f"window {r} {b} ({k}) with {g}" for r, b, k, g, _ in failures)


if __name__ == "__main__":
    xs.run_script(__doc__, "clipboard", run)
