#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The Windows setup program under wine, as a user meets it: a silent
install (/S) into a fresh prefix, the Start-menu entry, one experiment with
the installed program started from that entry (Start, ○, ×, a Japanese
comment and file name, 記録する, the experimenter's name, 次, the viewer,
別のファイル through the program's open-file dialog), the record file's
bytes, the class window from its own entry, nothing of the programs left
in the registry or the user's folders, and an uninstall that leaves nothing
behind."""

import argparse
import datetime
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import winesession as ws  # noqa: E402
from winesession import xs  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import recordcheck as rc  # noqa: E402
from steps import OTHER_MARKS, OTHER_RECORD, answer, wait_plot, zoned  # noqa: E402

Trial, Experimenter, Viewer = xs.Trial, xs.Experimenter, xs.Viewer
log = xs.log

PRODUCT, INSTALLED, MENU = ws.PRODUCT, ws.INSTALLED, ws.MENU
EXECUTABLE = "esp-experiment.exe"
# What the folder holds besides the DLLs: the programs, Qt's paths, plugins
# and Japanese texts, the licences and the uninstaller.
EXPECTED_FILES = {
    "esp-experiment.exe", "esp-records.exe", "esp-class.exe", "qt.conf", "Uninstall.exe",
    "plugins/platforms/qwindows.dll", "plugins/styles/qwindowsvistastyle.dll",
    "translations/qtbase_ja.qm",
    "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "Qt6PrintSupport.dll",
    "libgcc_s_seh-1.dll", "libstdc++-6.dll", "libwinpthread-1.dll",
    "licenses/esp-experiment.txt", "licenses/Qt.txt", "licenses/LGPL-3.txt",
    "licenses/GPL-3.txt", "licenses/GCC-runtime.txt", "licenses/MinGW-w64-runtime.txt",
}

# Each Start-menu entry and the program it starts.
CLASS_ENTRY = "超能力実験の集計"
ENTRIES = {PRODUCT: "esp-experiment.exe", CLASS_ENTRY: "esp-class.exe"}

COMMENT = "ウィンドウズで 一回目"
FILE_NAME = "記録一.txt"
NAME = "Yamada 花子"
ANSWERS = ["o", "x"]
OTHER_NAME = "別の記録.txt"
# Windows' Japanese short date and long time.
DATE = re.compile(r"\d{4}/\d{2}/\d{2}")
TIME = re.compile(r"\d{1,2}:\d{2}:\d{2}")


def install(session, installer):
    log("silent install")
    link = session.install(installer)
    folder = session.wine.unix_path(INSTALLED)
    assert os.path.isdir(folder), f"nothing installed in {INSTALLED}"
    found = {os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
             for d, _, files in os.walk(folder) for f in files}
    missing = EXPECTED_FILES - found
    assert not missing, f"the install lacks {sorted(missing)}"
    extra = {f for f in found - EXPECTED_FILES if not f.lower().startswith("qt6")}
    assert not extra, f"the install holds what it should not: {sorted(extra)}"
    assert link is not None, f"no Start-menu entry {MENU}\\{PRODUCT}.lnk"
    return folder, link


def check_shortcuts(session):
    """Every entry starts its program in the user's Documents folder, and
    the uninstaller's is アンインストール; returns the entries as
    read_shortcut reads them."""
    menu = session.wine.unix_path(MENU)
    links = {}
    for name, executable in ENTRIES.items():
        path = os.path.join(menu, f"{name}.lnk")
        assert os.path.exists(path), f"no Start-menu entry {MENU}\\{name}.lnk"
        link = ws.read_shortcut(path)
        target = f"{INSTALLED}\\{executable}"
        assert link.get("target", "").lower() == target.lower(), f"{name} starts {link}"
        documents = session.wine.expand(link.get("working folder", ""))
        assert documents.lower().endswith("\\documents"), f"{name} works in {link}"
        assert session.wine.unix_path(documents) == session.workdir, f"{name}: {link}"
        # The real Documents, wherever it has been moved to.
        assert link.get("arguments") == "--documents", f"{name} starts {link}"
        log(f"  entry {name}: {link}")
        links[name] = link
    names = set(os.listdir(menu))
    assert "アンインストール.lnk" in names and "Uninstall.lnk" not in names, \
        f"the uninstaller's entry is not アンインストール: {sorted(names)}"
    return links


def user_files(session):
    """What the user's folders and the shared program data hold."""
    wine = session.wine
    return ws.files_under(wine.home, os.path.join(wine.prefix, "drive_c", "users"),
                          os.path.join(wine.prefix, "drive_c", "ProgramData"))


def experiment(session):
    record_path = os.path.join(session.workdir, FILE_NAME)
    other_path = os.path.join(session.tmp, OTHER_NAME)
    with open(other_path, "wb") as f:
        f.write(rc.encode(f'"試行数　3 的中数　2 偶然で出る率　 超能力度　 記録　{OTHER_RECORD}'
                          f' コメント　手で直した記録"\r\n'))
    other_windows = ws.Wine.windows_path(other_path)

    log("the program from its Start-menu entry")
    program = session.start_program()
    trial_window = session.wait_window("trial", timeout=120)
    session.settle(trial_window)
    session.screenshot(trial_window, "windows-trial-window-start")

    log("comment and file name")
    session.click(trial_window, Trial.COMMENT)
    session.type_text(COMMENT)
    session.settle(trial_window)
    session.click(trial_window, Trial.RECORD_FILE)
    session.type_text(FILE_NAME)
    session.settle(trial_window)

    log("Start, ○, ×")
    for letter in ANSWERS:
        answer(session, trial_window, letter)
        session.settle(trial_window)
    session.screenshot(trial_window, "windows-trial-window-trials")

    log("記録する")
    session.click(trial_window, Trial.SAVE)
    data, text = rc.read_when(record_path, lambda t: t.endswith('"\r\n'), 30, "the summary line")
    summary, _ = rc.parse(text)
    record = summary["record"]
    triplets = rc.triplets(record)
    assert [g for g, _, _ in triplets] == ANSWERS, f"answers recorded as {record!r}"
    hits = sum(1 for _, _, m in triplets if m == "○")
    expected = rc.encode(f'"試行数　{len(ANSWERS)} 的中数　{hits} 偶然で出る率　 超能力度　 '
                         f'記録　{record} コメント　{COMMENT}"\r\n')
    assert data == expected, f"the summary line is {data!r}, not {expected!r}"

    log("the experimenter's name, 次")
    experimenter_window = session.wait_window("experimenter")
    session.click(experimenter_window, Experimenter.NAME)
    session.type_text(NAME)
    session.settle(experimenter_window)
    session.screenshot(experimenter_window, "windows-experimenter-window")
    session.click(experimenter_window, Experimenter.NEXT)
    data, text = rc.read_when(record_path, lambda t: t.endswith("時\r\n"), 30,
                              "the experimenter line")
    line = data[len(expected):]
    fields = re.fullmatch(r"氏名　(.*?) +生年月日　 +(\S+)日 +(\S+)時\r\n", rc.decode(line))
    assert fields, f"the experimenter line is {line!r}"
    name, date, time_of_day = fields.groups()
    assert name == NAME, f"the name is {name!r}"
    today = datetime.datetime.now(datetime.timezone.utc).date()
    assert DATE.fullmatch(date), f"the date {date!r} is not Windows' Japanese short date"
    assert date in {today.strftime("%Y/%m/%d"),
                    (today - datetime.timedelta(days=1)).strftime("%Y/%m/%d")}, date
    assert TIME.fullmatch(time_of_day), f"the time {time_of_day!r} is not a long time"
    # The bytes the Linux program writes for the same texts.
    same = rc.encode(zoned([f"氏名　{NAME}", "生年月日　", f"{date}日", f"{time_of_day}時"]) + "\r\n")
    assert line == same, f"the experimenter line is {line!r}, not {same!r}"

    log("the viewer, 別のファイル")
    viewer = session.wait_window("viewer")
    marks = "".join(m for _, _, m in triplets)
    wait_plot(session, viewer, marks, "the experiment")
    session.settle(viewer)
    session.screenshot(viewer, "windows-viewer")
    session.click(viewer, Viewer.OTHER_FILE)
    dialog = xs.wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1], 30,
                           "the open-file dialog")[0]
    session.settle(dialog)
    session.screenshot(dialog, "windows-open-file-dialog")
    session.type_into(dialog, other_windows)
    session.key("Return")
    session.wait_form_gone(dialog)
    wait_plot(session, viewer, OTHER_MARKS, "the other file")
    session.settle(viewer)
    session.screenshot(viewer, "windows-viewer-other-file")

    log("close every window")
    for window in (viewer, experimenter_window, trial_window):
        session.x.request_close(window.id)
    code = program.wait_exit(60)
    assert code == 0, f"the program did not end cleanly: {xs.describe_exit(code)}"
    session.wine.wait()
    return record_path


