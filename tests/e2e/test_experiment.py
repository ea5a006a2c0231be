#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""One experiment from start to finish, as a person runs it: comment and
file name, several trials with both answer buttons (the other button pressed
once more during a pause, which takes nothing), the chance probability, saving, the experimenter's name,
the viewer, another file in the viewer, closing and reopening the viewer,
and closing every window. Checks the record file's bytes, the plotted walk
and that the program ends cleanly; keeps a screenshot of each window."""

import datetime
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from steps import BUTTONS, OTHER_MARKS, OTHER_RECORD, answer, wait_plot  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402

COMMENT = "テスト run 一"
FILE_NAME = "e2e-record.txt"
NAME = "Yamada 花子"
BIRTH = "1990/04/01"
ANSWERS = ["o", "x", "x", "o", "o", "x", "o", "x"]
# After this answer the other button is pressed at once, inside the pause:
# the display shows the last flash, so it must take nothing.
PAUSE_PRESS_AFTER = 3
PAUSE_SECONDS = 1.0


def check_summary(data, text, answers):
    assert data.startswith(rc.encode('"試行数　')), f"summary starts {data[:20]!r}"
    summary, lines = rc.parse(text)
    assert summary is not None, "no summary line"
    assert text.endswith('"\r\n') and text.count("\r\n") == 1, f"one line only: {text!r}"
    assert "\n" not in text[:-1] and "\r" not in text[:-2], "stray line break"
    assert not lines
    triplets = rc.triplets(summary["record"])
    guesses = [g for g, _, _ in triplets]
    assert guesses == answers, f"answers {answers} recorded as {guesses}"
    for guess, target, mark in triplets:
        assert mark == ("○" if guess == target else "×"), f"wrong mark in {guess}{target}{mark}"
    hits = sum(1 for _, _, m in triplets if m == "○")
    assert summary["trials"] == str(len(triplets)), f"trials {summary['trials']!r}"
    assert summary["hits"] == str(hits), f"hits {summary['hits']!r}, ○ marks {hits}"
    p = rc.tail_probability(len(triplets), hits)
    prob = summary["probability"]
    assert re.fullmatch(r"\d+\.\d{3}%", prob), f"probability {prob!r}"
    assert abs(float(prob[:-1]) - p * 100) <= 0.0005 + 1e-9, f"probability {prob} for p={p}"
    degree = summary["degree"]
    assert re.fullmatch(r"\d+\.\d{2}", degree), f"degree {degree!r}"
    assert abs(float(degree) - 1 / p) <= 0.005 + 1e-9, f"degree {degree} for 1/p={1 / p}"
    assert summary["comment"] == COMMENT, f"comment {summary['comment']!r}"
    log(f"  summary: {len(triplets)} trials, {hits} hits, {prob}, degree {degree}")
    return "".join(m for _, _, m in triplets)


def check_experimenter(line_bytes, line, name, birth, started, finished):
    assert line_bytes.endswith(rc.encode("時\r\n"))
    assert line["name"] == name, f"name {line['name']!r}"
    assert line["birth"] == birth, f"birth date {line['birth']!r}"
    days = {started.date(), finished.date()}
    # Japanese Windows' default forms, whatever the locale (C here).
    dates = {d.strftime("%Y/%m/%d") for d in days}
    assert line["date"] in dates, f"date {line['date']!r}, expected one of {dates}"
    assert re.fullmatch(r"[12]?\d:\d\d:\d\d", line["time"]), f"time {line['time']!r}"
    shown = datetime.time(*map(int, line["time"].split(":")))
    low, high = started.time().replace(microsecond=0), finished.time()
    within = low <= shown <= high if low <= high else (shown >= low or shown <= high)
    assert within, f"time {shown} not between {low} and {high}"


def experimenter_lines(text):
    _, lines = rc.parse(text)
    return lines


def run(session):
    now = lambda: datetime.datetime.now(datetime.timezone.utc)  # noqa: E731
    record_path = os.path.join(session.workdir, FILE_NAME)
    other_path = os.path.join(session.workdir, "other.txt")
    with open(other_path, "wb") as f:
        f.write(rc.encode(f'"試行数　3 的中数　2 偶然で出る率　 超能力度　 記録　{OTHER_RECORD}'
                          f' コメント　手で直した記録"\r\n'))

    session.x.add_keys(COMMENT + NAME)
    program = session.start_program()
    trial_window = session.wait_window("trial")
    xs.check_layout(session, trial_window, xs.TRIAL_WINDOW, "the trial window")
    session.settle(trial_window)

    log("comment and file name")
    session.click(trial_window, Trial.COMMENT)
    session.type_text(COMMENT)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)

    log("trials")
    given = []
    answered_at = None
    for i, letter in enumerate(ANSWERS):
        if answered_at is not None:
            # A subject's pace: the next run starts once the pause is over.
            # Nothing depends on it: a start inside the pause is allowed,
            # and an answer that is not taken is started again.
            time.sleep(max(0.0, answered_at + PAUSE_SECONDS - time.monotonic()))
        answered_at = answer(session, trial_window, letter)
        given.append(letter)
        if i == PAUSE_PRESS_AFTER:
            again = "x" if letter == "o" else "o"
            before = session.control_image(trial_window, Trial.TRIAL_COUNT).key()
            session.click(trial_window, BUTTONS[again])
            # Once the program has handled the press, the count is as it was.
            session.settle(trial_window)
            assert not xs.changed(session, trial_window, Trial.TRIAL_COUNT, before), (
                f"a press {time.monotonic() - answered_at:.2f} s into the pause was taken")

    log("chance probability")
    before = session.control_image(trial_window, Trial.ESP_DEGREE).key()
    session.click(trial_window, Trial.CHANCE)
    xs.wait_changed(session, trial_window, Trial.ESP_DEGREE, before, 10, "the ESP degree to show")
    session.settle(trial_window)
    log("screenshot: " + session.screenshot(trial_window, "trial-window-trials"))

    log("save")
    session.click(trial_window, Trial.SAVE)
    data, text = rc.read_when(record_path, lambda t: t.endswith('"\r\n'), 30, "the summary line")
    experimenter_window = session.wait_window("experimenter")
    # Blank, as laid out; nothing of the program's name.
    assert not (experimenter_window.name or "").strip(), (
        f"the experimenter window is titled {experimenter_window.name!r}")
    opened = now()
    xs.check_layout(session, experimenter_window, xs.EXPERIMENTER_WINDOW,
                    "the experimenter window")
    marks = check_summary(data, text, given)

    log("experimenter")
    session.click(experimenter_window, Experimenter.NAME)
    session.type_text(NAME)
    session.click(experimenter_window, Experimenter.BIRTH_DATE)
    session.type_text(BIRTH)
    session.settle(experimenter_window)
    log("screenshot: " + session.screenshot(experimenter_window, "experimenter-window-experimenter"))
    session.click(experimenter_window, Experimenter.NEXT)
    data, text = rc.read_when(record_path, lambda t: t.endswith("時\r\n"), 30,
                           "the experimenter line")
    lines = experimenter_lines(text)
    assert len(lines) == 1, f"{len(lines)} experimenter lines"
    first_line = data[data.index(b'"\r\n') + 3:]
    check_experimenter(first_line, lines[0], NAME, BIRTH, opened - datetime.timedelta(seconds=5),
                       now())

    log("viewer")
    viewer_window = session.wait_window("viewer")
    xs.check_layout(session, viewer_window, xs.VIEWER_WINDOW, "the viewer")
    wait_plot(session, viewer_window, marks, "the experiment")
    session.settle(viewer_window)
    log("screenshot: " + session.screenshot(viewer_window, "viewer-viewer"))

    log("another file")
    session.click(viewer_window, Viewer.OTHER_FILE)
    dialog = wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                        "the open-file dialog")[0]
    session.settle(dialog)
    session.type_text(other_path)
    session.key("Return")
    session.wait_form_gone(dialog)
    wait_plot(session, viewer_window, OTHER_MARKS, "the other file")
    session.settle(viewer_window)
    log("screenshot: " + session.screenshot(viewer_window, "viewer-other-file"))

    log("close the viewer, then 次 again")
    session.x.request_close(viewer_window.id)
    session.wait_form_gone(viewer_window)
    session.click(experimenter_window, Experimenter.NEXT)
    data, text = rc.read_when(record_path, lambda t: len(experimenter_lines(t)) == 2, 30,
                           "the second experimenter line")
    lines = experimenter_lines(text)
    assert lines[1]["name"] == "", f"the name box was not cleared: {lines[1]['name']!r}"
    assert (lines[1]["birth"], lines[1]["date"], lines[1]["time"]) == (
        lines[0]["birth"], lines[0]["date"], lines[0]["time"]), f"second line {lines[1]}"
    viewer_window = session.wait_window("viewer")
    # The reopened viewer plots the marks that the other file left behind.
    wait_plot(session, viewer_window, OTHER_MARKS, "the reopened viewer")

    log("close every window")
    xs.expect_clean_exit(session, program, (viewer_window, experimenter_window, trial_window), 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "e2e", run,
                  lambda session: f"passed; screenshots and program output in {session.artifacts}")
