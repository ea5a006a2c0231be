#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""A subject who keeps clicking after an answer: ○ and × in turn, fast, in
the one-second pause and after it. The display shows the symbol of the last
flash, from which the target follows, so a second answer would be a sure
hit; none is taken until "Start" begins a new run. Then a subject who
alternates "Start" and ○ fast: each run started inside the pause of the
answer before takes its own answer, and the pauses nest as deep as the
program lets them. The program runs with the 1 MB main-thread stack that
Windows gives a program; it must stay responsive and save what it took."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Trial, log  # noqa: E402

ROUNDS = 5
PRESSES_PER_ROUND = 40
PAIRS = 150
INTERVAL_S = 0.04
STACK_BYTES = 1024 * 1024
FILE_NAME = "presses.txt"


def clicks(session, window, buttons):
    """One xdotool run clicking the buttons in turn, INTERVAL_S apart."""
    args = []
    for button in buttons:
        x, y = session.point(window, button)
        args += session.click_args(x, y) + ["sleep", INTERVAL_S]
    session.xdotool(*args)


def saved_triplets(session, trial_window, record_path, before=None):
    """Saves, and returns the triplets of a summary line other than `before`."""
    session.click(trial_window, Trial.SAVE)
    _, text = rc.read_when(record_path, lambda t: t.endswith('"\r\n') and t != before, 60,
                           "the summary line")
    summary, _ = rc.parse(text)
    triplets = rc.triplets(summary["record"])
    assert summary["trials"] == str(len(triplets)), f"trials {summary['trials']} vs record"
    return triplets, text


def run(session):
    record_path = os.path.join(session.workdir, FILE_NAME)
    program = session.start_program(stack_bytes=STACK_BYTES)
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)

    log(f"{ROUNDS} runs, each answered and then pressed {PRESSES_PER_ROUND} times more")
    for _ in range(ROUNDS):
        session.click(trial_window, Trial.START)
        # Three new counts: the flash to the first or the second was a ×, and
        # both have ended, so the run is armed.
        xs.wait_ticks(session, trial_window, 3)
        clicks(session, trial_window,
               [Trial.CIRCLE, Trial.CROSS] * (PRESSES_PER_ROUND // 2))
        session.check_alive()
        session.settle(trial_window, timeout=30)
    triplets, first = saved_triplets(session, trial_window, record_path)
    assert len(triplets) == ROUNDS, f"{len(triplets)} answers in {ROUNDS} runs: {triplets[:12]}"
    session.settle(session.wait_window("experimenter"))

    log(f"{PAIRS} times Start and ○, fast")
    session.x.raise_window(trial_window.id)
    started = time.monotonic()
    for _ in range(0, PAIRS, 25):
        clicks(session, trial_window, [Trial.START, Trial.CIRCLE] * 25)
        session.check_alive()
        session.settle(trial_window, timeout=30)
    log(f"  in {time.monotonic() - started:.1f} s, program alive")
    triplets, _ = saved_triplets(session, trial_window, record_path, first)
    # A ○ that came before its run's first × takes nothing, so not every
    # pair answers; most do.
    answers = len(triplets) - ROUNDS
    log(f"  {answers} answers recorded")
    assert 2 <= answers <= PAIRS, f"{answers} answers from {PAIRS} pairs"
    xs.expect_clean_exit(session, program, (session.wait_window("experimenter"), trial_window), 60)


if __name__ == "__main__":
    xs.run_script(__doc__, "presses", run)
