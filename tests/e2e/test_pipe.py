#!/usr/bin/env python3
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
from xsession import FORM1, FORM2, FORM3, log, wait_until  # noqa: E402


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


def set_record_name(session, f1, path):
    session.x.raise_window(f1.id)
    session.settle(f1)
    session.click(f1, FORM1["Text10"])
    session.key("ctrl+a", "BackSpace")
    session.type_text(path)
    session.settle(f1)


def run(session):
    pipe = os.path.join(session.workdir, "pipe")
    os.mkfifo(pipe)
    good = os.path.join(session.workdir, "record.txt")
    program = session.start_program()
    f1 = session.wait_form(1)
    session.settle(f1)

    log("記録する with the pipe")
    set_record_name(session, f1, pipe)
    session.click(f1, FORM1["Command5"])
    expect_message(session, "the message for 記録する")
    session.settle(f1)
    assert 2 not in session.forms(), "記録する opened the experimenter window"

    log("記録する with a file, then 次 with the pipe")
    set_record_name(session, f1, good)
    session.click(f1, FORM1["Command5"])
    f2 = session.wait_form(2)
    wait_until(lambda: os.path.exists(good), 30, "the record file")
    set_record_name(session, f1, pipe)
    session.x.raise_window(f2.id)
    session.settle(f2)
    session.click(f2, FORM2["Command1"])
    expect_message(session, "the message for 次")
    session.settle(f2)
    assert 3 not in session.forms(), "次 opened the viewer"

    log("次 with the file, then 別のファイル with the pipe")
    set_record_name(session, f1, good)
    session.x.raise_window(f2.id)
    session.settle(f2)
    session.click(f2, FORM2["Command1"])
    f3 = session.wait_form(3)
    session.settle(f3)
    session.click(f3, FORM3["Command1"])
    chooser = wait_until(lambda: dialogs(session), 30, "the open-file dialog")[0]
    session.settle(chooser)
    session.type_text(pipe)
    session.key("Return")
    session.wait_form_gone(chooser)
    expect_message(session, "the message for 別のファイル")
    session.settle(f3)

    log("close every window")
    xs.expect_clean_exit(session, program, (f3, f2, f1), 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "pipe", run)
