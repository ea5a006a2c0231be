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
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402


def popups(session):
    session.check_alive()
    return session.forms()["popups"]


def move(session, window, *path):
    """Moves the pointer through `path`, each motion handled before the next."""
    for point in path:
        session.xdotool("mousemove", *point)
        session.settle(window)


def between(start, end, steps):
    return [tuple(round(a + (b - a) * step / steps) for a, b in zip(start, end))
            for step in range(1, steps + 1)]


def select(session, window, start, end):
    move(session, window, start)
    session.xdotool("mousedown", 1)
    session.settle(window)
    move(session, window, *between(start, end, 6))
    session.xdotool("mouseup", 1)
    session.settle(window)


def drag_out(session, window, start, out, end):
    """Presses on the selection at `start`, stirs a little, flicks out of the
    box to `out` and, once the drag is under way (its drag window is up),
    moves on to `end` and lets go there. A quick flick is what sends the
    editor its first motion past the drag distance from outside the box, where
    Qt's editor goes on replaying the press after the drag; letting go before
    Qt has taken the pointer for the drag is nothing a hand does."""
    move(session, window, start)
    session.xdotool("mousedown", 1)
    session.settle(window)
    x, y = start
    move(session, window, (x + 2, y), (x + 4, y + 1))
    move(session, window, out)
    wait_until(lambda: popups(session), 10, "the drag to start")
    move(session, window, *between(out, end, 3))
    session.xdotool("mouseup", 1)
    wait_until(lambda: not popups(session), 10, "the drag window to go with the button")
    session.settle(window)


def run(session):
    home = os.path.join(session.tmp, "home")
    os.makedirs(home)
    program = session.start_program(extra_env={"HOME": home})
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text("own.txt")
    session.click(trial_window, Trial.SAVE)
    rc.read_when(os.path.join(session.workdir, "own.txt"), lambda t: t.endswith('"\r\n'), 30,
                 "the summary line")
    experimenter_window = session.wait_window("experimenter")
    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    session.x.raise_window(viewer_window.id)
    session.settle(viewer_window)

    box = Viewer.FILE_TEXT
    log("select the start of the file's line, then drag it out onto the walk")
    select(session, viewer_window, session.point(viewer_window, box, 0.02, 0.1),
           session.point(viewer_window, box, 0.6, 0.1))
    drag_out(session, viewer_window, session.point(viewer_window, box, 0.3, 0.1),
             session.point(viewer_window, Viewer.WALK, 0.3, 0.5),
             session.point(viewer_window, Viewer.WALK))
    # Qt's editor replays a press on a timer of a tenth of a second: a drag
    # it starts shows its window within that, and stays up.
    try:
        replayed = wait_until(lambda: popups(session), 3, "a drag window")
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
