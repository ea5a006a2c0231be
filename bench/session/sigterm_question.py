#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Time from SIGTERM to the end question on the screen, on the real program
under its own Xvfb: a trial is taken, then SIGTERM is sent again and again,
each question answered with 戻る. "Shown" is the question's window mapped;
"answering" is its first answer to a ping, when it takes the user's keys."""

import argparse
import os
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))

import xsession as xs  # noqa: E402


def figure(name, value, unit, target):
    print(f"figure: {name} = {value:.4g} {unit} (target: {target})", flush=True)


def question(session):
    return [d for d in session.x.windows()
            if d.pid == session.program.pid and d.name == xs.QUESTION_TITLE]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=25)
    parser.add_argument("--artifacts", default=None)
    args = parser.parse_args()
    artifacts = args.artifacts or os.path.join(os.path.dirname(os.path.abspath(args.program)),
                                               "bench-artifacts")
    session = xs.Session(args.program, os.path.join(artifacts, "sigterm"), "sigterm")
    shown = []
    answering = []
    try:
        program = session.start_program()
        trial_window = session.wait_window("trial")
        xs.take_trial(session, trial_window)
        for _ in range(args.runs):
            session.settle(trial_window)
            sent = time.monotonic()
            os.kill(program.pid, signal.SIGTERM)
            dialog = xs.wait_until(lambda: question(session), 30, "the end question",
                                   interval=0.0005)[0]
            shown.append(time.monotonic() - sent)
            session.settle(dialog)
            answering.append(time.monotonic() - sent)
            xs.answer_question(session, dialog, end=False)
            session.wait_form_gone(dialog)
        xs.expect_clean_exit(session, program, (trial_window,), 30, question=True)
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    figure("sigterm_to_question_shown_median", statistics.median(shown) * 1e3, "ms", "<= 200 ms")
    figure("sigterm_to_question_shown_max", max(shown) * 1e3, "ms", "none, reported")
    figure("sigterm_to_question_answering_median", statistics.median(answering) * 1e3, "ms",
           "none, reported")
    return 0


if __name__ == "__main__":
    sys.exit(main())
