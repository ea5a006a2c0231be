#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""PNGs of the three windows for review, each in use: the trial window
after a dozen trials and the chance probability, the experimenter window
with a name, the viewer with the file and its plotted walk, each also
maximised on the 1920 × 1080 screen they are taken on; with
--class-program, also the class window on a class of 30 record files. Run
through scripts/screenshots.sh."""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from steps import BAR, CLASS_FOLDER, answer, wait_plot, write_class  # noqa: E402
from xsession import Experimenter, Trial, log  # noqa: E402

COMMENT = "見本の実験"
NAME = "Sato 一郎"
ANSWERS = "ooxoxxooxoxo"
# A projector's screen.
SCREEN = (1920, 1080)


def run(session, out):
    session.x.add_keys(COMMENT + NAME)
    session.start_program()
    trial_window = session.wait_window("trial")
    session.settle(trial_window)
    shots = [session.screenshot(trial_window, "trial-window-start")]
    session.click(trial_window, Trial.COMMENT)
    session.type_text(COMMENT)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text("sample.txt")
    for letter in ANSWERS:
        answer(session, trial_window, letter)
    before = session.control_image(trial_window, Trial.ESP_DEGREE).key()
    session.click(trial_window, Trial.CHANCE)
    xs.wait_changed(session, trial_window, Trial.ESP_DEGREE, before, 10, "the ESP degree")
    session.settle(trial_window)
    shots.append(session.screenshot(trial_window, "trial-window-trials"))

    session.click(trial_window, Trial.SAVE)
    experimenter_window = session.wait_window("experimenter")
    session.click(experimenter_window, Experimenter.NAME)
    session.type_text(NAME)
    session.settle(experimenter_window)
    shots.append(session.screenshot(experimenter_window, "experimenter-window-experimenter"))

    session.click(experimenter_window, Experimenter.NEXT)
    viewer_window = session.wait_window("viewer")
    _, text = rc.read_when(os.path.join(session.workdir, "sample.txt"),
                           lambda t: t.endswith("時\r\n"), 30, "the record file")
    summary, _ = rc.parse(text)
    marks = "".join(m for _, _, m in rc.triplets(summary["record"]))
    wait_plot(session, viewer_window, marks, "the experiment")
    session.settle(viewer_window)
    shots.append(session.screenshot(viewer_window, "viewer-viewer"))
    shots.append(session.screenshot(None, "screen"))
    for shot, layout in ((shots[1], xs.TRIAL_WINDOW), (shots[2], xs.EXPERIMENTER_WINDOW), (shots[3], xs.VIEWER_WINDOW)):
        shots.append(outline(shot, layout))
    # As on a projector: every control and font grown with the window.
    for window, name in ((trial_window, "trial-window"),
                         (experimenter_window, "experimenter-window"), (viewer_window, "viewer")):
        shots.append(session.screenshot(session.maximise(window), f"{name}-maximised"))
    for shot in shots:
        log(shot)


def outline(path, layout):
    """A copy of a screenshot with the laid-out rectangle of every control
    drawn over it, to compare with where the control came out."""
    draw = []
    for rect in layout.controls.values():
        left, top, width, height = xs.rect_px(rect)
        draw += ["-draw", f"rectangle {left},{top} {left + width - 1},{top + height - 1}"]
    target = path.replace(".png", "-layout.png")
    subprocess.run(["convert", path, "-fill", "none", "-stroke", "#ff00ff", "-strokewidth", "1",
                    *draw, target], check=True, timeout=60)
    return target


def class_window(session):
    """The class window once all 30 files are in: the window shows the same
    pixels before and after the program has handled everything sent so far,
    and the picture has its bars."""
    # Named from the program's folder, as a teacher in the class's folder would.
    pupils = write_class(os.path.join(session.workdir, CLASS_FOLDER))
    session.start_program(args=[os.path.relpath(path, session.workdir) for path, _, _ in pupils])
    window = session.wait_window("class")

    def shown():
        session.settle(window)
        before = session.x.grab(window.id, (0, 0, window.width, window.height))
        session.settle(window)
        after = session.x.grab(window.id, (0, 0, window.width, window.height))
        if before is None or after is None or before.key() != after.key():
            return False
        right = range(window.width // 2, window.width, 3)
        return any(all(abs(p - q) <= 30 for p, q in zip(after.pixel(x, y), BAR))
                   for y in range(0, window.height, 3) for x in right)
    xs.wait_until(shown, 30, "the class window with its picture")
    log(session.screenshot(window, "class-window"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--class-program")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    session = xs.Session(args.program, args.out, "screenshots", screen=SCREEN)
    try:
        run(session, args.out)
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    if args.class_program:
        session = xs.Session(args.class_program, args.out, "screenshots-class")
        try:
            class_window(session)
        except AssertionError as error:
            xs.fail_with_context(session, error)
        finally:
            session.close()


if __name__ == "__main__":
    main()
