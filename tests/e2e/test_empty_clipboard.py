#!/usr/bin/env python3
"""Pasting into every kind of text box while the clipboard and the X
selection are empty, as they are after logging in: with Ctrl+V and with the
middle mouse button. The program must survive each and go on answering."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession as xs  # noqa: E402
from xsession import FORM1, FORM2, FORM3, log  # noqa: E402

# (window, box, kind of box)
BOXES = [
    (1, "Text10", "single-line"),
    (1, "Text9", "multi-line"),
    (1, "Text1", "multi-line, right-aligned"),
    (1, "Text8", "long text with scroll bar"),
    (2, "Text1", "single-line"),
    (2, "Text3", "multi-line"),
    (3, "Text1", "long text"),
]
GESTURES = ["ctrl+v", "middle button"]
LAYOUTS = {1: FORM1, 2: FORM2, 3: FORM3}


def open_window(session, role):
    """Starts the program if needed and opens the window `role` without
    putting anything on the clipboard."""
    if session.program is None or not session.program.alive():
        if session.program is not None:
            session.program.kill()
        session.start_program()
    f1 = session.wait_form(1)
    if role >= 2 and 2 not in session.forms():
        session.click(f1, FORM1["Command5"])
    if role == 3 and 3 not in session.forms():
        session.click(session.wait_form(2), FORM2["Command1"])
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
