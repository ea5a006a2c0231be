#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""esp-records on a real terminal: a pseudo terminal of a given width as its
standard output. Narrower than the table, it gets the narrow form that fits;
with --wide, or on a wide terminal, every column; a pipe is no terminal."""

import argparse
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unicodedata

SUMMARY = ('"試行数　{trials} 的中数　{hits} 偶然で出る率　12.345% 超能力度　8.10 '
           '記録　{record} コメント　"\r\n')
NARROW_HEADINGS = ["ファイル", "試行数", "的中数", "正確な確率", "z"]
WIDE_HEADING = "記録との食い違い"


def width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


def run_on_terminal(program, arguments, folder, columns, deadline=60):
    """The program's output on a pseudo terminal `columns` wide, its line
    breaks as the program wrote them."""
    controller, terminal = pty.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    # No translation of "\n" into "\r\n" on the way: the bytes as written.
    attributes = termios.tcgetattr(terminal)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    process = subprocess.Popen([program] + arguments, cwd=folder, stdout=terminal,
                               stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    os.close(terminal)
    output = b""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        ready, _, _ = select.select([controller], [], [], max(end - time.monotonic(), 0))
        if not ready:
            break
        try:
            chunk = os.read(controller, 65536)
        except OSError:  # the terminal's other side has closed
            break
        if not chunk:
            break
        output += chunk
    os.close(controller)
    status = process.wait(timeout=max(end - time.monotonic(), 1))
    return status, output.decode("utf-8"), process.stderr.read().decode("utf-8")


def check(condition, message):
    if not condition:
        print(f"FAILED: {message}", flush=True)
        sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)

    with tempfile.TemporaryDirectory() as folder:
        files = []
        for name, trials, hits, record in [
                ("山田さんの記録.txt", 10, 8, "oo○xx○oo○xx○oo○xx○oo○xx○oo×xo×"),
                ("a-pupil-with-a-rather-long-file-name-for-a-terminal.txt", 3, 2, "oo○xo×xx○")]:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(SUMMARY.format(trials=trials, hits=hits, record=record).encode("cp932"))
            files.append(name)

        status, out, err = run_on_terminal(args.program, files, folder, 60)
        check(status == 0, f"status {status}: {err}")
        lines = out.splitlines()
        print("60 columns:\n" + out, flush=True)
        check(lines[0].split() == NARROW_HEADINGS, f"headings {lines[0]!r}")
        check(all(width(line) <= 60 for line in lines), "a line wider than 60 columns")
        check(any("…" in line for line in lines), "the long name is whole")

        status, out, err = run_on_terminal(args.program, ["--wide"] + files, folder, 60)
        check(status == 0 and WIDE_HEADING in out.splitlines()[0], "--wide gave no wide table")

        status, out, err = run_on_terminal(args.program, files, folder, 400)
        check(status == 0 and WIDE_HEADING in out.splitlines()[0],
              "a wide terminal gave no wide table")

        piped = subprocess.run([args.program] + files, cwd=folder, capture_output=True,
                               env=dict(os.environ, COLUMNS="40"), timeout=60)
        check(piped.returncode == 0 and WIDE_HEADING in piped.stdout.decode("utf-8"),
              "a pipe gave the narrow form")
    print("passed", flush=True)


if __name__ == "__main__":
    main()
