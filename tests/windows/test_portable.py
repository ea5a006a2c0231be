#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The portable ZIP under wine, as a teacher without administrator rights
uses it: unpacked onto a drive of its own (a USB stick, E:), the program
started from there without installing, a bare record name saved into the
記録 folder beside the programs, the recovery file kept beside the
programs while a trial is unsaved, and nothing written to the PC (its
user and shared folders, Temp, the registry) — compared before and after.
Then the same folder on a write-protected drive (F:): one message at
start."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import shortrun  # noqa: E402
import winesession as ws  # noqa: E402
from winesession import xs  # noqa: E402

log = xs.log
FILE_NAME = "記録ＵＳＢ.txt"
EXPECTED = {"esp-experiment.exe", "esp-records.exe", "esp-class.exe", "qt.conf", "portable.txt",
            "licenses/esp-experiment.txt", "licenses/Qt.txt"}
RECORDS, RECOVERY = "記録", "復元用"
# wine's own bookkeeping, which any program run changes.
WINE_KEYS = ("[HKEY_CURRENT_USER\\Software\\Wine", "[HKEY_LOCAL_MACHINE\\Software\\Wine",
             "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
             "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts")


def unpack(archive, drive_root):
    with zipfile.ZipFile(archive) as z:
        z.extractall(drive_root)
    (top,) = os.listdir(drive_root)
    folder = os.path.join(drive_root, top)
    found = {os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
             for d, _, files in os.walk(folder) for f in files}
    missing = EXPECTED - found
    assert not missing, f"the ZIP lacks {sorted(missing)}"
    assert "Uninstall.exe" not in found, "the ZIP holds an uninstaller"
    return top, folder


def map_drive(wine, letter, unix_path):
    link = os.path.join(wine.prefix, "dosdevices", f"{letter.lower()}:")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(unix_path, link)


def registry_lines(wine):
    lines = set()
    for key in ("HKCU\\Software", "HKLM\\Software"):
        section = None
        for line in (wine.registry_text(key) or "").splitlines():
            if line.startswith("["):
                section = line
            if section and not section.startswith(WINE_KEYS) and line.strip():
                lines.add(f"{section} {line}")
    return lines


def pc_state(session):
    """What the PC holds where a program might write: the user's folders,
    the shared data, Temp; and the registry."""
    wine = session.wine
    drive_c = os.path.join(wine.prefix, "drive_c")
    files = ws.files_under(wine.home, os.path.join(drive_c, "users"),
                           os.path.join(drive_c, "ProgramData"),
                           os.path.join(drive_c, "windows", "temp"))
    return files, registry_lines(wine)


def run(session, archive):
    wine = session.wine
    stick = os.path.join(session.tmp, "stick")
    os.makedirs(stick)
    top, folder = unpack(archive, stick)
    map_drive(wine, "E", stick)
    program_path = f"E:\\{top}\\esp-experiment.exe"
    files_before, registry_before = pc_state(session)
    assert registry_before, "the registry could not be read to compare"

    log("the program from the stick, started from the stick's root")
    program = session.start_shortcut({"target": program_path, "working folder": "E:\\"})
    recovery_folder = os.path.join(folder, RECOVERY)

    def recovery_beside_the_programs():
        xs.wait_until(lambda: (session.check_alive(),
                               glob.glob(os.path.join(recovery_folder, "*.json")))[1],
                      30, "the recovery file beside the programs")

    record = os.path.join(folder, RECORDS, FILE_NAME)
    shortrun.one_trial_saved(session, program, FILE_NAME, record, "portable-trial-window",
                             before_save=recovery_beside_the_programs)
    assert not glob.glob(os.path.join(recovery_folder, "*.json")), \
        "the recovery file stayed after the save"

    log("nothing written to the PC")
    files_after, registry_after = pc_state(session)
    new_files = files_after - files_before
    assert not new_files, f"the run wrote to the PC: {sorted(new_files)}"
    new_keys = registry_after - registry_before
    assert not new_keys, f"the run wrote to the registry: {sorted(new_keys)[:20]}"

    write_protected(session, folder, top)


def write_protected(session, folder, top):
    """The same folder on a disk mounted read-only."""
    locked = os.path.join(session.tmp, "locked")
    os.makedirs(locked)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256m", "tmpfs", locked],
                             capture_output=True).returncode == 0
    if not mounted:
        log("skipped the write-protected stick: mounting is not allowed here")
        return
    try:
        shutil.rmtree(os.path.join(folder, RECORDS))
        shutil.copytree(folder, os.path.join(locked, top))
        subprocess.run(["mount", "-o", "remount,ro", locked], check=True)
        map_drive(session.wine, "F", locked)
        log("the program from a write-protected stick")
        program = session.start_shortcut({"target": f"F:\\{top}\\esp-experiment.exe",
                                          "working folder": "F:\\"})
        dialogs = xs.wait_until(lambda: (session.check_alive(), session.forms()["dialogs"])[1],
                                120, "the message about the write-protected stick")
        assert len(dialogs) == 1, f"{len(dialogs)} messages at start"
        session.settle(dialogs[0])
        session.screenshot(dialogs[0], "portable-write-protected")
        session.xdotool("mousemove", dialogs[0].x + dialogs[0].width // 2,
                        dialogs[0].y + dialogs[0].height // 2)
        session.key("Return")
        session.wait_form_gone(dialogs[0])
        trial_window = session.wait_window("trial")
        assert not session.forms()["dialogs"], "a second message followed the first"
        session.x.request_close(trial_window.id)
        code = program.wait_exit(60)
        assert code == 0, f"the program did not end cleanly: {xs.describe_exit(code)}"
        session.wine.wait()
    finally:
        session.wine.stop()
        subprocess.run(["umount", "-l", locked], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zip", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    if not os.path.exists(args.zip):
        raise SystemExit(f"{args.zip} is missing")
    name = "windows-portable"
    session = ws.WineSession(os.path.join(args.artifacts, name), name)
    try:
        run(session, os.path.abspath(args.zip))
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    log(f"passed; screenshots in {session.artifacts}")


if __name__ == "__main__":
    main()
