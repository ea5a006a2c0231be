#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""/proc/ typed into the open-file dialog of "別のファイル", as root: the
dialog lists /proc/kmsg, whose read waits for the next kernel message, and
the program must go on answering throughout. Skipped where /proc/kmsg
cannot be read, since nothing could wait on it there."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402


def run(session):
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.settle(trial_window)
    log("記録する and 次 with no file name, to reach the viewer")
    session.click(trial_window, Trial.SAVE)
    experimenter_window = session.wait_window("experimenter")
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    session.settle(viewer_window)

    log("別のファイル, then /proc/km typed into the dialog")
    session.click(viewer_window, Viewer.OTHER_FILE)
    chooser = wait_until(lambda: session.forms()["dialogs"], 30, "the open-file dialog")[0]
    session.settle(chooser)
    session.type_text("/proc/km")
    # The listing of /proc goes on in the background; the program must
    # answer throughout it, not only once.
    until = time.monotonic() + 3
    answers = 0
    while time.monotonic() < until:
        session.settle(chooser)
        answers += 1
    log(f"  answered {answers} times while /proc was listed")
    # Escape closes the name completion's list first, then the dialog.
    def closed():
        if all(w.id != chooser.id for w in session.app_windows()):
            return True
        session.x.raise_window(chooser.id)
        session.key("Escape")
        session.settle()
        return False
    wait_until(closed, 30, "the open-file dialog to close", interval=0.2)
    session.settle(viewer_window)

    log("close every window")
    xs.expect_clean_exit(session, program, (viewer_window, experimenter_window, trial_window), 30)


if __name__ == "__main__":
    if not os.access("/proc/kmsg", os.R_OK):
        print("/proc/kmsg cannot be read here (root only): nothing could wait on it")
        sys.exit(77)
    xs.run_script(__doc__, "dialog-proc", run)
