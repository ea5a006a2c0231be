#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""A named pipe without a partner as the record file: typed into
"記録するファイル" for "記録する" and for "次", and picked with
"別のファイル" in the viewer. Each time a message must come up, the window
that asked must stay as it was, and every window must go on answering once
the message is closed; then the program ends cleanly. How long each message
took is logged."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402


def dialogs(session):
    session.check_alive()
    return session.forms()["dialogs"]


def expect_message(session, what):
    """Waits for the message window, logs how long it took, closes it."""
    start = time.monotonic()
    dialog = wait_until(lambda: dialogs(session), 30, what)[0]
    log(f"  {what}: shown after {time.monotonic() - start:.2f} s")
    session.settle(dialog)
    session.x.raise_window(dialog.id)
    session.key("Return")
    session.wait_form_gone(dialog)


def set_record_name(session, trial_window, path):
    session.x.raise_window(trial_window.id)
    session.settle(trial_window)
    session.click(trial_window, Trial.RECORD_FILE)
    session.key("ctrl+a", "BackSpace")
    session.type_text(path)
    session.settle(trial_window)


def run(session):
    pipe = os.path.join(session.workdir, "pipe")
    os.mkfifo(pipe)
    good = os.path.join(session.workdir, "record.txt")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.settle(trial_window)

    log("記録する with the pipe")
    set_record_name(session, trial_window, pipe)
    session.click(trial_window, Trial.SAVE)
    expect_message(session, "the message for 記録する")
    session.settle(trial_window)
    assert "experimenter" not in session.windows_by_role(), "記録する opened the experimenter window"

    log("記録する with a file, then 次 with the pipe")
    set_record_name(session, trial_window, good)
    session.click(trial_window, Trial.SAVE)
    experimenter_window = session.wait_window("experimenter")
    wait_until(lambda: os.path.exists(good), 30, "the record file")
    set_record_name(session, trial_window, pipe)
    session.x.raise_window(experimenter_window.id)
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NEXT)
    expect_message(session, "the message for 次")
    session.settle(experimenter_window)
    assert "viewer" not in session.windows_by_role(), "次 opened the viewer"

    log("次 with the file, then 別のファイル with the pipe")
    set_record_name(session, trial_window, good)
    session.x.raise_window(experimenter_window.id)
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    session.settle(viewer_window)
    session.click(viewer_window, Viewer.OTHER_FILE)
    chooser = wait_until(lambda: dialogs(session), 30, "the open-file dialog")[0]
    session.settle(chooser)
    session.type_text(pipe)
    session.key("Return")
    session.wait_form_gone(chooser)
    expect_message(session, "the message for 別のファイル")
    session.settle(viewer_window)

    log("close every window")
    xs.expect_clean_exit(session, program, (viewer_window, experimenter_window, trial_window), 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "pipe", run)
