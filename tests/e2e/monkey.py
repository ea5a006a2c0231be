#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Random clicks and keys over all windows of the program, from a seeded
generator: buttons in and out of the one-second pause, typing in every box,
closing windows and opening them again, the end question answered either
way, the name of a file an earlier run wrote typed for a save and the
question about it answered either way, the open-file dialog with good and
bad files, the print dialog cancelled or told to print to a new PDF file,
SIGTERM (answered as a close of the last window), SIGKILL and a new start,
whose offer of the trials the killed run left is saved, dropped or kept at
random, and any other question the program asks, answered at random.
Where a small file system can be mounted (root), the state folder is one,
which the monkey fills up and frees again at random: the trials kept before
the disk filled must still be offered after a kill.
After every action the program must answer a ping (it is alive
and its event thread is not stuck); at the end it must close cleanly and
every file it wrote must be a well-formed record file.

Dialogs are only ever answered from the keyboard with Escape, Return or a
path of a prepared file: random clicks and keys never reach the open-file
dialog, which could otherwise delete files, nor the print dialog, which
could overwrite them. The program's home folder is one of its own, so that
nothing it might print by default lands in the tester's.

    monkey.py --program build/src/app/esp-experiment --artifacts build/artifacts \\
              --events 20000 --seed 7
"""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import Trial, log  # noqa: E402

WINDOWS = ("trial", "experimenter", "viewer")
# No "/" or ".": file names typed into the name box stay inside the
# program's own working folder.
ASCII = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -_+=,;:!?@#%&()[]{}'\"`^$*~\\|<>"
# Characters of code page 932, and a few it cannot hold ("€", and one
# outside the basic plane, stored as "?" with a warning).
WIDE = "○×あ漢ー～－＼〜試コメント"
UNMAPPABLE = "€𠮷"
KEYS = ["BackSpace", "Delete", "Return", "KP_Enter", "Tab", "shift+Tab", "Left", "Right", "Up",
        "Down", "Home", "End", "Prior", "Next", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+z",
        "ctrl+shift+z", "ctrl+y", "shift+Return", "ctrl+Return", "space", "Escape", "Insert",
        "shift+End", "shift+Home", "ctrl+BackSpace", "ctrl+Delete", "alt+F4", "F1"]
# The dialogs the monkey answers in ways of their own; the open-file
# dialog's title is Qt's.
KNOWN_DIALOGS = {xs.QUESTION_TITLE, xs.OFFER_TITLE, xs.FOREIGN_FILE_TITLE, xs.PRINT_DIALOG_TITLE,
                 "開く", "Open"}
ANSWER_BUTTONS = [Trial.CROSS, Trial.CIRCLE, Trial.CROSS, Trial.CIRCLE, Trial.START,
                  Trial.CHANCE, Trial.SAVE]


class Monkey:
    def __init__(self, session, rng, full_disks=True):
        self.s = session
        self.rng = rng
        self.history = []
        self.dialog_rounds = 0
        self.restarts = 0
        self.kills = 0
        self.offers = 0
        self.counts = {}
        self.samples = self.make_samples()
        self.prints = os.path.join(self.s.tmp, "prints")
        os.makedirs(self.prints)
        self.home = os.path.join(self.s.tmp, "home")
        os.makedirs(self.home)
        self.state_disk = full_disks and self.mount_state_disk()
        self.state_full = False
        self.fills = 0
        self.held_back = 0

    def offer_comes(self):
        try:
            xs.wait_offer(self.s, timeout=5)
        except xs.Timeout:
            return False
        return True

    def mount_state_disk(self):
        """The state folder on a tmpfs of its own, small enough to fill in a
        moment; False where this user may not mount one."""
        os.makedirs(self.s.state, exist_ok=True)
        if os.geteuid() != 0 or shutil.which("mount") is None:
            log("full state disks: not tried, it takes root to mount one")
            return False
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k,mode=0700", "tmpfs",
                               self.s.state], capture_output=True, timeout=30)
        if done.returncode != 0:
            log(f"full state disks: not possible here ({done.stderr.decode(errors='replace')})")
            return False
        return True

    def unmount_state_disk(self):
        if self.state_disk:
            subprocess.run(["umount", "-l", self.s.state], capture_output=True, timeout=30)
            self.state_disk = False

    def make_samples(self):
        folder = os.path.join(self.s.workdir, "samples")
        os.makedirs(folder)
        triplets = "".join(self.rng.choice(["oo○", "ox×", "xx○", "xo×"]) for _ in range(20000))
        files = {
            "record.txt": rc.encode(f'"試行数　3 的中数　2 偶然で出る率　 超能力度　 記録　oo○ox×xx○'
                                    f' コメント　見本"\r\n'),
            "long.txt": rc.encode(f'"試行数　20000 的中数　 偶然で出る率　 超能力度　 記録　{triplets}'
                                  f' コメント　"\r\n'),
            "empty.txt": b"",
            "binary.bin": bytes(self.rng.randrange(256) for _ in range(4096)),
            "half.txt": b'"\x8e\x8e\x8d\x73\x90\x94\x81',
        }
        paths = []
        for name, data in files.items():
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(data)
            paths.append(path)
        return paths + [folder, os.path.join(folder, "missing.txt")]

    # Bookkeeping ------------------------------------------------------------

    def note(self, what):
        self.history.append(what)
        del self.history[:-40]
        kind = what.split(" ", 1)[0]
        self.counts[kind] = self.counts.get(kind, 0) + 1

    def settle(self):
        if self.s.program.alive():
            try:
                self.s.settle(timeout=30)
            except AssertionError:
                if self.s.program.alive():
                    raise

    # Actions ---------------------------------------------------------------

    def pick_window(self, windows, weights=None):
        present = [role for role in WINDOWS if role in windows]
        weights = weights or {"trial": 5, "experimenter": 2, "viewer": 2}
        role = self.rng.choices(present, [weights[r] for r in present])[0]
        return role, windows[role]

    def pick_control(self, window, want=None):
        """Any control the accessibility tree shows in `window`, or one of
        the role `want` where it has one."""
        controls = sorted(self.s.controls(window))
        if want:
            controls = [c for c in controls if c.role == want] or controls
        return self.rng.choice(controls)

    def point_in(self, window, control):
        return self.s.point(window, control, self.rng.random(), self.rng.random())

    def maybe_raise(self, window):
        if self.rng.random() < 0.7:
            self.s.x.raise_window(window.id)

    def click_control(self, windows):
        role, window = self.pick_window(windows)
        self.maybe_raise(window)
        control = self.pick_control(window, xs.BUTTON if self.rng.random() < 0.5 else None)
        x, y = self.point_in(window, control)
        button = self.rng.choices([1, 3, 2], [90, 7, 3])[0]
        repeat = self.rng.choices([1, 2, 3], [85, 12, 3])[0]
        self.note(f"click {role}Window {control} button {button} x{repeat}")
        self.s.xdotool(*self.s.click_args(x, y, button, repeat, self.rng.randrange(10, 80)),
                       check=False)

    def click_anywhere(self, windows):
        role, window = self.pick_window(windows)
        self.maybe_raise(window)
        x = window.x + self.rng.randrange(-10, window.width + 10)
        y = window.y + self.rng.randrange(-10, window.height + 10)
        self.note(f"click-at {x},{y} near {role}Window")
        self.s.xdotool(*self.s.click_args(max(x, 0), max(y, 0)), check=False)

    def type_text(self, windows):
        role, window = self.pick_window(windows)
        self.maybe_raise(window)
        control = self.pick_control(window, xs.BOX)
        length = self.rng.choice([1, 1, 2, 3, 5, 8, 20])
        alphabet = ASCII * 6 + WIDE + (UNMAPPABLE if self.rng.random() < 0.05 else "")
        text = "".join(self.rng.choice(alphabet) for _ in range(length))
        x, y = self.point_in(window, control)
        self.note(f"type {role}Window {control} {text!r}")
        self.s.xdotool(*self.s.click_args(x, y), "type", "--delay", 5, "--", text, check=False)

    def press_key(self, windows):
        key = self.rng.choice(KEYS)
        self.note(f"key {key}")
        self.s.xdotool("key", key, check=False)

    def trial_burst(self, windows):
        """Start, let the display flash, then a few quick presses, most of
        them inside the pause of the first answer."""
        window = windows.get("trial")
        if window is None:
            return self.click_control(windows)
        self.s.x.raise_window(window.id)
        self.s.click(window, Trial.START)
        before = self.s.control_image(window, Trial.FLASH_COUNT)
        deadline = time.monotonic() + self.rng.choice([0.02, 0.1, 0.3])
        while time.monotonic() < deadline:
            time.sleep(0.005)
        presses = [self.rng.choice(ANSWER_BUTTONS) for _ in range(self.rng.randrange(1, 5))]
        self.note(f"burst {', '.join(map(str, presses))} (counter moved: "
                  f"{self.counter_moved(window, before)})")
        for control in presses:
            x, y = self.point_in(window, control)
            self.s.xdotool(*self.s.click_args(x, y), check=False)

    def counter_moved(self, window, before):
        after = self.s.control_image(window, Trial.FLASH_COUNT)
        return before is not None and after is not None and after.key() != before.key()

    def close_window(self, windows):
        # The trial window least often: closing the last window ends the
        # program, and a new one starts from nothing.
        role, window = self.pick_window(windows, {"trial": 1, "experimenter": 3, "viewer": 3})
        self.note(f"close {role}Window")
        self.s.x.request_close(window.id)

    def wheel(self, windows):
        role, window = self.pick_window(windows)
        control = self.pick_control(window, xs.BOX)
        x, y = self.point_in(window, control)
        button = self.rng.choice([4, 5])
        self.note(f"wheel {role}Window {control} {button}")
        self.s.xdotool(*self.s.click_args(x, y, button, 3, 20), check=False)

    def drag(self, windows):
        role, window = self.pick_window(windows)
        control = self.pick_control(window, xs.BOX)
        x1, y1 = self.point_in(window, control)
        x2, y2 = self.point_in(window, control)
        self.note(f"drag {role}Window {control}")
        self.s.xdotool("mousemove", x1, y1, "mousedown", 1, "mousemove", x2, y2, "mouseup", 1,
                       check=False)

    def name_written_file(self, windows):
        """Types the name of a file an earlier run wrote into the record
        file box: a save then asks before writing over it."""
        window = windows.get("trial")
        written = [n for n in sorted(os.listdir(self.s.workdir))
                   if n not in ("samples", ".runtime")
                   and os.path.isfile(os.path.join(self.s.workdir, n))]
        if window is None or not written:
            return self.type_text(windows)
        name = self.rng.choice(written)
        self.note(f"name {name!r}")
        self.s.x.raise_window(window.id)
        self.s.click(window, Trial.RECORD_FILE)
        self.s.xdotool("key", "ctrl+a", "BackSpace", check=False)
        self.s.xdotool("type", "--delay", 5, "--", name, check=False)

    def idle(self, windows):
        # Lets pauses run out, so that nested pauses unwind as well.
        seconds = self.rng.choice([0.2, 0.5, 1.2])
        self.note(f"idle {seconds}")
        time.sleep(seconds)

    def terminate(self, windows):
        # A logout: the end question where trials are unsaved, else the end.
        self.note("sigterm")
        os.kill(self.s.program.pid, signal.SIGTERM)

    def kill_and_restart(self, windows):
        # Now or a moment later, perhaps inside a pause: whatever was unsaved
        # must come back as the offer at the next start.
        time.sleep(self.rng.choice([0, 0, 0.05, 0.3, 0.8]))
        self.note("sigkill")
        self.check_log()
        self.s.program.kill()
        self.kills += 1
        self.start()

    def fill_or_free_state_disk(self, windows):
        """Fills the state folder's disk to the last byte, or frees it."""
        if not self.state_disk:
            return
        filler = os.path.join(self.s.state, "filler")
        if self.state_full:
            self.note("state disk freed")
            os.remove(filler)
            self.state_full = False
            return
        self.note("state disk full")
        out = os.open(filler, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)
        try:
            while os.write(out, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass  # full
        finally:
            os.close(out)
        self.state_full = True
        self.fills += 1

    ACTIONS = [
        (click_control, 30), (click_anywhere, 6), (type_text, 16), (press_key, 12),
        (trial_burst, 12), (close_window, 3), (wheel, 3), (drag, 3), (idle, 3),
        (name_written_file, 2), (terminate, 1), (kill_and_restart, 1),
        (fill_or_free_state_disk, 1),
    ]

    def handle_dialog(self, windows):
        dialog = windows["dialogs"][-1]
        self.dialog_rounds += 1
        if self.dialog_rounds > 30:
            raise AssertionError(f"{dialog} does not go away")
        self.s.x.raise_window(dialog.id)
        self.s.xdotool("mousemove", dialog.x + dialog.width // 2, dialog.y + 8, check=False)
        choice = self.rng.random()
        if dialog.name == xs.OFFER_TITLE and self.dialog_rounds <= 10:
            # Saving to a name box left empty does nothing; the next round
            # answers again.
            how = self.rng.choice(["save", "save", "discard", "later"])
            self.note(f"offer {how}")
            xs.answer_offer(self.s, dialog, how)
        elif dialog.name == xs.PRINT_DIALOG_TITLE and self.dialog_rounds <= 10 and choice >= 0.1:
            self.handle_print_dialog(choice)
        elif dialog.name not in KNOWN_DIALOGS and self.dialog_rounds <= 10:
            # A question or a message the monkey does not know: any of its
            # buttons, or none.
            keys = self.rng.choice([["Return"], ["Escape"], ["Tab", "space"],
                                    ["shift+Tab", "space"], ["Tab", "Tab", "space"]])
            self.note(f"dialog keys {keys} {dialog.name!r}")
            self.s.xdotool("key", "--delay", 20, *keys, check=False)
        elif dialog.name == xs.QUESTION_TITLE and self.dialog_rounds <= 10 and choice < 0.4:
            # The end question: end, dropping the unsaved trials.
            self.note(f"question end {dialog.name!r}")
            xs.answer_question(self.s, dialog, end=True)
        elif dialog.name == xs.FOREIGN_FILE_TITLE and self.dialog_rounds <= 10 and choice < 0.6:
            # Writing over a file this run did not write, or going back.
            go_on = self.rng.random() < 0.5
            self.note(f"foreign-file {'go on' if go_on else 'back'}")
            xs.answer_foreign_file_question(self.s, dialog, go_on)
        elif self.dialog_rounds > 10 or choice < 0.1:
            self.note(f"dialog close {dialog.name!r}")
            self.s.x.request_close(dialog.id)
        elif choice < 0.5:
            path = self.rng.choice(self.samples)
            self.note(f"dialog open {path}")
            self.s.xdotool("key", "ctrl+a", check=False)
            self.s.xdotool("type", "--delay", 5, "--", path, check=False)
            self.s.xdotool("key", "Return", check=False)
        else:
            key = self.rng.choice(["Escape", "Return"])
            self.note(f"dialog {key} {dialog.name!r}")
            self.s.xdotool("key", key, check=False)

    def handle_print_dialog(self, choice):
        if choice < 0.5:
            self.note("print cancel")
            self.s.xdotool("key", "Escape", check=False)
            return
        # Names of one length, none the start of another, so that the file
        # name box's completer never offers one that exists.
        path = os.path.join(self.prints, f"print-{self.counts.get('print', 0):05d}.pdf")
        self.note(f"print {path}")
        self.s.xdotool("key", "alt+f", "ctrl+a", check=False)
        self.s.xdotool("type", "--delay", 5, "--", path, check=False)
        self.s.xdotool("key", "Return", check=False)

    def start(self):
        """Starts the program and gives its clipboard and selection some
        text: pasting from an empty clipboard into a multi-line box crashes
        Qt 6.4 (test_empty_clipboard.py covers that), and the monkey is
        after what lies beyond. Where an earlier run left trials unsaved,
        the start must offer them; the offer is answered first."""
        left = self.s.recovery_files()
        kept = {path: open(path, "rb").read() for path in left}
        self.s.start_program(extra_env={"HOME": self.home})
        window = self.s.wait_window("trial")
        if left and self.state_full and not self.offer_comes():
            # A start cannot lock the files to offer them on a full state
            # disk: they must wait whole for a start with room.
            if {path: open(path, "rb").read() for path in self.s.recovery_files()} != kept:
                raise AssertionError("the trials kept were changed while the state disk was full")
            self.note("offer held back: state disk full")
            self.held_back += 1
        elif left:
            xs.wait_offer(self.s)
            self.offers += 1
            self.dialog_rounds = 0
            while self.s.windows_by_role()["dialogs"]:
                self.handle_dialog(self.s.windows_by_role())
                self.settle()
            self.dialog_rounds = 0
        self.s.click(window, Trial.COMMENT)
        self.s.type_text("clip")
        self.s.key("ctrl+a", "ctrl+c")
        self.s.settle(window)

    def handle_exit(self):
        code = self.s.program.process.returncode
        # The program may take a step or two to go after the last window's
        # close: the actions picked meanwhile went to windows on their way.
        closed = any(what.startswith(("close", "question end", "sigterm"))
                     for what in self.history[-3:])
        if code != 0 or not closed:
            raise AssertionError(
                f"the program ended ({xs.describe_exit(code)}) after: {self.history[-3:]}")
        self.check_log()
        self.restarts += 1
        self.note("restart")
        self.s.program.kill()
        self.start()

    def check_log(self):
        report = self.s.program.sanitizer_report()
        if report is not None:
            raise AssertionError("sanitizer report:\n" + report[-6000:])

    def step(self):
        if not self.s.program.alive():
            return self.handle_exit()
        windows = self.s.windows_by_role()
        if windows["dialogs"]:
            self.handle_dialog(windows)
        elif not any(role in windows for role in WINDOWS):
            # Everything closed, or a window on its way: the program must end
            # or show one.
            xs.wait_until(lambda: not self.s.program.alive() or
                          any(r in self.s.windows_by_role() for r in WINDOWS) or
                          self.s.forms()["dialogs"],
                          30, "the program to end or show a window")
            return
        else:
            self.dialog_rounds = 0
            if windows["popups"] and self.rng.random() < 0.5:
                self.note("key Escape (popup)")
                self.s.xdotool("key", "Escape", check=False)
            else:
                action = self.rng.choices([a for a, _ in self.ACTIONS],
                                          [w for _, w in self.ACTIONS])[0]
                try:
                    action(self, windows)
                except xs.WindowGone:
                    # It closed under the action, as the one before may
                    # have made it; the next step sees what is left.
                    self.note("window gone")
        self.settle()

    def finish(self):
        """Closes everything the way a user would and waits for the end."""
        deadline = time.monotonic() + 120
        while self.s.program.alive():
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end after all its windows were closed; "
                                     f"windows: {self.s.app_windows()}")
            windows = self.s.windows_by_role()
            questions = [d for d in windows["dialogs"] if d.name == xs.QUESTION_TITLE]
            if questions:
                xs.answer_question(self.s, questions[-1], end=True)
            elif windows["dialogs"]:
                self.s.xdotool("key", "Escape", check=False)
            elif windows["popups"]:
                self.s.xdotool("key", "Escape", check=False)
            for role in ("viewer", "experimenter", "trial"):
                if role in windows and not windows["dialogs"]:
                    self.s.x.request_close(windows[role].id)
            self.s.program.wait_exit(0.5)
        code = self.s.program.process.returncode
        if code != 0:
            raise AssertionError(f"the program ended with {xs.describe_exit(code)} when closed")
        self.check_log()

    def check_files(self):
        checked = 0
        for name in sorted(os.listdir(self.s.workdir)):
            path = os.path.join(self.s.workdir, name)
            if name in ("samples", ".runtime"):
                continue
            if not os.path.isfile(path):
                raise AssertionError(f"unexpected non-file {name!r} in the working folder")
            data, text = rc.read(path)
            try:
                summary, lines = rc.parse(text)
            except rc.RecordError as error:
                # The working folder goes with the session: keep the file.
                kept = os.path.join(self.s.artifacts, "rejected-record")
                shutil.copyfile(path, kept)
                raise AssertionError(f"file {name!r} is not a record file ({kept}): "
                                     f"{error}") from None
            checked += 1
            log(f"  {name!r}: {'summary, ' if summary else ''}{len(lines)} experimenter lines,"
                f" {len(data)} bytes")
        return checked

    @staticmethod
    def is_record(path):
        try:
            rc.parse(rc.read(path)[1])
        except (rc.RecordError, UnicodeDecodeError):
            return False
        return True

    def check_prints(self):
        """Every PDF file printed is whole, as far as pdfinfo can tell. A
        PDF file's name typed while the print dialog was on its way in or out
        reaches the record file box instead, and a save then writes a record
        file of that name: that must be a whole record file."""
        printed = sorted(os.listdir(self.prints))
        if shutil.which("pdfinfo") is None:
            return len(printed)
        for name in printed:
            result = subprocess.run(["pdfinfo", os.path.join(self.prints, name)],
                                    capture_output=True, timeout=60)
            if result.returncode != 0 and self.is_record(os.path.join(self.prints, name)):
                log(f"  {name!r}: a record file, saved under the name typed for a print")
            elif result.returncode != 0:
                kept = os.path.join(self.s.artifacts, "rejected-print.pdf")
                shutil.copyfile(os.path.join(self.prints, name), kept)
                raise AssertionError(f"printed file {name!r} is no whole PDF ({kept}): "
                                     f"{result.stderr.decode(errors='replace')}")
        kept = [os.path.join(root, name) for root, dirs, names in os.walk(self.home)
                for name in dirs + names]
        if kept:
            raise AssertionError(f"the program kept {kept} in its home folder")
        return len(printed)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--events", type=int,
                        default=int(os.environ.get("ESP_MONKEY_EVENTS", "1500")))
    parser.add_argument("--seed", type=int, default=int(os.environ.get("ESP_MONKEY_SEED", "1")))
    parser.add_argument("--no-full-disks", action="store_true",
                        help="keep the state folder on the working folder's disk")
    args = parser.parse_args()

    session = xs.Session(args.program, os.path.join(args.artifacts, "monkey"), "monkey")
    rng = random.Random(args.seed)
    monkey = Monkey(session, rng, full_disks=not args.no_full_disks)
    started = time.monotonic()
    log(f"seed {args.seed}, {args.events} events")
    try:
        session.x.add_keys(WIDE + UNMAPPABLE)
        monkey.start()
        for event in range(args.events):
            monkey.step()
            if event % 250 == 0:
                monkey.check_log()
                log(f"  {event} events, {time.monotonic() - started:.0f} s")
        monkey.finish()
        files = monkey.check_files()
        prints = monkey.check_prints()
    except AssertionError as error:
        log("last actions:\n  " + "\n  ".join(monkey.history))
        log(f"reproduce with: --seed {args.seed} --events {args.events}")
        xs.fail_with_context(session, error)
    finally:
        monkey.unmount_state_disk()
        session.close()
    log(f"passed: {args.events} events in {time.monotonic() - started:.0f} s, "
        f"{monkey.restarts} restarts, {monkey.kills} kills, {monkey.offers} offers, "
        f"{monkey.fills} full state disks, {monkey.held_back} offers held back by one, "
        f"{files} record files, {prints} PDF files; actions {monkey.counts}")


if __name__ == "__main__":
    main()
