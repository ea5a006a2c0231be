"""Reads record files as the program writes them: code page 932, a summary
line first, then one experimenter line per press of "次"."""

import math
import os
import re
import subprocess

from xsession import wait_until

LABELS = ["試行数　", " 的中数　", " 偶然で出る率　", " 超能力度　", " 記録　", " コメント　"]
FIELDS = ["trials", "hits", "probability", "degree", "record", "comment"]

# Items are padded with spaces to the next print zone; the time box always
# holds a time of day (C locale: HH:mm:ss). Name, birth date and date are
# written as typed, line breaks included, so a line ends only at the time;
# an item never holds a label of the line, which is what a half-written line
# followed by the next one looks like.
ITEM = r"(?:(?!氏名　|生年月日　).)*?"
EXPERIMENTER = re.compile(
    rf"氏名　(?P<name>{ITEM}) +生年月日　(?P<birth>{ITEM}) +(?P<date>{ITEM})日 +"
    r"(?P<time>\d{2}:\d{2}:\d{2})時\r\n", re.S)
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


def _experimenter_lines(rest):
    lines = []
    at = 0
    while at < len(rest):
        match = EXPERIMENTER.match(rest, at)
        if not match:
            return None
        lines.append(match.groupdict())
        at = match.end()
    return lines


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
