#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""The class window esp-class on 30 record files of a class, as a teacher
opens them: once named on the command line, once picked all together in
the open-file dialog. The table is read through the accessibility bus, as
a screen reader reads it, and checked against the files and exact binomial
sums worked out here; a screenshot of the window shows the picture's bars
and the curve of chance alone. On the command line one file is named twice;
the window is then worked from the keyboard as a screen reader's user works
it: the repeated file added once and the status bar saying so, the table
sorted by keys and telling its order, Tab leaving it, Enter pressing the
focused button; and the pooled row, the picture and the splitter read by
their accessible names and descriptions."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility as a11y  # noqa: E402
import steps  # noqa: E402
import xsession as xs  # noqa: E402
from xsession import log  # noqa: E402

FILES, TRIALS, FOLDER = steps.CLASS_FILES, steps.CLASS_TRIALS, steps.CLASS_FOLDER
BAR, CURVE = steps.BAR, steps.CURVE
write_class = steps.write_class

# Columns of the files' table, by their header.
FILE, NAME, TRIALS_COLUMN, HITS, EXACT, Z = ("ファイル", "氏名", "試行数", "的中数", "正確な確率", "z")


def exact_tail(n, k):
    """P(X >= k) for n fair trials, from exact integer sums (Python divides
    the integers with correct rounding)."""
    coefficient = math.comb(n, k)
    total = 0
    for i in range(k, n + 1):
        total += coefficient
        coefficient = coefficient * (n - i) // (i + 1)
    return total / 2 ** n


def check_table(window, pupils, how):
    table = a11y.wait_find(window, "table", "ファイルごとの結果")
    xs.wait_until(lambda: a11y.row_count(table) == FILES, 30, f"{FILES} rows ({how})")
    headers = a11y.column_headers(table)
    rows = a11y.table_rows(table)
    at = {header: headers.index(header) for header in (FILE, NAME, TRIALS_COLUMN, HITS, EXACT, Z)}
    for row, (path, name, hits) in zip(rows, pupils):
        assert row[at[FILE]] == path, f"{how}: file {row[at[FILE]]!r}, expected {path!r}"
        assert row[at[NAME]] == name, f"{how}: {row[at[NAME]]!r} for {name}"
        assert row[at[TRIALS_COLUMN]] == str(TRIALS), row
        assert row[at[HITS]] == str(hits), row
        assert row[at[EXACT]] == f"{exact_tail(TRIALS, hits):.6g}", \
            f"{how}: exact probability {row[at[EXACT]]} for {hits} hits"
        assert row[at[Z]] == f"{(2 * hits - TRIALS) / math.sqrt(TRIALS):.3f}", row
    pooled = a11y.table_rows(a11y.wait_find(window, "table", "合計"))
    assert len(pooled) == 1, pooled
    total = sum(hits for _, _, hits in pupils)
    assert pooled[0][at[FILE]] == f"合計（{FILES} ファイル）", pooled
    assert pooled[0][at[TRIALS_COLUMN]] == str(FILES * TRIALS), pooled
    assert pooled[0][at[HITS]] == str(total), pooled
    assert pooled[0][at[EXACT]] == f"{exact_tail(FILES * TRIALS, total):.6g}", pooled
    # The sentence under the picture counts the pupils beyond chance's usual
    # range on either side: the upper tail at most 2.5 %, or the lower one.
    above = sum(exact_tail(TRIALS, hits) <= 0.025 for _, _, hits in pupils)
    below = sum(1 - exact_tail(TRIALS, hits + 1) < 0.025 for _, _, hits in pupils)
    sentence = a11y.wait_find(window, "label", lambda text: "人のうち" in text)
    text = sentence.get_name()
    assert text.startswith(f"{FILES} 人のうち、偶然より多く当たった人は {above} 人、"
                           f"偶然より少なかった人は {below} 人です。"), text
    headline = a11y.wait_find(window, "label", lambda text: text.startswith("クラス全体: "))
    assert headline.get_name().startswith(
        f"クラス全体: {FILES * TRIALS:,} 回中 {total:,} 回当たり"), headline.get_name()
    log(f"{how}: the table holds the {FILES} files and the pooled row; {above} above chance, "
        f"{below} below")


