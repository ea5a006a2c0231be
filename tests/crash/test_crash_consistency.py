#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Every save path, interrupted at each of its file calls in turn.

The fault shim (preloaded into crash_driver) counts the file calls of one
save and, at call N, kills the program or fails the call with ENOSPC or EIO;
N runs from 1 until a run makes fewer calls than N, so every call is hit
once in each way. After each run the next start is run as the program runs
it (roll-backs, then the offer of unsaved trials), and the test checks that:
  - the file is the old one or the new one, never a mix, and stays so after
    the next start;
  - a save told as done left the new file, one told as leaving the file as
    it was left the old one;
  - after a kill, the run's trials are offered at the next start unless
    they reached the record, and every offered recovery file reads.

A save path is a row of PATHS: how its folder is set up before the save,
what the driver does, and which file holds its outcome.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from typing import Callable, Optional

KINDS = ("kill", "enospc", "eio")
# What a message says where it left the file as it was.
UNCHANGED_NOTES = ("元のファイルは変わっていません", "ファイルは元のままです")

OLD_RECORD = (
    '"試行数　10 的中数　3 偶然で出る率　0.5 超能力度　0.1 記録　○×○×○×○×○× '
    'コメント　前の記録"\r\n'
    "氏名　佐藤 生年月日　 2013/05/05\r\n"
).encode("cp932") * 40
# A name one character short of the longest a file system takes: the folder
# takes no temporary file beside it, so the record is rewritten in place.
LONG_NAME = "r" * 250 + ".txt"
RUN_TRIALS = 20  # what the driver's run holds


@dataclass
class Case:
    folder: str  # the record's folder
    state: str  # XDG_STATE_HOME
    record: str

    @property
    def recovery(self) -> str:
        return os.path.join(self.state, "esp-experiment")


@dataclass
class SavePath:
    action: list  # the driver's arguments after its action's name
    name: str = "record.txt"
    setup: Optional[Callable[[Case], None]] = None
    old: Optional[bytes] = None  # the record before the save; None: no file
    recovery: bool = False  # the outcome is the recovery file, not the record
    recovery_before: int = 0  # trials the recovery file held before
    # Run once the folders are set up, with the harness: what a save path
    # needs of an earlier run.
    prepare: Optional[Callable[["Harness", Case], None]] = None


def write_old(case: Case) -> None:
    with open(case.record, "wb") as out:
        out.write(OLD_RECORD)


def hard_link(case: Case) -> None:
    write_old(case)
    os.link(case.record, os.path.join(case.folder, "other name.txt"))


def killed_mid_rewrite(harness: "Harness", case: Case) -> None:
    """A run killed halfway through rewriting the hard-linked record in
    place: its rollback copy is complete and the record a mix."""
    for at in range(1, 200):
        shutil.rmtree(case.state)
        os.makedirs(case.state)
        write_old(case)
        if harness.save(case, PATHS["in place, hard link"], ("kill", at)) is not None:
            break
        if rollback_copies(case) and record_bytes(case) != OLD_RECORD:
            return
    raise AssertionError("no kill left a rewrite half done")


PATHS = {
    "new file": SavePath(["summary"]),
    "replace through a temporary file": SavePath(["summary"], setup=write_old, old=OLD_RECORD),
    "in place, hard link": SavePath(["summary"], setup=hard_link, old=OLD_RECORD),
    "in place, no room for a temporary name": SavePath(
        ["summary"], name=LONG_NAME, setup=write_old, old=OLD_RECORD
    ),
    "in place, new file": SavePath(["summary"], name=LONG_NAME),
    "append": SavePath(["append"], setup=write_old, old=OLD_RECORD),
    "recovery file, first answer": SavePath(["keep"], recovery=True),
    "recovery file, later answer": SavePath(["keep"], recovery=True, recovery_before=10),
    # The next start's roll-back, interrupted itself: a start after it must
    # still put the old record back.
    "roll-back at the next start": SavePath(
        ["start"], setup=hard_link, old=OLD_RECORD, prepare=killed_mid_rewrite
    ),
}


class Harness:
    def __init__(self, driver: str, shim: str):
        self.driver = driver
        self.shim = shim

    def run(self, case: Case, arguments: list, fault: Optional[tuple] = None):
        environment = dict(os.environ, XDG_STATE_HOME=case.state, QT_QPA_PLATFORM="offscreen")
        # A sanitizer's runtime wants to come first; the shim only passes calls on.
        environment["ASAN_OPTIONS"] = (
            environment.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        ).lstrip(":")
        if fault:
            environment.update(
                LD_PRELOAD=self.shim, ESP_FAULT_AT=str(fault[1]), ESP_FAULT_KIND=fault[0]
            )
        done = subprocess.run(
            [self.driver, *arguments], env=environment, capture_output=True, timeout=60
        )
        if done.returncode == -signal.SIGKILL:
            return None
        if done.returncode != 0:
            raise AssertionError(
                f"crash_driver {arguments} ended with {done.returncode}: {done.stderr.decode()}"
            )
        return json.loads(done.stdout.decode().strip().splitlines()[-1])

    def save(self, case: Case, path: SavePath, fault: Optional[tuple]):
        if path.recovery:
            arguments = ["keep", case.recovery, str(path.recovery_before), str(RUN_TRIALS)]
        elif path.action[0] == "start":
            arguments = ["start", case.recovery]
        else:
            arguments = [path.action[0], case.record, case.recovery]
        return self.run(case, arguments, fault)

    def start(self, case: Case):
        return self.run(case, ["start", case.recovery])


