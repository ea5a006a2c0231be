#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Dragging selected text out of the viewer's file box and letting go
outside it, on the walk: the drag ends with the button, no drag window stays
behind, and the viewer can then be closed (and deleted) and Escape pressed
with the program still answering. Qt's own editor went on replaying the
press after such a drag, starting drags that nothing ended, and crashed once
the window closed under them."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import TRIAL_WINDOW, EXPERIMENTER_WINDOW, VIEWER_WINDOW, log, wait_until  # noqa: E402


def drag(session, start, end):
    session.xdotool("mousemove", *start, "mousedown", 1, "mousemove", *end, "mouseup", 1)


def run(session):
    home = os.path.join(session.tmp, "home")
    os.makedirs(home)
    program = session.start_program(extra_env={"HOME": home})
    trial_window = session.wait_form(1)
    session.click(trial_window, TRIAL_WINDOW["recordFileBox"])
    session.type_text("own.txt")
    session.click(trial_window, TRIAL_WINDOW["saveButton"])
    rc.read_when(os.path.join(session.workdir, "own.txt"), lambda t: t.endswith('"\r\n'), 30,
                 "the summary line")
    experimenter_window = session.wait_form(2)
    session.click(experimenter_window, EXPERIMENTER_WINDOW["nextButton"])
    viewer_window = session.wait_form(3)
    session.x.raise_window(viewer_window.id)
    session.settle(viewer_window)

    box = VIEWER_WINDOW["fileTextBox"]
    log("select the start of the file's line, then drag it out onto the walk")
    drag(session, session.point(viewer_window, box, 0.02, 0.1),
         session.point(viewer_window, box, 0.6, 0.1))
    session.settle(viewer_window)
    drag(session, session.point(viewer_window, box, 0.3, 0.1),
         session.point(viewer_window, VIEWER_WINDOW["walkPicture"]))
    session.settle(viewer_window)
    # Qt's editor replays a press on a timer of a tenth of a second: a drag
    # it starts shows its window within that, and stays up.
    try:
        replayed = wait_until(lambda: (session.check_alive(), session.forms()["popups"])[1], 3,
                              "a drag window")
    except xs.Timeout:
        replayed = None
    assert not replayed, f"a drag goes on after the button was let go: {replayed}"

    log("close the viewer, then press Escape")
    session.x.request_close(viewer_window.id)
    session.wait_form_gone(viewer_window)
    session.key("Escape")
    session.settle()
    assert not session.forms()["popups"], f"a drag window is up: {session.forms()['popups']}"
    xs.expect_clean_exit(session, program, (experimenter_window, trial_window), 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "drag_out", run)