def check_picture(session, class_window, window, how):
    """The screenshot's picture holds bars and the red curve."""
    picture = a11y.wait_find(window, "filler", "z の分布")
    x, y, width, height = a11y.extents(picture)
    image = session.x.grab(class_window.id, (x - class_window.x, y - class_window.y, width, height))
    assert image is not None, "no picture to grab"

    def share(color):
        near = 0
        for r in range(0, image.height, 2):
            for c in range(0, image.width, 2):
                if all(abs(p - q) <= 30 for p, q in zip(image.pixel(c, r), color)):
                    near += 1
        return near / ((image.height // 2) * (image.width // 2))
    bars, curve = share(BAR), share(CURVE)
    assert bars > 0.02, f"{how}: bars cover {bars:.1%} of the picture"
    assert curve > 0.002, f"{how}: the curve covers {curve:.2%} of the picture"
    path = session.screenshot(class_window, f"class-window-{how}")
    log(f"{how}: screenshot {path} (bars {bars:.1%}, curve {curve:.2%})")


def focused(accessible):
    return accessible.get_state_set().contains(a11y.atspi().StateType.FOCUSED)


def find_named(root, name, depth=8):
    """The first accessible below `root` named `name`, whatever its role."""
    if root is None or depth < 0:
        return None
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is None or child.get_role_name() == "table":
            continue
        if child.get_name() == name:
            return child
        hit = find_named(child, name, depth - 1)
        if hit is not None:
            return hit
    return None


def check_keyboard(session, class_window, window, repeated):
    """The window as a keyboard and a screen reader work it."""
    status = a11y.wait_find(window, "status bar",
                            lambda text: text.endswith("は表にもうあるので、加えませんでした。"))
    assert f"「{os.path.basename(repeated)}」" in status.get_name(), status.get_name()
    log(f"status bar: {status.get_name()}")
    for name, key in (("ファイルを開く…", "Ctrl+O"), ("CSV に保存…", "Ctrl+S"), ("印刷…", "Ctrl+P"),
                      ("次の人…", "Ctrl+N")):
        button = a11y.wait_find(window, "push button", name)
        binding = a11y.atspi().Action.get_key_binding(button, 0)
        assert key in binding, f"{name}: key binding {binding!r}"
    pooled = a11y.wait_find(window, "table", "合計")
    assert f"{TRIALS_COLUMN} {FILES * TRIALS}" in pooled.get_description(), pooled.get_description()
    picture = a11y.wait_find(window, "filler", "z の分布")
    assert f"{FILES} 人の z は" in picture.get_description(), picture.get_description()
    assert a11y.find(window, "split pane", "表と図") is not None, "no split pane 表と図"
    assert find_named(window, "表と図の境目") is not None, "the splitter's handle has no name"

    # Into the table (no window manager gives the window the keyboard: a
    # click does), then sorted by the hits, largest first.
    table = a11y.wait_find(window, "table", "ファイルごとの結果")
    headers = a11y.column_headers(table)
    x, y, _, _ = a11y.extents(a11y.atspi().Table.get_accessible_at(table, 0, headers.index(HITS)))
    session.xdotool("mousemove", x + 5, y + 5, "click", "1")
    session.settle(class_window)
    xs.wait_until(lambda: focused(table), 30, "the table focused by the click")
    session.key("ctrl+shift+Down")
    session.settle(class_window)
    xs.wait_until(lambda: "「的中数」の降順" in table.get_description(), 30,
                  "the table telling its order")
    hits = [int(row[headers.index(HITS)]) for row in a11y.table_rows(table)]
    assert hits == sorted(hits, reverse=True), hits
    xs.wait_until(lambda: status.get_name() == "「的中数」の降順に並べ替えました。", 30,
                  "the sort told on the status bar")
    # Tab leaves the table for the pooled row; back past the table, Shift+Tab
    # reaches the buttons and Enter presses 表を空にする.
    session.key("Tab")
    xs.wait_until(lambda: focused(pooled), 30, "Tab from the table to the pooled row")
    # How many stops lie between depends on the controls above the table;
    # each stop must be reached, and the buttons before long.
    clear = a11y.wait_find(window, "push button", "表を空にする")
    for _ in range(12):
        session.key("shift+Tab")
        session.settle(class_window)
        if focused(clear):
            break
    xs.wait_until(lambda: focused(clear), 30, "Shift+Tab back to 表を空にする")
    session.key("Return")
    xs.wait_until(lambda: a11y.row_count(table) == 0, 30, "the table emptied by Enter")
    xs.wait_until(lambda: status.get_name() == "表を空にしました。", 30, "the emptying told")
    log("keyboard: sorted by keys, Tab out of the table, Enter on 表を空にする; all told")


def run_with(session, args, act=None):
    # The session puts the program on its accessibility bus.
    program = session.start_program(args=args)
    class_window = session.wait_window("class")
    session.settle(class_window)
    window = a11y.application(program.pid)
    if act is not None:
        act(window, class_window)
    return program, class_window, window


def pick_in_dialog(session, folder):
    def act(window, class_window):
        button = a11y.wait_find(window, "push button", "ファイルを開く…")
        session.xdotool("mousemove", *a11y.center(button), "click", "1")
        dialog = xs.wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                               "the open-file dialog")[0]
        session.settle(dialog)
        session.type_text(folder)
        session.key("Return")
        # Into the class's folder, once the dialog lists its files; then back
        # from the name box to the list, every file in it, and open them.
        dialog_window = a11y.wait_find(window, "dialog", "記録ファイルを開く")
        xs.wait_until(lambda: a11y.find_shown(dialog_window, "記録1.txt"), 30,
                      "the class's files in the dialog")
        name_box = a11y.wait_find(dialog_window, "text", "ファイル名(N):")
        session.settle(dialog)
        session.key("shift+Tab")
        session.settle(dialog)
        session.key("ctrl+a")
        xs.wait_until(lambda: a11y.text_of(name_box).count('"') == 2 * FILES, 30,
                      f"the {FILES} files selected in the name box")
        session.settle(dialog)
        session.xdotool("mousemove", *a11y.center(a11y.wait_find(dialog_window, "push button",
                                                                 "開く(O)")), "click", "1")
        session.wait_form_gone(dialog)
    return act


def run(session):
    folder = os.path.join(session.tmp, FOLDER)
    pupils = write_class(folder)
    session.x.add_keys(folder)

    log("command line")
    paths = [p for p, _, _ in pupils]
    program, class_window, window = run_with(session, paths + paths[:1])
    check_table(window, pupils, "command line")
    session.settle(class_window)
    check_picture(session, class_window, window, "command-line")
    check_keyboard(session, class_window, window, paths[0])
    xs.expect_clean_exit(session, program, [class_window], 30)

    log("dialog")
    program, class_window, window = run_with(session, [], pick_in_dialog(session, folder))
    check_table(window, pupils, "dialog")
    session.settle(class_window)
    check_picture(session, class_window, window, "dialog")
    xs.expect_clean_exit(session, program, [class_window], 30)


if __name__ == "__main__":
    xs.run_script(__doc__, "class", run,
                  lambda session: f"passed; screenshots and program output in {session.artifacts}")
