#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""A class run from the class window alone, on the real programs: esp-class
started on a new class folder, 「次の人」 (Ctrl+N) for each pupil, the
pupil's own experiment program with the record name and the pupil's name
filled in, trials, 記録する and 次, and the pupil's row appearing in the
class window. The next pupil is refused while a pupil's trials are
unsaved, until they are saved. Then the class's headline, the projector
view (F11, Escape) and the pupils' result sheets printed to a PDF file and
read back with pdftotext."""

import argparse
import os
import re
import signal
import subprocess
import sys
import time
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility as a11y  # noqa: E402
import steps  # noqa: E402
import test_experiment as te  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, log, wait_until  # noqa: E402

FOLDER = "3年2組"
# Each pupil's name, birth date and answers; the last leaves one trial
# unsaved before the teacher asks for the next pupil.
PUPILS = [("山田 花子", "2014/4/1", "oxo"), ("佐藤/一郎", "", "xxoo")]
NAME, FILE, TRIALS = "氏名", "ファイル", "試行数"
PROJECTOR_TITLE = "超能力実験の集計 — 大きく表示"


class PupilProgram:
    """The pupil's experiment program, started by esp-class, in the place
    of the session's program while its windows are worked."""

    def __init__(self, pid, log_text):
        self.pid = pid
        self.process = types.SimpleNamespace(returncode=None)
        self.log_text = log_text

    def alive(self):
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False


def pupil_window(session, class_pid, known):
    def find():
        session.check_alive()
        return next((w for w in session.x.windows() if w.name == xs.TRIAL_WINDOW_TITLE
                     and w.pid not in (None, class_pid) and w.pid not in known), None)
    return wait_until(find, 30, "the pupil's trial window")


def next_pupil_dialog(session, app, by_key):
    """Asks for the next pupil: by the button, or by Ctrl+N once the
    window has the keyboard (there is no window manager to give it)."""
    if by_key:
        focus_window(session, app)
        session.key("ctrl+n")
    else:
        button = a11y.wait_find(app, "push button", "次の人…")
        session.xdotool("mousemove", *a11y.center(button), "click", "1")
    return wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                      "the next-pupil dialog")[0]


def focus_window(session, app):
    table = a11y.wait_find(app, "table", "ファイルごとの結果")
    x, y, width, height = a11y.extents(table)
    session.xdotool("mousemove", x + 10, y + height - 10, "click", "1")


def check_headline(app):
    """The class's hits against chance over the table, in words."""
    trials = sum(len(answers) for _, _, answers in PUPILS)
    headline = a11y.wait_find(app, "label", lambda text: text.startswith("クラス全体: "))
    text = headline.get_name()
    assert re.match(rf"クラス全体: {trials} 回中 \d+ 回当たり（[0-9.]+ %）。偶然なら 50 %、"
                    r"ふつうは [0-9.]+〜[0-9.]+ %。", text), text
    log(f"  the headline: {text}")


def check_projector(session, app, class_pid, class_window):
    """F11 puts the headline, the picture and the sentence on the whole
    screen, the headline a twentieth of its height at least; Escape takes
    it down."""
    focus_window(session, app)
    session.key("F11")

    def projector():
        session.check_alive()
        return next((w for w in session.x.windows()
                     if w.name == PROJECTOR_TITLE and w.pid == class_pid), None)
    window = wait_until(projector, 30, "the projector view")
    screen = session.xvfb
    wait_until(lambda: (lambda w: w and (w.width, w.height) == (screen.width, screen.height))(
        projector()), 10, f"the projector view at the screen's {screen.width}x{screen.height}")
    session.settle(window)
    def view():
        children = [app.get_child_at_index(i) for i in range(app.get_child_count())]
        return next((c for c in children if c is not None and c.get_name() == "大きく表示"), None)
    shown = wait_until(view, 30, "the projector view on the accessibility bus")
    headline = a11y.wait_find(shown, "label", lambda text: text.startswith("クラス全体: "))
    # The headline's label, a line of it at least (tst_classwindow checks
    # the font itself).
    height = a11y.extents(headline)[3]
    assert height * 20 >= screen.height, f"the headline is {height} px high"
    a11y.wait_find(shown, "filler", "z の分布")
    a11y.wait_find(shown, "label", lambda text: "人のうち" in text)
    session.screenshot(window, "class-projector")
    session.key("Escape")
    wait_until(lambda: projector() is None, 30, "the projector view to go")
    session.settle(class_window)
    log(f"  the projector view filled the screen, its headline {height} px; Escape closed it")


def check_result_sheets(session, app, out):
    """結果シート with nobody chosen: one page for each pupil, in a PDF
    file named in the print dialog."""
    button = a11y.wait_find(app, "push button", "結果シート…")
    session.xdotool("mousemove", *a11y.center(button), "click", "1")

    dialog = wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 60,
                        "the print dialog")[0]
    assert dialog.name == "結果シートの印刷", dialog.name
    # ASCII: the keyboard map holds only the pupils' names beyond it.
    pdf = os.path.join(out, "sheets.pdf")
    steps.print_to_pdf(session, dialog, pdf)

    def pages():
        try:
            info = subprocess.run(["pdfinfo", pdf], capture_output=True, check=True).stdout
        except (subprocess.CalledProcessError, FileNotFoundError):
            return None
        found = re.search(rb"^Pages:\s+(\d+)", info, re.M)
        return int(found.group(1)) if found else None
    count = wait_until(pages, 60, "the result sheets' PDF")
    assert count == len(PUPILS), f"{count} pages for {len(PUPILS)} pupils"
    for page, (name, birth, answers) in enumerate(PUPILS, 1):
        text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-enc", "UTF-8",
                               pdf, "-"], capture_output=True, check=True).stdout.decode()
        compact = "".join(text.split())
        for expected in ("超能力実験の結果", "".join(name.split()), birth or "生年月日：—",
                         f"試行の回数：{len(answers)}", "当たり−はずれ",
                         f"偶然だけで{len(answers)}回中"):
            assert expected in compact, f"page {page} lacks {expected!r}: {compact!r}"
    log(f"  result sheets: {count} pages, each with its pupil")


