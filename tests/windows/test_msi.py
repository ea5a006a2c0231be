#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The MSI under wine, as a school's IT deploys it: `msiexec /i … /qn` into
a fresh prefix, the files and the Start-menu entries (the two programs and
アンインストール, with the icon), the user's Documents moved elsewhere (as
OneDrive's folder backup does) and a bare record name saved from the
entry landing there, 印刷 in the viewer offering PDF に保存 where wine has
no printer, the class window from its entry, nothing of Qt in the
registry, and `msiexec /x … /qn` leaving nothing behind."""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import shortrun  # noqa: E402
import winesession as ws  # noqa: E402
from test_installer import CLASS_ENTRY, EXPECTED_FILES, class_window  # noqa: E402
from winesession import xs  # noqa: E402

log = xs.log
PRODUCT, INSTALLED = ws.PRODUCT, ws.INSTALLED
UNINSTALL_ENTRY = "アンインストール"
ENTRIES = {PRODUCT: "esp-experiment.exe", CLASS_ENTRY: "esp-class.exe"}
FILE_NAME = "記録ＭＳＩ.txt"
# Where Documents has been moved to, as OneDrive's folder backup moves it.
MOVED_DOCUMENTS = "C:\\users\\Public\\OneDrive\\ドキュメント"
SHELL_FOLDERS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"


def menu_folder(session):
    """The Start-menu folder of the entries. Windows puts a per-machine
    install's entries in the common Start menu; wine puts them in the
    installing user's."""
    wine = session.wine
    for base in ("C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                 "C:\\users\\root\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
                 f"C:\\users\\{os.environ.get('USER', 'root')}\\AppData\\Roaming\\Microsoft"
                 "\\Windows\\Start Menu\\Programs"):
        folder = wine.unix_path(f"{base}\\{PRODUCT}")
        if os.path.isdir(folder):
            return folder
    return None


def install(session, msi):
    log("msiexec /i /qn")
    session.wine.run("msiexec", "/i", ws.Wine.windows_path(msi), "/qn")
    folder = session.wine.unix_path(INSTALLED)
    assert os.path.isdir(folder), f"nothing installed in {INSTALLED}"
    found = {os.path.relpath(os.path.join(d, f), folder).replace(os.sep, "/")
             for d, _, files in os.walk(folder) for f in files}
    # The same folder as the setup program's, less its uninstaller.
    expected = EXPECTED_FILES - {"Uninstall.exe"}
    missing = expected - found
    assert not missing, f"the install lacks {sorted(missing)}"
    extra = {f for f in found - expected if not f.lower().startswith("qt6")}
    assert not extra, f"the install holds what it should not: {sorted(extra)}"
    menu = menu_folder(session)
    assert menu, f"no Start-menu folder {PRODUCT}"
    links = {}
    for name in (*ENTRIES, UNINSTALL_ENTRY):
        path = os.path.join(menu, f"{name}.lnk")
        assert os.path.exists(path), f"no Start-menu entry {name}: {os.listdir(menu)}"
        links[name] = ws.read_shortcut(path)
        log(f"  entry {name}: {links[name]}")
        assert links[name].get("icon", "").lower().endswith(".ico"), f"{name} has no icon"
    for name, executable in ENTRIES.items():
        link = links[name]
        assert link["target"].lower() == f"{INSTALLED}\\{executable}".lower(), link
        assert link.get("arguments") == "--documents", link
    assert links[UNINSTALL_ENTRY]["target"].lower().endswith("\\msiexec.exe")
    assert links[UNINSTALL_ENTRY]["arguments"].startswith("/x {"), links[UNINSTALL_ENTRY]
    return folder, menu, links


def move_documents(session):
    documents = session.wine.unix_path(MOVED_DOCUMENTS)
    os.makedirs(documents, exist_ok=True)
    session.wine.run("reg", "add", SHELL_FOLDERS, "/v", "Personal", "/t", "REG_EXPAND_SZ",
                     "/d", MOVED_DOCUMENTS, "/f")
    return documents


def from_entry(session, link, folder):
    """What the entry starts, started in `folder`: the start folder a
    shortcut without a working folder gets is the launcher's."""
    started = dict(link, **{"working folder": folder})
    return session.start_shortcut(started)


def run(session, msi):
    folder, menu, links = install(session, msi)

    log("Documents moved; the program from its entry, started elsewhere")
    documents = move_documents(session)
    program = from_entry(session, links[PRODUCT], "C:\\windows")
    record = os.path.join(documents, FILE_NAME)
    pdf = os.path.join(session.tmp, "印刷.pdf")
    shortrun.one_trial_saved(session, program, FILE_NAME, record, "msi-trial-window",
                             in_viewer=lambda viewer: shortrun.print_without_a_printer(
                                 session, viewer, pdf))
    left_elsewhere = [p for p in (session.wine.unix_path(f"C:\\windows\\{FILE_NAME}"),
                                  os.path.join(session.wine.home, FILE_NAME))
                      if os.path.exists(p)]
    assert not left_elsewhere, f"the record went to {left_elsewhere}"

    class_link = dict(links[CLASS_ENTRY], **{"working folder": "C:\\windows"})
    class_window(session, class_link)

    qt_settings = session.wine.registry_text("HKCU\\Software\\QtProject")
    assert qt_settings is None, f"Qt's settings are in the registry: {qt_settings}"

    log("msiexec /x /qn")
    os.remove(record)
    session.wine.run("msiexec", "/x", ws.Wine.windows_path(msi), "/qn")
    left = ws.files_under(folder) if os.path.exists(folder) else set()
    assert not left and not os.path.exists(folder), f"the uninstall left {sorted(left)}"
    assert not os.path.exists(menu), f"the uninstall left the Start-menu folder {menu}"
    uninstall = session.wine.registry_text(
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall") or ""
    assert "esp-experiment" not in uninstall and PRODUCT not in uninstall, \
        "the uninstall left its entry in Apps & features"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--msi", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    if not os.path.exists(args.msi):
        raise SystemExit(f"{args.msi} is missing")
    name = "windows-msi"
    session = ws.WineSession(os.path.join(args.artifacts, name), name)
    try:
        run(session, os.path.abspath(args.msi))
    except AssertionError as error:
        xs.fail_with_context(session, error)
    finally:
        session.close()
    log(f"passed; screenshots in {session.artifacts}")


if __name__ == "__main__":
    main()
