#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Printing from the viewer through Qt's own print dialog, as a person
does it: the viewer shows a record of several pages' worth of trials opened
with "別のファイル"; "印刷" opens the print dialog, which is cancelled once
and then told to print to a PDF file of the user's naming. The PDF holds
the file's path and text on numbered pages and the red boxes of the walk;
the program then ends cleanly, and has kept nothing in the home folder."""

import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import steps  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, Viewer, log, wait_until  # noqa: E402

COMMENT = "印刷の試験"
TRIALS = 3000
POPPLER = ("pdftotext", "pdfinfo", "pdftoppm")


def record_text(trials, seed):
    chance = random.Random(seed)
    record = ""
    for _ in range(trials):
        guess, target = chance.choice("ox"), chance.choice("ox")
        record += guess + target + ("○" if guess == target else "×")
    return (f'"試行数　{trials} 的中数　 偶然で出る率　 超能力度　 記録　{record} '
            f'コメント　{COMMENT}"\r\n')


def tool(*args):
    return subprocess.run(args, check=True, capture_output=True, timeout=120).stdout


def page_count(pdf):
    """Pages of a PDF that is whole, else None."""
    try:
        info = tool("pdfinfo", pdf).decode()
    except subprocess.CalledProcessError:
        return None
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


def print_dialog(session, viewer_window):
    session.click(viewer_window, Viewer.PRINT)

    def shown():
        session.check_alive()
        return [d for d in session.forms()["dialogs"] if d.name == xs.PRINT_DIALOG_TITLE]
    dialog = wait_until(shown, 60, "the print dialog")[0]
    session.settle(dialog)
    return dialog


def open_other_file(session, viewer_window, path):
    session.click(viewer_window, Viewer.OTHER_FILE)
    dialog = wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                        "the open-file dialog")[0]
    session.settle(dialog)
    session.type_text(path)
    session.key("Return")
    session.wait_form_gone(dialog)
    session.settle(viewer_window)


def check_pdf(pdf, other, text):
    pages = page_count(pdf)
    assert pages is not None and pages >= 2, f"{pages} pages: the text takes several"
    printed = ""
    for page in range(1, pages + 1):
        lines = [line for line in tool("pdftotext", "-f", str(page), "-l", str(page), "-enc",
                                       "UTF-8", pdf, "-").decode().splitlines()
                 if line.strip() and line.strip() != "\f"]
        number = "".join(lines[-1].split())
        assert number == f"{page}/{pages}", f"page {page} ends {lines[-1]!r}"
        lines = lines[:-1]
        if page == 1:
            # The walk's axes: their titles and lines of their numbers only.
            for title in ("試行の回数", "当たり−はずれ"):
                assert lines.count(title) == 1, f"the axis {title} on page 1: {lines[:12]!r}"
                lines.remove(title)
            lines = [line for line in lines if not re.fullmatch(r"[0-9\u2212 ]+", line)]
        printed += "".join(lines)
    compact = "".join(printed.split())
    expected = "".join((other + text).split())
    assert compact == expected, (
        f"the printed text differs from the path and the file: {compact[:80]!r}... "
        f"against {expected[:80]!r}...")

    with open(pdf, "rb") as f:
        assert b"/Subtype /Image" not in f.read(), "the walk went in as a bitmap"
    rendered = os.path.join(os.path.dirname(pdf), "page")
    tool("pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", "-aa", "no",
         "-aaVector", "no", "-png", pdf, rendered)
    pixels = tool("convert", rendered + ".png", "-depth", "8", "rgb:-")
    red = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == b"\xff\x00\x00")
    assert red > 0, "no red box of the walk on the first page"
    return pages, red


def run(session):
    missing = [name for name in POPPLER if shutil.which(name) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs poppler-utils)")
        sys.exit(xs.SKIPPED)
    home = os.path.join(session.tmp, "home")
    out = os.path.join(session.tmp, "out")
    os.makedirs(home)
    os.makedirs(out)
    other = os.path.join(session.tmp, "other.txt")
    text = record_text(TRIALS, 18)
    with open(other, "wb") as f:
        f.write(rc.encode(text))

    program = session.start_program(extra_env={"HOME": home})
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text("own.txt")
    session.click(trial_window, Trial.SAVE)
    rc.read_when(os.path.join(session.workdir, "own.txt"), lambda t: t.endswith('"\r\n'), 30,
                 "the summary line")
    experimenter_window = session.wait_window("experimenter")
    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    session.settle(viewer_window)
    open_other_file(session, viewer_window, other)

    log("open the print dialog and cancel it")
    dialog = print_dialog(session, viewer_window)
    session.key("Escape")
    session.wait_form_gone(dialog)
    session.settle(viewer_window)
    assert not os.listdir(out), f"a cancelled print wrote {os.listdir(out)}"

    log("print to a PDF file named in the dialog")
    pdf = os.path.join(out, "printout.pdf")
    dialog = print_dialog(session, viewer_window)
    session.screenshot(None, "print-dialog")
    steps.print_to_pdf(session, dialog, pdf)
    wait_until(lambda: (session.check_alive(), page_count(pdf))[1], 60, "the PDF file")
    pages, red = check_pdf(pdf, other, text)
    log(f"printed {pages} pages; {red} red pixels of the walk on the first")
    session.settle(viewer_window)

    xs.expect_clean_exit(session, program, (viewer_window, experimenter_window, trial_window), 30)
    left = [name for name in os.listdir(out) if name not in ("printout.pdf", "page.png")]
    assert not left, f"printing left {left} beside the PDF"
    kept = [os.path.join(root, name) for root, dirs, files in os.walk(home) for name in dirs + files]
    assert not kept, f"printing kept {kept} in the home folder"


if __name__ == "__main__":
    xs.run_script(__doc__, "print", run)