def class_window(session, link):
    """The class window from its own entry: it comes up with its DLLs and
    plugins as installed, and ends cleanly."""
    log("the class window from its Start-menu entry")
    program = session.start_shortcut(link)
    window = session.wait_window("class", timeout=120)
    session.settle(window)
    session.screenshot(window, "windows-class-window-empty")
    session.x.request_close(window.id)
    code = program.wait_exit(60)
    assert code == 0, f"the class window did not end cleanly: {xs.describe_exit(code)}"
    session.wine.wait()


def run(session, installer):
    folder, _ = install(session, installer)
    links = check_shortcuts(session)
    before = user_files(session)
    record_path = experiment(session)
    class_window(session, links[CLASS_ENTRY])

    log("nothing kept")
    after = user_files(session)
    record = os.path.relpath(os.path.realpath(record_path), os.path.dirname(session.wine.home))
    new = after - before - {record}
    assert not new, f"the run left files behind: {sorted(new)}"
    qt_settings = session.wine.registry_text("HKCU\\Software\\QtProject")
    assert qt_settings is None, f"Qt's settings are in the registry: {qt_settings}"
    for key in ("HKCU\\Software", "HKLM\\Software"):
        text = session.wine.registry_text(key) or ""
        for trace in ("QtProject", "esp-experiment.exe", "esp-class.exe"):
            if key.startswith("HKLM") and trace == "esp-experiment.exe":
                continue  # the uninstall entry's icon
            assert trace not in text, f"{key} holds {trace}"

    log("uninstall")
    os.remove(record_path)
    session.wine.run(f"{INSTALLED}\\Uninstall.exe", "/S")
    left = ws.files_under(folder) if os.path.exists(folder) else set()
    assert not left, f"the uninstaller left {sorted(left)}"
    menu = session.wine.unix_path(MENU)
    assert not os.path.exists(menu), f"the uninstaller left the Start-menu folder {MENU}"
    assert session.wine.registry_text(
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\esp-experiment") is None


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    if not os.path.exists(args.installer):
        raise SystemExit(f"{args.installer} is missing")
    name = "windows-installer"
    session = ws.WineSession(os.path.join(args.artifacts, name), name)
    try:
        run(session, os.path.abspath(args.installer))
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    log(f"passed; screenshots in {session.artifacts}")


if __name__ == "__main__":
    main()
