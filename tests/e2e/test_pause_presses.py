#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""A subject who keeps clicking ○ fast: every click lands in the one-second
pause of the one before and counts as a further answer at the same stopped
counter, until the pauses nest as deep as the program lets them; the answer
that finds them that deep ends its pause at once and disarms, so the clicks
after it take nothing. The program runs with the 1 MB main-thread stack that
Windows gives a program; it must stay responsive and save what it took."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import TRIAL_WINDOW, log  # noqa: E402

PRESSES = 400
CHUNK = 50
INTERVAL_MS = 40
STACK_BYTES = 1024 * 1024
FILE_NAME = "presses.txt"
# EventLoopPause::maxNesting, plus the answer that finds the pauses that deep;
# twice that when the first press lands while a flash is handling events, as
# that flash then arms the window again once the pauses inside it have ended.
MOST_ANSWERS = 2 * (32 + 1)


def run(session):
    record_path = os.path.join(session.workdir, FILE_NAME)
    program = session.start_program(stack_bytes=STACK_BYTES)
    trial_window = session.wait_form(1)
    session.click(trial_window, TRIAL_WINDOW["recordFileBox"])
    session.type_text(FILE_NAME)
    session.click(trial_window, TRIAL_WINDOW["startButton"])
    xs.wait_ticks(session, trial_window, 2)
    x, y = session.point(trial_window, TRIAL_WINDOW["circleButton"])
    started = time.monotonic()
    for done in range(0, PRESSES, CHUNK):
        session.xdotool(*session.click_args(x, y, 1, CHUNK, INTERVAL_MS))
        session.check_alive()
        session.settle(trial_window, timeout=30)
    log(f"  {PRESSES} presses in {time.monotonic() - started:.1f} s, program alive")

    session.click(trial_window, TRIAL_WINDOW["saveButton"])
    _, text = rc.read_when(record_path, lambda t: t.endswith('"\r\n'), 60, "the summary line")
    summary, _ = rc.parse(text)
    triplets = rc.triplets(summary["record"])
    assert summary["trials"] == str(len(triplets)), f"trials {summary['trials']} vs record"
    targets = {target for _, target, _ in triplets}
    assert len(targets) == 1, f"the presses were scored against different targets: {targets}"
    log(f"  {len(triplets)} answers recorded")
    assert len(triplets) <= MOST_ANSWERS, f"{len(triplets)} answers: the pauses nested too deep"
    # Fewer than 33 only where the test machine stalled for over a second
    # between two presses, letting the pauses end before they nested deep.
    assert len(triplets) >= 2, f"only {len(triplets)} of {PRESSES} presses taken"
    xs.expect_clean_exit(session, program, (session.wait_form(2), trial_window), 60)


if __name__ == "__main__":
    xs.run_script(__doc__, "presses", run)
