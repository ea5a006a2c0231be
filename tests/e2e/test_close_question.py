#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Closing the last window as a user would, with and without trials that no
save has put in a file. With nothing unsaved the program just ends. With an
unsaved trial it asks first: closing the question, Escape and Return go
back and leave the trial window as it was; the button beside "戻る" ends the
program, also from inside the one-second pause after an answer. After a
successful save nothing is unsaved any more."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Trial, log  # noqa: E402

FILE_NAME = "question.txt"


def boxes(session, trial_window):
    return [session.control_image(trial_window, box).key()
            for box in (Trial.TRIAL_COUNT, Trial.TOTAL_HITS, Trial.CIRCLE_HITS,
                        Trial.RUNNING_RECORD, Trial.COMMENT)]


def run(session):
    log("nothing taken: closing ends the program")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.settle(trial_window)
    xs.expect_clean_exit(session, program, (trial_window,), 30)
    program.kill()

    log("an unsaved trial: the question, going back three ways, then ending")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.COMMENT)
    session.type_text("kept")
    xs.take_trial(session, trial_window)
    shown = boxes(session, trial_window)
    for way in ("close", "Escape", "Return"):
        session.x.request_close(trial_window.id)
        dialog = xs.wait_question(session)
        session.x.raise_window(dialog.id)
        if way == "close":
            session.x.request_close(dialog.id)
        else:
            session.key(way)
        session.wait_form_gone(dialog)
        session.settle(trial_window)
        assert program.alive(), f"going back with {way} ended the program"
        assert "trial" in session.windows_by_role(), f"the trial window went with {way}"
        assert boxes(session, trial_window) == shown, f"going back with {way} changed a box"
    xs.expect_clean_exit(session, program, (trial_window,), 30, question=True)
    program.kill()

    log("closed inside the pause of an answer: the question there, and a clean end from it")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    xs.take_trial(session, trial_window)
    session.settle(trial_window)
    before = session.control_image(trial_window, Trial.TRIAL_COUNT).key()
    session.click(trial_window, Trial.START)
    xs.wait_ticks(session, trial_window, 2)
    session.click(trial_window, Trial.CIRCLE)
    xs.wait_changed(session, trial_window, Trial.TRIAL_COUNT, before, 5, "the second trial")
    xs.expect_clean_exit(session, program, (trial_window,), 30, question=True)
    program.kill()

    log("a trial, then saved: closing ends without a question")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    xs.take_trial(session, trial_window)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)
    session.click(trial_window, Trial.SAVE)
    _, text = rc.read_when(os.path.join(session.workdir, FILE_NAME),
                           lambda t: t.endswith('"\r\n'), 30, "the summary line")
    summary, _ = rc.parse(text)
    assert summary["trials"] == "1", f"saved {summary['trials']!r} trials"
    experimenter_window = session.wait_window("experimenter")
    xs.expect_clean_exit(session, program, (experimenter_window, trial_window), 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "question", run)
