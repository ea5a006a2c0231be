#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""The .deb as a user's machine gets it: unpacked with dpkg-deb -x into a
temporary root, its desktop entry and AppStream metadata valid and naming
what the package installs, the record files' MIME type recognised by
content in a database built from the package alone, and the unpacked programs started under Xvfb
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


RECORD_TYPE = "text/x-esp-experiment-record"


def content_type(data_dir, path):
    """The type GIO gives `path` from a MIME database in `data_dir` alone."""
    env = dict(os.environ, XDG_DATA_DIRS=data_dir, XDG_DATA_HOME=os.path.join(data_dir, "none"),
               GIO_USE_VFS="local")
    said = subprocess.run(["gio", "info", "-a", "standard::content-type", path], check=True,
                          capture_output=True, text=True, env=env).stdout
    for line in said.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    raise AssertionError(f"gio info gave no content type for {path}: {said}")


def check_mime(root, app_id, class_app_id):
    """The record files' type: well-formed, taken by update-mime-database
    without a word, recognised by the start of the summary line in code page
    932 whatever the name, plain text not taken for it, and the class window's
    desktop entry claiming it instead of every plain text."""
    package = os.path.join(root, "usr", "share", "mime", "packages", f"{app_id}.xml")
    assert os.path.isfile(package), f"the package has no {os.path.relpath(package, root)}"
    run("xmllint", "--noout", package)
    with open(package, encoding="utf-8") as f:
        assert f'<mime-type type="{RECORD_TYPE}">' in f.read(), f"{package} names no {RECORD_TYPE}"

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(root, "usr", "share", "applications", f"{class_app_id}.desktop"),
               encoding="utf-8")
    claimed = entry["Desktop Entry"].get("MimeType")
    assert claimed == f"{RECORD_TYPE};", f"the class window claims {claimed!r}"

    data = tempfile.mkdtemp(prefix="esp-mime-")
    try:
        packages = os.path.join(data, "mime", "packages")
        os.makedirs(packages)
        # The system's own types beside the package's, so that plain text is known.
        shutil.copy("/usr/share/mime/packages/freedesktop.org.xml", packages)
        shutil.copy(package, packages)
        built = subprocess.run(["update-mime-database", os.path.join(data, "mime")],
                               capture_output=True, text=True,
                               env=dict(os.environ, XDG_DATA_DIRS=data))
        assert built.returncode == 0 and not built.stderr.strip(), \
            f"update-mime-database: {built.returncode} {built.stderr}"
        record = os.path.join(data, "record")
        with open(record, "wb") as f:
            f.write(('"試行数　3 的中数　2 偶然で出る率　28.185% 超能力度　3.55 '
                     '記録　oo○xo×xx○ コメント　"\r\n').encode("cp932"))
        plain = os.path.join(data, "plain")
        with open(plain, "wb") as f:
            f.write("試行数　3\r\n".encode("cp932"))
        for path, expected in ((record, RECORD_TYPE), (plain, "text/plain")):
            got = content_type(data, path)
            assert got == expected, f"{os.path.basename(path)}: {got}, not {expected}"
    finally:
        shutil.rmtree(data, ignore_errors=True)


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
        check_mime(root, args.app_id, args.class_app_id)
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