def fresh_case(harness: "Harness", root: str, path: SavePath) -> Case:
    shutil.rmtree(root, ignore_errors=True)
    folder = os.path.join(root, "class")
    state = os.path.join(root, "state")
    os.makedirs(folder)
    os.makedirs(state)
    case = Case(folder, state, os.path.join(folder, path.name))
    if path.setup:
        path.setup(case)
    if path.prepare:
        path.prepare(harness, case)
    return case


def record_bytes(case: Case) -> Optional[bytes]:
    try:
        with open(case.record, "rb") as source:
            return source.read()
    except FileNotFoundError:
        return None


def rollback_copies(case: Case) -> list:
    if not os.path.isdir(case.recovery):
        return []
    return [name for name in os.listdir(case.recovery) if name.endswith(".rollback")]


def check_run(harness: Harness, root: str, name: str, path: SavePath, new, fault):
    """Runs one save with `fault`: the calls it made (None where it was
    killed), and whether the next start had anything to tell."""
    where = f"{name}, {fault[0]} at call {fault[1]}"
    case = fresh_case(harness, root, path)
    outcome = harness.save(case, path, fault)
    after = harness.start(case)
    problems = []
    if after["unreadable"]:
        problems.append(f"recovery files that do not read: {after['unreadable']}")
    if rollback_copies(case) and not after["messages"]:
        problems.append(f"rollback copies left unmentioned: {rollback_copies(case)}")
    if path.recovery:
        old = [path.recovery_before] if path.recovery_before else []
        state = after["offered"]
        if state not in (old, [RUN_TRIALS]):
            problems.append(f"offered {state}, neither {old} nor {[RUN_TRIALS]}")
        if outcome and outcome["saved"] and state != [RUN_TRIALS]:
            problems.append(f"kept as told, yet offered {state}")
    else:
        state = record_bytes(case)
        # A new file cut off before its first byte is no record either.
        olds = (path.old,) if path.old is not None else (None, b"")
        if state not in (*olds, new):
            problems.append(f"the record is a mix: {state[:80]!r}... ({len(state)} bytes)")
        if path.action[0] == "start":
            if state != path.old:
                problems.append("the start after the roll-back did not leave the old record")
        elif outcome is None:
            if state != new and RUN_TRIALS not in after["offered"]:
                problems.append(f"killed, and the trials are not offered: {after}")
        elif outcome["saved"]:
            if state != new:
                problems.append("told as saved, yet the record is not the new one")
        else:
            if not outcome["failure"]:
                problems.append("not saved, and nothing told")
            if any(note in outcome["failure"] for note in UNCHANGED_NOTES) and state not in olds:
                problems.append(f"told as unchanged, yet changed: {outcome['failure']}")
    if problems:
        raise AssertionError(f"{where}: " + "; ".join(problems) + f"\n  outcome {outcome}\n  start {after}")
    return (outcome["calls"] if outcome else None), bool(after["messages"])


def check_path(harness: Harness, root: str, name: str) -> str:
    path = PATHS[name]
    case = fresh_case(harness, root, path)
    baseline = harness.save(case, path, ("kill", 0))
    if not baseline or not baseline.get("saved", baseline.get("messages")):
        raise AssertionError(f"{name}: the save without a fault failed: {baseline}")
    new = None if path.recovery else record_bytes(case)
    runs = 0
    told = 0
    for kind in KINDS:
        at = 1
        while True:
            calls, messages = check_run(harness, root, name, path, new, (kind, at))
            runs += 1
            told += messages
            # A run with fewer calls than `at` met no fault: every call was hit.
            if calls is not None and calls < at:
                break
            at += 1
            if at > 10 * baseline["calls"] + 100:
                raise AssertionError(f"{name}: {kind} runs do not end")
    return f"{name}: {baseline['calls']} file calls, {runs} runs, {told} rolled back at the next start"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("paths", nargs="*", help="rows of PATHS (all of them by default)")
    options = parser.parse_args()
    names = options.paths or list(PATHS)
    harness = Harness(options.driver, options.shim)
    failed = False
    with tempfile.TemporaryDirectory(prefix="crash-") as top:
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            futures = {
                pool.submit(check_path, harness, os.path.join(top, str(i)), name): name
                for i, name in enumerate(names)
            }
            for future in concurrent.futures.as_completed(futures):
                try:
                    print(future.result(), flush=True)
                except AssertionError as error:
                    failed = True
                    print(f"FAIL {error}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
