#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""A session that ends from outside loses nothing.

- SIGTERM with nothing unsaved ends the program at once, with exit code 0,
  leaving no state folder.
- With unsaved trials SIGTERM, SIGINT and SIGHUP ask the end question: 戻る
  keeps the program and every box as it was, 終了する ends it with exit code
  0 and no recovery file.
- SIGKILL at a random moment of a trial: the next start offers the trials,
  and 記録する writes the record the run would have written (its summary line
  and the experimenter window's line).
- The X server goes away: the program ends by itself; on a new server the
  offer comes, 後で keeps the trials for the start after, where 捨てる drops
  them. A run that ends normally leaves no state folder behind."""

import json
import os
import random
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Experimenter, Trial, log, wait_until  # noqa: E402

COMMENT = "停電前"
NAME = "yamada"
FILE_NAME = "recovered.txt"


def boxes(session, trial_window):
    return [session.control_image(trial_window, box).key()
            for box in (Trial.TRIAL_COUNT, Trial.TOTAL_HITS, Trial.RUNNING_RECORD, Trial.COMMENT)]


SUMMARY_FIELDS = ("trials", "hits", "chanceProbability", "espDegree", "record", "comment")


def kept(session):
    """The trials the one recovery file holds, as the program replays its
    journal: the first line every field, each later one the fields that
    changed, the running record's added triplets as "recordAdded"; a last
    line without its line break is one cut short."""
    files = session.recovery_files()
    assert len(files) == 1, f"recovery files: {files}"
    with open(files[0], encoding="utf-8") as f:
        lines = f.read().split("\n")[:-1]
    assert lines, "the recovery file holds no whole record"
    state = {}
    for line in lines:
        record = json.loads(line)
        added = record.pop("recordAdded", "")
        state.update(record)
        state["record"] += added
    state["summary"] = {field: state.pop(field) for field in SUMMARY_FIELDS}
    return state


def wait_kept(session, predicate, what):
    last = []

    def ready():
        session.check_alive()
        try:
            last[:] = [kept(session)]
            return predicate(last[0])
        except (AssertionError, ValueError, OSError):
            return False
    try:
        wait_until(ready, 30, what)
    except xs.Timeout as error:
        raise AssertionError(f"{error}; the file holds {last}") from None


def expect_nothing_left(session, state_made_by_the_run=True):
    """No recovery folder; and no state folder where the run made it (a
    killed run's state folder stays)."""
    assert not os.path.exists(session.recovery_folder), \
        f"the run left {sorted(os.listdir(session.recovery_folder))} in its folder"
    if state_made_by_the_run:
        assert not os.path.exists(session.state), \
            f"the run left {sorted(os.listdir(session.state))} in the state folder"


def ends_at_once(session):
    log("SIGTERM with nothing unsaved: the program ends at once")
    program = session.start_program()
    session.settle(session.wait_window("trial"))
    os.kill(program.pid, signal.SIGTERM)
    code = program.wait_exit(30)
    assert code == 0, f"SIGTERM: {xs.describe_exit(code)}"
    assert program.sanitizer_report() is None, program.sanitizer_report()
    expect_nothing_left(session)
    program.kill()


def signals_ask(session):
    log("unsaved trials: SIGTERM and SIGINT ask and go back, SIGHUP asks and ends")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.COMMENT)
    session.type_text("kept")
    xs.take_trial(session, trial_window)
    wait_kept(session, lambda k: k["summary"]["comment"] == "kept", "the comment in the file")
    shown = boxes(session, trial_window)
    for number in (signal.SIGTERM, signal.SIGINT):
        os.kill(program.pid, number)
        dialog = xs.wait_question(session)
        xs.answer_question(session, dialog, end=False)
        session.wait_form_gone(dialog)
        session.settle(trial_window)
        assert program.alive(), f"going back from {number.name} ended the program"
        assert boxes(session, trial_window) == shown, f"going back from {number.name} changed a box"
        assert kept(session)["trialCount"] == 1
    started = time.monotonic()
    os.kill(program.pid, signal.SIGHUP)
    dialog = xs.wait_question(session)
    log(f"  the question {time.monotonic() - started:.2f} s after SIGHUP")
    xs.answer_question(session, dialog, end=True)
    code = program.wait_exit(30)
    assert code == 0, f"終了する after SIGHUP: {xs.describe_exit(code)}"
    assert program.sanitizer_report() is None, program.sanitizer_report()
    expect_nothing_left(session)
    program.kill()


def killed_and_offered(session, rng):
    log("SIGKILL at a random moment of a trial, then 記録する on the offer")
    program = session.start_program()
    trial_window = session.wait_window("trial")
    session.click(trial_window, Trial.COMMENT)
    session.type_text(COMMENT)
    answered = rng.randint(1, 3)
    for _ in range(answered):
        xs.take_trial(session, trial_window)
    # 記録する with no file name saves nothing and opens the experimenter
    # window, whose fields the file then keeps too.
    session.click(trial_window, Trial.SAVE)
    experimenter_window = session.wait_window("experimenter")
    session.settle(experimenter_window)
    session.click(experimenter_window, Experimenter.NAME)
    session.type_text(NAME)
    session.x.raise_window(trial_window.id)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)
    wait_kept(session, lambda k: k["typedName"] == FILE_NAME and
              (k.get("experimenter") or {}).get("name") == NAME, "the names in the file")

    # One more trial, and the kill somewhere in it or in its pause.
    delay = rng.uniform(0.0, 1.6)
    log(f"  {answered} trials, then SIGKILL {delay:.2f} s into another")
    killer = threading.Timer(delay, program.process.kill)
    killer.start()
    try:
        xs.take_trial(session, trial_window)
    except AssertionError:
        if program.alive():
            raise
    killer.join()
    program.wait_exit(30)
    recovered = kept(session)
    trials = recovered["trialCount"]
    assert trials in (answered, answered + 1), f"{trials} trials kept of {answered} or one more"
    program.kill()

    program = session.start_program()
    session.wait_window("trial")
    dialog = xs.wait_offer(session)
    xs.answer_offer(session, dialog, "save")
    record_path = os.path.join(session.workdir, FILE_NAME)
    data, text = rc.read_when(record_path, lambda t: t.count("\r\n") >= 2, 30, "the record")
    summary, lines = rc.parse(text)
    assert summary["trials"] == str(trials), f"{summary['trials']} trials saved, {trials} kept"
    marks = [mark for _, _, mark in rc.triplets(summary["record"])]
    assert len(marks) == trials, f"{len(marks)} triplets for {trials} trials"
    assert summary["hits"] == str(marks.count("○")), f"hits {summary['hits']} for {marks}"
    assert summary["comment"] == COMMENT, f"comment {summary['comment']!r}"
    box = recovered["summary"]
    line = (f'"試行数　{box["trials"]} 的中数　{box["hits"]} 偶然で出る率　'
            f'{box["chanceProbability"]} 超能力度　{box["espDegree"]} 記録　{box["record"]}'
            f' コメント　{box["comment"]}"\r\n')
    assert data.startswith(rc.encode(line)), "the summary line is not the kept one"
    assert len(lines) == 1 and lines[0]["name"] == NAME, f"experimenter lines {lines}"
    session.settle(session.wait_window("trial"))
    assert session.recovery_files() == [], "the saved trials' file stayed"
    xs.expect_clean_exit(session, program, (session.wait_window("trial"),), 30)
    expect_nothing_left(session, state_made_by_the_run=False)
    program.kill()
    os.remove(record_path)
    os.rmdir(session.state)


