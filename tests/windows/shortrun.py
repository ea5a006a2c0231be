# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""A short experiment with the Windows program under wine, as the MSI's and
the portable ZIP's tests run it: a bare record file name, one trial, 記録する,
次, every window closed. Returns where the record file was found."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import winesession as ws  # noqa: E402
from winesession import xs  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import recordcheck as rc  # noqa: E402
from test_experiment import answer  # noqa: E402

Trial, Experimenter, Viewer = xs.Trial, xs.Experimenter, xs.Viewer


def wait_record(record_path):
    data, _ = rc.read_when(record_path, lambda t: t.endswith('"\r\n'), 30, f"{record_path}")
    return data


def start_and_type(session, program, file_name, screenshot):
    trial_window = session.wait_window("trial", timeout=120)
    session.settle(trial_window)
    session.screenshot(trial_window, screenshot)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(file_name)
    session.settle(trial_window)
    return trial_window


def one_trial_saved(session, program, file_name, record_path, screenshot,
                    before_save=None, in_viewer=None):
    """One trial under `file_name`, saved; the record must appear at
    `record_path`. `before_save` runs once the trial is in, unsaved;
    `in_viewer(viewer)` once the viewer is up."""
    trial_window = start_and_type(session, program, file_name, screenshot)
    answer(session, trial_window, "o")
    session.settle(trial_window)
    if before_save:
        before_save()
    session.click(trial_window, Trial.SAVE)
    data = wait_record(record_path)
    experimenter = session.wait_window("experimenter")
    session.click(experimenter, Experimenter.NEXT)
    viewer = session.wait_window("viewer")
    session.settle(viewer)
    if in_viewer:
        in_viewer(viewer)
    for window in (viewer, experimenter, trial_window):
        session.x.request_close(window.id)
    code = program.wait_exit(60)
    assert code == 0, f"the program did not end cleanly: {xs.describe_exit(code)}"
    session.wine.wait()
    return data


def print_without_a_printer(session, viewer, pdf_path):
    """印刷 on a PC without any printer: the word that there is none, then
    PDF に保存 (the box's default) and the PDF file written."""
    session.click(viewer, Viewer.PRINT)
    box = xs.wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                        "the word that there is no printer")[0]
    session.settle(box)
    session.screenshot(box, "no-printer")
    session.xdotool("mousemove", box.x + box.width // 2, box.y + box.height // 2)
    session.key("Return")
    session.wait_form_gone(box)
    dialog = xs.wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                           "the PDF file dialog")[0]
    session.settle(dialog)
    session.type_into(dialog, ws.Wine.windows_path(pdf_path))
    session.key("Return")
    session.wait_form_gone(dialog)
    xs.wait_until(lambda: os.path.exists(pdf_path) and os.path.getsize(pdf_path) > 0 and
                  open(pdf_path, "rb").read(5) == b"%PDF-", 60, "the PDF file")
    with open(pdf_path, "rb") as f:
        data = f.read()
    assert data.rstrip().endswith(b"%%EOF"), "the PDF file is not complete"

