#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Saving over files that this run of the program did not write: another
pupil's record under the name typed for "記録する", and a photo typed for
"次". Each save asks first; going back (Escape, Return on the default
"戻る", closing the question) writes nothing and opens no window; going on
writes. The file this run wrote is written again without asking."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, log, wait_until  # noqa: E402

PHOTO = bytes.fromhex("ffd8ffe000104a46494600010100000100010000") + bytes(range(256)) * 4


def set_record_name(session, trial_window, name):
    session.x.raise_window(trial_window.id)
    session.settle(trial_window)
    session.click(trial_window, Trial.RECORD_FILE)
    session.key("ctrl+a", "BackSpace")
    session.type_text(name)
    session.settle(trial_window)


def content(path):
    with open(path, "rb") as f:
        return f.read()


def go_back(session, window, how):
    dialog = xs.wait_foreign_file_question(session)
    session.x.raise_window(dialog.id)
    if how == "close":
        session.x.request_close(dialog.id)
    else:
        session.key(how)
    session.wait_form_gone(dialog)
    session.settle(window)


def run(session):
    record = os.path.join(session.workdir, "record.txt")
    other_pupil = rc.encode('"試行数　5 的中数　3 偶然で出る率　 超能力度　 記録　oo○ox×xx○oo○xo× '
                            'コメント　前の人"\r\n')
    with open(record, "wb") as f:
        f.write(other_pupil)
    photo = os.path.join(session.workdir, "photo.jpg")
    with open(photo, "wb") as f:
        f.write(PHOTO)

    program = session.start_program()
    trial_window = session.wait_window("trial")
    set_record_name(session, trial_window, "record.txt")

    log("記録する over another pupil's record: going back three ways")
    for how in ("Escape", "Return", "close"):
        session.click(trial_window, Trial.SAVE)
        go_back(session, trial_window, how)
        assert content(record) == other_pupil, f"going back with {how} changed the file"
        assert "experimenter" not in session.windows_by_role(), f"going back with {how} opened the experimenter window"

    log("記録する again, and replace")
    session.click(trial_window, Trial.SAVE)
    xs.answer_foreign_file_question(session, xs.wait_foreign_file_question(session), go_on=True)
    experimenter_window = session.wait_window("experimenter")
    summary, lines = rc.parse(rc.read_when(record, lambda t: "前の人" not in t, 30,
                                           "the new summary line")[1])
    assert summary is not None and not lines, "the record was not replaced by the summary line"

    log("次 onto the file this run wrote: no question")
    session.x.raise_window(experimenter_window.id)
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NEXT)
    session.wait_window("viewer")
    rc.read_when(record, lambda t: len(rc.parse(t)[1]) == 1, 30, "the experimenter line")
    assert not session.forms()["dialogs"], "次 asked about the file this run wrote"

    log("次 onto a photo: going back, then adding the line")
    set_record_name(session, trial_window, "photo.jpg")
    session.x.raise_window(experimenter_window.id)
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NEXT)
    go_back(session, experimenter_window, "Escape")
    assert content(photo) == PHOTO, "going back changed the photo"
    session.click(experimenter_window, Experimenter.NEXT)
    xs.answer_foreign_file_question(session, xs.wait_foreign_file_question(session), go_on=True)
    wait_until(lambda: len(content(photo)) > len(PHOTO), 30, "the line after the photo")
    assert content(photo).startswith(PHOTO), "the photo's own bytes changed"

    log("close every window")
    windows = session.windows_by_role()
    xs.expect_clean_exit(session, program, [windows[r] for r in ("viewer", "experimenter", "trial")
                                            if r in windows], 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "foreign-file", run)