def run(session, experiment):
    folder = os.path.join(session.tmp, FOLDER)
    os.makedirs(folder)
    session.x.add_keys("".join(name + birth for name, birth, _ in PUPILS))
    program = session.start_program(args=["--folder", folder],
                                    extra_env={"ESP_EXPERIMENT_PROGRAM": experiment})
    class_window = session.wait_window("class")
    assert folder in class_window.name, f"the title {class_window.name!r} names no folder"
    session.settle(class_window)
    app = a11y.application(program.pid)
    table = a11y.wait_find(app, "table", "ファイルごとの結果")
    started = []

    for number, (name, birth, answers) in enumerate(PUPILS, 1):
        log(f"pupil {number}: {name}")
        dialog = next_pupil_dialog(session, app, by_key=number > 1)
        session.settle(dialog)
        session.type_text(name)
        if birth:
            session.key("Tab")
            session.type_text(birth)
        session.key("Return")
        window = pupil_window(session, program.pid, started)
        started.append(window.pid)
        pupil = PupilProgram(window.pid, program.log_text)
        session.program = pupil
        session.settle(window)
        pupil_app = a11y.application(pupil.pid)
        record_box = a11y.wait_find(pupil_app, xs.BOX, Trial.RECORD_FILE.name)
        safe = name.replace("/", "_")
        assert a11y.text_of(record_box) == f"{number}_{safe}.txt", a11y.text_of(record_box)
        for letter in answers:
            te.answer(session, window, letter)

        if number == len(PUPILS):
            # The teacher is too quick: the pupil's trials are not saved yet.
            session.program = program
            session.x.raise_window(class_window.id)
            session.settle(class_window)
            focus_window(session, app)
            session.key("ctrl+n")
            box = wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                             "the warning")[0]
            said = a11y.wait_find(app, "label", lambda text: "まだ記録されていません" in text)
            assert f"{number} 番" in said.get_name(), said.get_name()
            session.settle(box)
            session.key("Return")
            session.wait_form_gone(box)

            def pupil_in_front():
                order = [w.id for w in session.x.windows()]
                return window.id in order and class_window.id in order and \
                    order.index(window.id) > order.index(class_window.id)
            wait_until(pupil_in_front, 10, "the pupil's trial window in front of the class window")
            trial_windows = [w for w in session.x.windows() if w.name == xs.TRIAL_WINDOW_TITLE]
            assert len(trial_windows) == len(started), f"pupils' programs: {trial_windows}"
            session.program = pupil
            log("  the next pupil waited for the unsaved trials, theirs brought to the front")

        session.click(window, Trial.SAVE)
        experimenter = session.wait_window("experimenter")
        session.settle(experimenter)
        name_box = a11y.wait_find(pupil_app, xs.BOX, Experimenter.NAME.name)
        assert a11y.text_of(name_box) == name, a11y.text_of(name_box)
        birth_box = a11y.wait_find(pupil_app, xs.BOX, Experimenter.BIRTH_DATE.name)
        assert a11y.text_of(birth_box) == birth, a11y.text_of(birth_box)
        session.click(experimenter, Experimenter.NEXT)
        session.wait_window("viewer")
        saved = time.monotonic()

        session.program = program
        wait_until(lambda: a11y.row_count(table) == number, 5, f"pupil {number}'s row")
        headers = a11y.column_headers(table)

        def row_shown():
            rows = a11y.table_rows(table)
            mine = [r for r in rows if r[headers.index(FILE)].endswith(f"{number}_{safe}.txt")]
            return mine and mine[0][headers.index(NAME)] == name and \
                mine[0][headers.index(TRIALS)] == str(len(answers))
        wait_until(row_shown, 5, f"pupil {number}'s name and trials in the row")
        log(f"  row shown {time.monotonic() - saved:.2f} s after 次")

    for pid in started:
        os.kill(pid, signal.SIGKILL)
    wait_until(lambda: not any(w.pid in started for w in session.x.windows()), 30,
               "the pupils' windows to go")
    session.settle(class_window)
    check_headline(app)
    session.screenshot(class_window, "class-console")
    check_projector(session, app, program.pid, class_window)
    out = os.path.join(session.tmp, "sheets")
    os.makedirs(out)
    check_result_sheets(session, app, out)
    session.settle(class_window)
    xs.expect_clean_exit(session, program, [class_window], 30)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--experiment", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    session = xs.Session(args.program, os.path.join(args.artifacts, "class-console"),
                         "class-console")
    try:
        run(session, os.path.abspath(args.experiment))
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    log("passed")
