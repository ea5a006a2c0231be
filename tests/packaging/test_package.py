#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""The .deb as a user's machine gets it: unpacked with dpkg-deb -x into a
temporary root, its desktop entry and AppStream metadata valid and naming
what the package installs, and the unpacked programs started under Xvfb
until their windows show: the experiment's trial window and the class
window."""

import argparse
import configparser
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import xsession as xs  # noqa: E402
from xsession import log  # noqa: E402


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", header[16:24])


def check_entry(root, entry_id):
    """The desktop entry `entry_id`: valid, Japanese, and naming a program and
    an icon that the package installs. Returns the installed program."""
    share = os.path.join(root, "usr", "share")
    desktop = os.path.join(share, "applications", f"{entry_id}.desktop")
    assert os.path.isfile(desktop), f"the package has no {os.path.relpath(desktop, root)}"
    run("desktop-file-validate", desktop)

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    group = entry["Desktop Entry"]
    assert group.get("Name[ja]"), f"{entry_id} has no Japanese name"
    assert group.get("Categories") == "Education;Science;", group.get("Categories")
    program = group["Exec"].split()[0]
    installed = os.path.join(root, "usr", "bin", os.path.basename(program))
    assert os.sep not in program or program == "/usr/bin/" + os.path.basename(program), program
    assert os.access(installed, os.X_OK), f"Exec={program}, but the package has no usr/bin/{program}"

    icon = group["Icon"]
    hicolor = os.path.join(share, "icons", "hicolor")
    assert os.path.isfile(os.path.join(hicolor, "scalable", "apps", f"{icon}.svg")), \
        f"Icon={icon}, but the package has no scalable {icon}.svg"
    for size in (48, 256):
        png = os.path.join(hicolor, f"{size}x{size}", "apps", f"{icon}.png")
        assert os.path.isfile(png), f"Icon={icon}, but the package has no {size} px {icon}.png"
        assert png_size(png) == (size, size), f"{png} is {png_size(png)}"

    for manual in ("man1", os.path.join("ja", "man1")):
        page = os.path.join(share, "man", manual, f"{os.path.basename(program)}.1.gz")
        assert os.path.isfile(page), f"the package has no {os.path.relpath(page, root)}"
    return installed


def check_files(root, app_id, class_app_id, version):
    metainfo = os.path.join(root, "usr", "share", "metainfo", f"{app_id}.metainfo.xml")
    assert os.path.isfile(metainfo), f"the package has no {os.path.relpath(metainfo, root)}"
    run("appstreamcli", "validate", "--no-net", metainfo)
    with open(metainfo, encoding="utf-8") as f:
        text = f.read()
    for entry_id in (app_id, class_app_id):
        assert f'<launchable type="desktop-id">{entry_id}.desktop</launchable>' in text, entry_id
    assert f'<release version="{version}"' in text, f"no release entry for {version}"
    # esp-records has no menu entry, but its manual pages like the others.
    share = os.path.join(root, "usr", "share")
    for manual in ("man1", os.path.join("ja", "man1")):
        page = os.path.join(share, "man", manual, "esp-records.1.gz")
        assert os.path.isfile(page), f"the package has no {os.path.relpath(page, root)}"
    return check_entry(root, app_id), check_entry(root, class_app_id)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--deb", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--class-app-id", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    xs.require_tools()

    root = tempfile.mkdtemp(prefix="esp-package-")
    try:
        run("dpkg-deb", "-x", args.deb, root)
        version = run("dpkg-deb", "-f", args.deb, "Version").strip()
        depends = run("dpkg-deb", "-f", args.deb, "Depends")
        # libqt6printsupport6 also brings the plugin that lists CUPS printers.
        for needed in ("fonts-ipafont-gothic", "qt6-translations-l10n", "libqt6widgets6",
                       "libqt6printsupport6"):
            assert needed in depends, f"Depends lacks {needed}: {depends}"
        program, class_program = check_files(root, args.app_id, args.class_app_id, version)
        for name, path in (("esp-experiment", program), ("esp-class", class_program)):
            said = run(path, "--version").strip()
            assert said == f"{name} {version}", f"--version says {said!r}"

        session = xs.Session(program, os.path.join(args.artifacts, "package"), "package")
        try:
            started = session.start_program()
            trial_window = session.wait_window("trial")
            log(f"the unpacked program shows {xs.TRIAL_WINDOW_TITLE}: {trial_window}")
            xs.expect_clean_exit(session, started, [trial_window], 30)
        except AssertionError as error:
            xs.fail_with_context(session, error)
        finally:
            session.close()

        session = xs.Session(class_program, os.path.join(args.artifacts, "package"),
                             "package-class")
        try:
            started = session.start_program()
            class_window = session.wait_window("class")
            log(f"the unpacked class program shows {xs.CLASS_WINDOW_TITLE}: {class_window}")
            xs.expect_clean_exit(session, started, [class_window], 30)
        except AssertionError as error:
            xs.fail_with_context(session, error)
        finally:
            session.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    log("passed")


if __name__ == "__main__":
    try:
        main()
    except (AssertionError, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stdout", "") or ""
        detail += getattr(error, "stderr", "") or ""
        print(f"FAILED: {error}\n{detail}", flush=True)
        sys.exit(1)
