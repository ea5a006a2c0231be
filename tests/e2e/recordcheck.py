# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Reads record files as the program writes them: code page 932, a summary
line first, then one experimenter line per press of "次"."""

import math
import os
import re
import subprocess

from xsession import wait_until

LABELS = ["試行数　", " 的中数　", " 偶然で出る率　", " 超能力度　", " 記録　", " コメント　"]
FIELDS = ["trials", "hits", "probability", "degree", "record", "comment"]

# Every item of an experimenter line but the last is padded with one to
# ZONE spaces, so that the next item starts at a print zone: a column, in
# code page 932 bytes since the last line feed, that is a multiple of ZONE.
# Name, birth date and date are written as typed or pasted, so they may hold
# line breaks and even the labels of the line; the time box always holds a
# time of day (C locale: HH:mm:ss). A line therefore cannot be told by a
# pattern alone: the reader tries each way of splitting the text into items
# and keeps the first in which every item starts at a zone. That still
# catches a half-written line followed by the next one, whose items then
# start off their zones.
ZONE = 14
NAME_LABEL = "氏名　"
BIRTH_AFTER_NAME = re.compile(r"( +)生年月日　")
DATE_END = re.compile(r"日( +)(\d{2}:\d{2}:\d{2})時\r\n")
TRIPLET = re.compile(r"([ox])([ox])([○×])")


class RecordError(AssertionError):
    pass


def decode(data):
    """Strict code page 932 decoding by the system's iconv, as a second
    opinion beside the program's own decoder."""
    result = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8"], input=data,
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        raise RecordError("not valid code page 932: " + result.stderr.decode(errors="replace"))
    return result.stdout.decode("utf-8")


def encode(text):
    result = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=text.encode(),
                            capture_output=True, check=True, timeout=60)
    return result.stdout


def _columns(text):
    """The print column at each position of `text`: code page 932 bytes
    since the last line feed."""
    columns = [0]
    for c in text:
        if c == "\n":
            columns.append(0)
        else:
            columns.append(columns[-1] + (1 if ord(c) < 0x80 or 0xFF61 <= ord(c) <= 0xFF9F else 2))
    return columns


# Enough for any file the scripts write; a reading that needs more tries is
# reported rather than searched for ever.
MOST_TRIES = 200_000


def _line_readings(text, columns, at, budget):
    """Each reading of an experimenter line at `at` in which every item
    starts at a zone, the shortest name, birth date and date first: yields
    (fields, end)."""
    if not text.startswith(NAME_LABEL, at):
        return
    for birth in BIRTH_AFTER_NAME.finditer(text, at + len(NAME_LABEL)):
        if columns[birth.end(1)] % ZONE:
            continue
        for tail in DATE_END.finditer(text, birth.end()):
            if columns[tail.end(1)] % ZONE:
                continue
            for date_at in range(birth.end() + 1, tail.start() + 1):
                budget[0] -= 1
                if budget[0] < 0:
                    raise RecordError("too many ways to read the experimenter lines")
                if text[date_at - 1] == " " and columns[date_at] % ZONE == 0:
                    yield ({"name": text[at + len(NAME_LABEL):birth.start()],
                            "birth": text[birth.end():date_at].rstrip(" "),
                            "date": text[date_at:tail.start()], "time": tail.group(2)},
                           tail.end())


def _experimenter_lines(rest):
    """The experimenter lines that make up all of `rest`, or None. Depth
    first over the readings of each line; the first complete one wins."""
    if not rest:
        return []
    columns = _columns(rest)
    budget = [MOST_TRIES]
    failed = set()
    readings = [_line_readings(rest, columns, 0, budget)]
    starts = [0]
    lines = []
    while readings:
        found = next(readings[-1], None)
        if found is None:
            failed.add(starts.pop())
            readings.pop()
            if lines:
                lines.pop()
            continue
        fields, end = found
        if end == len(rest):
            return lines + [fields]
        if end in failed:
            continue
        lines.append(fields)
        starts.append(end)
        readings.append(_line_readings(rest, columns, end, budget))
    return None


def parse(text):
    """Returns (summary fields or None, experimenter lines); raises
    RecordError for anything else. A file that "次" created before any
    "記録する" wrote to it holds experimenter lines only."""
    if not text:
        raise RecordError("the file is empty")
    if not text.startswith('"'):
        lines = _experimenter_lines(text)
        if lines is None:
            raise RecordError(f"neither a summary line nor experimenter lines: {text[:200]!r}")
        return None, lines
    at = 1
    starts = []
    for label in LABELS:
        found = text.find(label, at)
        if found < 0 or (not starts and found != 1):
            raise RecordError(f"label {label!r} missing or out of order in {text[:300]!r}")
        starts.append(found)
        at = found + len(label)
    summary = {}
    for i, name in enumerate(FIELDS[:-1]):
        summary[name] = text[starts[i] + len(LABELS[i]):starts[i + 1]]
    # The comment may hold line breaks and quotes as typed: the summary ends
    # at the first quote-CR-LF after which only experimenter lines follow.
    comment_at = starts[-1] + len(LABELS[-1])
    end = text.find('"\r\n', comment_at)
    while end >= 0:
        lines = _experimenter_lines(text[end + 3:])
        if lines is not None:
            summary["comment"] = text[comment_at:end]
            return summary, lines
        end = text.find('"\r\n', end + 1)
    raise RecordError(f"the summary line does not end in a quote and CR LF followed by "
                      f"experimenter lines: {text[comment_at:comment_at + 300]!r}")


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    return data, decode(data)


def read_when(path, predicate, timeout, what):
    """Waits until the file exists and its decoded text satisfies
    `predicate`; returns its bytes and text."""
    def ready():
        if not os.path.exists(path):
            return None
        data, text = read(path)
        return (data, text) if predicate(text) else None
    return wait_until(ready, timeout, what, interval=0.02)


def triplets(record):
    """The running record as (guess, target, mark) triplets."""
    found = TRIPLET.findall(record)
    if "".join("".join(t) for t in found) != record:
        raise RecordError(f"the running record is not made of triplets: {record!r}")
    return found


def tail_probability(n, k):
    """The chance probability as the program defines it."""
    r = math.sqrt(6.28318)
    h = 0.5 * n
    q = 0.5 * h
    z = (k - h) / (math.sqrt(q) + 0.001)
    x = abs(z)
    s = z * z
    phi = math.exp(-s / 2) / r
    if x >= 2:
        t = 0.0
        for j in range(7, 0, -1):
            t = j / (x + t)
        result = phi / (x + t)
    else:
        t = 0.0
        sigma = 1
        for j in range(7, 0, -1):
            t = (j * s) / ((2 * j + 1) + sigma * t)
            sigma = -sigma
        result = 0.5 - (phi * x) / (1 - t)
    return abs(result)


def walk(marks):
    values = [0.0]
    step = 0
    for mark in marks:
        if mark == "○":
            step = 1
        elif mark == "×":
            step = -1
        values.append(values[-1] + step / 20)
    return values
