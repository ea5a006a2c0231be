#!/usr/bin/env python3
"""The end-to-end scripts' own reading of record files: it must accept
everything the program writes, line breaks typed into any box included, and
reject what the program must never write."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import recordcheck as rc  # noqa: E402

SUMMARY = '"試行数　3 的中数　2 偶然で出る率　 超能力度　 記録　oo○ox×xx○ コメント　{comment}"\r\n'


def line(name="鈴木", birth="1990/01/02", date="2026/12/20", time="09:05:07"):
    # Padding as the program's print zones give it: never none.
    return f"氏名　{name}    生年月日　{birth}    {date}日  {time}時\r\n"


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
