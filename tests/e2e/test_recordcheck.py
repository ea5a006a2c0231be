#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""The end-to-end scripts' own reading of record files: it must accept
everything the program writes, line breaks typed into any box included, and
reject what the program must never write."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402

SUMMARY = '"試行数　3 的中数　2 偶然で出る率　 超能力度　 記録　oo○ox×xx○ コメント　{comment}"\r\n'


def padded(line, item):
    """`line` with `item` and the spaces to the next print zone, as the
    program writes them; columns count code page 932 bytes."""
    line += item
    column = len(line[line.rfind("\n") + 1:].encode("cp932"))
    return line + " " * (rc.ZONE - column % rc.ZONE)


def line(name="鈴木", birth="1990/01/02", date="2026/12/20", time="09:05:07"):
    text = padded("", "氏名　" + name)
    text = padded(text, "生年月日　" + birth)
    text = padded(text, date + "日")
    return text + time + "時\r\n"


class AcceptsWhatTheProgramWrites(unittest.TestCase):
    CASES = {
        "summary only": (SUMMARY.format(comment="見本"), "見本", []),
        "summary and two lines": (SUMMARY.format(comment="") + line() + line(name=""), "",
                                  [{"name": "鈴木"}, {"name": ""}]),
        "line break in the comment": (SUMMARY.format(comment='a"\r\nb') + line(), 'a"\r\nb',
                                      [{"name": "鈴木"}]),
        "line breaks in the name": (SUMMARY.format(comment="") + line(name="a\r\nb\nc"), "",
                                    [{"name": "a\r\nb\nc"}]),
        "line break in the birth date": (SUMMARY.format(comment="") + line(birth="1990\r\n"), "",
                                         [{"birth": "1990\r\n"}]),
        "line break in the date": (SUMMARY.format(comment="") + line(date="20\r\n26"), "",
                                   [{"date": "20\r\n26"}]),
        "name that ends like a line": (SUMMARY.format(comment="") + line(name='x"\r\n'), "",
                                       [{"name": 'x"\r\n'}]),
        "experimenter lines only": (line(name="") + line(), None, [{"name": ""}, {"name": "鈴木"}]),
        "labels pasted into the name": (SUMMARY.format(comment="") + line(name=line()[:-2]), "",
                                        [{"name": line()[:-2]}]),
        "spaces in the birth date and the date": (
            SUMMARY.format(comment="") + line(birth="1990 4 1", date="20 Dec 2026"), "",
            [{"birth": "1990 4 1", "date": "20 Dec 2026"}]),
        "an item a whole zone long": (SUMMARY.format(comment="") + line(name="abcdefgh"), "",
                                      [{"name": "abcdefgh"}]),
    }

    def test_cases(self):
        for tag, (text, comment, lines) in self.CASES.items():
            with self.subTest(tag):
                summary, found = rc.parse(text)
                self.assertEqual(summary["comment"] if summary else None, comment)
                self.assertEqual(len(found), len(lines))
                for got, want in zip(found, lines):
                    self.assertEqual({k: got[k] for k in want}, want)


class RejectsWhatTheProgramNeverWrites(unittest.TestCase):
    CASES = {
        "empty file": "",
        "summary label missing": '"試行数　3 的中数　2 偶然で出る率　 記録　 コメント　"\r\n',
        "summary without its end": SUMMARY.format(comment="")[:-3],
        "half a line, then the next": SUMMARY.format(comment="") + "氏名　Yama" + line(),
        "padding short of the zone": SUMMARY.format(comment="") + line().replace(" 生年", "生年"),
        "padding past the zone": SUMMARY.format(comment="") + line().replace(" 生年", "  生年"),
        "line cut short": SUMMARY.format(comment="") + line()[:-4],
        "line without its end": SUMMARY.format(comment="") + line()[:-2],
        "time that is not one": SUMMARY.format(comment="") + line(time="9時05分"),
        "stray text after the lines": SUMMARY.format(comment="") + line() + "x",
        "no padding before the birth date": SUMMARY.format(comment="")
        + "氏名　a生年月日　b    c日  09:05:07時\r\n",
    }

    def test_cases(self):
        for tag, text in self.CASES.items():
            with self.subTest(tag):
                with self.assertRaises(rc.RecordError):
                    rc.parse(text)


if __name__ == "__main__":
    unittest.main()
