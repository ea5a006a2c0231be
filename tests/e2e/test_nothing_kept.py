#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Nothing is kept between runs: with HOME and XDG_CONFIG_HOME pointing at
empty folders and XDG_STATE_HOME empty, a run that answers a trial, saves,
views, opens and cancels the open-file dialog and opens a file with it
leaves both folders empty, and so does a run whose trial is dropped at the
end question. Qt's own file dialog would otherwise keep its history, last
folder and view in QtProject.conf there, and the trials in ~/.local/state
would outlive a run that ended normally."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402

FILE_NAME = "kept.txt"


def contents(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, dirs, files in os.walk(folder) for name in dirs + files)


def open_dialog(session, viewer_window):
    session.click(viewer_window, Viewer.OTHER_FILE)
    dialog = wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                        "the open-file dialog")[0]
    session.settle(dialog)
    return dialog


def run(session):
    home = os.path.join(session.tmp, "home")
    config = os.path.join(session.tmp, "config")
    os.makedirs(home)
    os.makedirs(config)
    other = os.path.join(session.tmp, "other.txt")
    with open(other, "wb") as f:
        f.write(rc.encode('"試行数　 的中数　 偶然で出る率　 超能力度　 記録　oo○xo× コメント　"\r\n'))

    environment = {"HOME": home, "XDG_CONFIG_HOME": config, "XDG_STATE_HOME": ""}
    program = session.start_program(extra_env=environment)
    trial_window = session.wait_window("trial")
    log("a trial, kept in ~/.local/state until it is saved")
    xs.take_trial(session, trial_window)
    state = os.path.join(home, ".local", "state", "esp-experiment")
    wait_until(lambda: os.path.isdir(state) and os.listdir(state), 30, "the recovery file")
    log("save and view")
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)
    session.click(trial_window, Trial.SAVE)
    rc.read_when(os.path.join(session.workdir, FILE_NAME), lambda t: t.endswith('"\r\n'), 30,
                 "the summary line")
    experimenter_window = session.wait_window("experimenter")
    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    session.settle(viewer_window)

    log("open the dialog and cancel it")
    dialog = open_dialog(session, viewer_window)
    session.key("Escape")
    session.wait_form_gone(dialog)

    log("open a file with the dialog")
    dialog = open_dialog(session, viewer_window)
    session.type_text(other)
    session.key("Return")
    session.wait_form_gone(dialog)
    session.settle(viewer_window)

    xs.expect_clean_exit(session, program, (viewer_window, experimenter_window, trial_window), 30)
    for folder in (home, config):
        left = contents(folder)
        assert not left, f"the run left {left} in {folder}"
    program.kill()

    log("a trial dropped at the end question")
    program = session.start_program(extra_env=environment)
    trial_window = session.wait_window("trial")
    xs.take_trial(session, trial_window)
    wait_until(lambda: os.path.isdir(state) and os.listdir(state), 30, "the recovery file")
    xs.expect_clean_exit(session, program, (trial_window,), 30, question=True)
    for folder in (home, config):
        left = contents(folder)
        assert not left, f"the run left {left} in {folder}"


if __name__ == "__main__":
    xs.run_script(__doc__, "nothing-kept", run)
