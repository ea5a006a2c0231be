# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Steps that more than one end-to-end run takes, on Linux and under wine
alike: answering a trial as a person does, checking the viewer's walk plot
against the marks, writing a class's record files as the experiment
writes them, and printing to a PDF file through Qt's print dialog."""

import os
import random
import time

import recordcheck as rc
import xsession as xs
from xsession import Trial, Viewer, log, wait_until

BUTTONS = {"o": Trial.CIRCLE, "x": Trial.CROSS}
# A record edited by hand: read character by character its marks are
# ○ ○ ×; read in triplet steps only the first ○ would count.
OTHER_RECORD = "oo○○xo×"
OTHER_MARKS = "○○×"
# A class's record files (write_class): so many pupils of so many trials
# each, in a folder of this name.
CLASS_FOLDER = "3年1組"
CLASS_FILES = 30
CLASS_TRIALS = 1000
# The class window's picture: the bars of the files' z and the curve of
# chance alone.
BAR = (120, 160, 210)
CURVE = (200, 30, 30)


def answer(session, trial_window, letter):
    """Start, wait until a × has been shown (two ticks), answer. An answer
    that falls between the end of a pause and the next × is not taken, as
    the program's rules say; then the run is started again."""
    for attempt in range(4):
        before = session.control_image(trial_window, Trial.TRIAL_COUNT).key()
        session.click(trial_window, Trial.START)
        xs.wait_ticks(session, trial_window, 2)
        session.click(trial_window, BUTTONS[letter])
        try:
            xs.wait_changed(session, trial_window, Trial.TRIAL_COUNT, before, 5, "the trial count to change")
            return time.monotonic()
        except xs.Timeout:
            log(f"  answer {letter} not taken (attempt {attempt + 1}); starting again")
    raise AssertionError(f"answer {letter} was never taken")


def red_points(image):
    return [(x, y) for y in range(image.height) for x in range(image.width)
            if image.rows[y][x][0] > 200 and image.rows[y][x][1] < 80 and image.rows[y][x][2] < 80]


def check_walk(image, marks, what):
    """Each point of the walk has its red box centre where the plot's
    coordinates put it, and there is no red anywhere else."""
    n = len(marks)
    right = max(n, 1)
    values = rc.walk(marks)
    expected = []
    for i, w in enumerate(values):
        col = (i - 0.01) / (right - 0.01) * image.width
        row = (1.1 - w) / 2.2 * image.height
        expected.append((col, row))
    found = red_points(image)
    tolerance = 2.0

    def near(p, q):
        return abs(p[0] - q[0]) <= tolerance and abs(p[1] - q[1]) <= tolerance

    stray = [p for p in found if not any(near(p, e) for e in expected)]
    assert not stray, f"{what}: red pixels away from every walk point: {stray[:10]}"
    inside = [e for e in expected
              if 1 <= e[0] <= image.width - 2 and 1 <= e[1] <= image.height - 2]
    missing = [e for e in inside if not any(near(p, e) for p in found)]
    assert not missing, f"{what}: no box at walk points {missing} (red at {found[:20]})"
    return len(found)


def wait_plot(session, window, marks, what, timeout=30):
    def plotted():
        session.check_alive()
        image = session.control_image(window, Viewer.WALK)
        if image is None or not red_points(image):
            return None
        return image
    image = wait_until(plotted, timeout, f"the walk plot of {what}")
    check_walk(image, marks, what)
    return image


def zoned(items):
    """An experimenter line's items, each but the last padded to the next
    print zone, as the experiment writes them."""
    line = ""
    column = 0
    for i, item in enumerate(items):
        line += item
        column += len(item.encode("cp932"))
        if i < len(items) - 1:
            following = (column // rc.ZONE + 1) * rc.ZONE
            line += " " * (following - column)
            column = following
    return line


def write_class(folder):
    """CLASS_FILES record files of CLASS_TRIALS random answers each; their
    names, pupils' names and hits, in name order."""
    os.makedirs(folder)
    pupils = []
    chance = random.Random(18)
    for i in range(1, CLASS_FILES + 1):
        record = ""
        hits = 0
        for _ in range(CLASS_TRIALS):
            guess, target = chance.choice("ox"), chance.choice("ox")
            record += guess + target + ("○" if guess == target else "×")
            hits += guess == target
        name = f"生徒{i}"
        summary = (f'"試行数　{CLASS_TRIALS} 的中数　{hits} 偶然で出る率　12.345% 超能力度　8.10 '
                   f'記録　{record} コメント　{i} 番目"\r\n')
        experimenter = zoned([f"氏名　{name}", "生年月日　2014/4/1", "2026/12/20日",
                              "09:05:07時"]) + "\r\n"
        path = os.path.join(folder, f"記録{i}.txt")
        with open(path, "wb") as f:
            f.write(rc.encode(summary + experimenter))
        pupils.append((path, name, hits))
    return pupils


def print_to_pdf(session, dialog, pdf):
    """Names the PDF file in Qt's print dialog and prints. Return prints,
    unless the file name box's completer has just put up its list of
    matching files: that Return only takes the list down, and the next one
    prints. The wait for the dialog to go is long: a Return sent after it
    has gone would press the window's focused print button again, and a
    busy machine may take seconds to print and take the dialog down."""
    session.settle(dialog)
    # "出力ファイル名(&F):" takes the focus to the file name.
    session.key("alt+f", "ctrl+a")
    session.type_text(pdf)
    deadline = time.monotonic() + 60
    while True:
        session.key("Return")
        try:
            session.wait_form_gone(dialog, timeout=10)
            return
        except xs.Timeout:
            if time.monotonic() > deadline:
                raise
        log("  the dialog is still up; Return once more")
        session.settle(dialog)