def display_gone(session):
    log("the X server goes away; 後で keeps the trials, 捨てる at the next start drops them")
    # Qt ends the program from inside its X connection, with everything still
    # allocated: a leak check at that exit tells nothing.
    program = session.start_program(extra_env={"ASAN_OPTIONS": "detect_leaks=0:abort_on_error=1"})
    trial_window = session.wait_window("trial")
    xs.take_trial(session, trial_window)
    xs.take_trial(session, trial_window)
    session.kill_display()
    code = program.wait_exit(30)
    assert code is not None, "the program outlived its X server"
    log(f"  without its X server: {xs.describe_exit(code)}")
    assert kept(session)["trialCount"] == 2, f"kept: {kept(session)}"
    program.kill()
    session.restart_display()

    program = session.start_program()
    trial_window = session.wait_window("trial")
    dialog = xs.wait_offer(session)
    xs.answer_offer(session, dialog, "later")
    session.wait_form_gone(dialog)
    assert len(session.recovery_files()) == 1, f"after 後で: {session.recovery_files()}"
    xs.expect_clean_exit(session, program, (trial_window,), 30)
    assert len(session.recovery_files()) == 1, "後で did not keep the trials"
    program.kill()

    program = session.start_program()
    trial_window = session.wait_window("trial")
    dialog = xs.wait_offer(session)
    xs.answer_offer(session, dialog, "discard")
    session.wait_form_gone(dialog)
    assert session.recovery_files() == [], f"after 捨てる: {session.recovery_files()}"
    xs.expect_clean_exit(session, program, (trial_window,), 30)
    expect_nothing_left(session, state_made_by_the_run=False)
    assert not os.listdir(session.workdir) or os.listdir(session.workdir) == [".runtime"], \
        f"捨てる wrote {os.listdir(session.workdir)}"


def run(session):
    seed = int(os.environ.get("ESP_SESSION_END_SEED", str(time.time_ns() % 100000)))
    log(f"seed {seed} (ESP_SESSION_END_SEED)")
    rng = random.Random(seed)
    session.x.add_keys(COMMENT)
    ends_at_once(session)
    signals_ask(session)
    killed_and_offered(session, rng)
    display_gone(session)


if __name__ == "__main__":
    xs.run_script(__doc__, "session-end", run)
