# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Reads a program's windows as a screen reader does, through the AT-SPI
accessibility bus: controls by their role and accessible name, a table's
cells, and where a control is on the screen, for xdotool to click.

Each test has a D-Bus session bus of its own (the accessibility bus is
started on it on demand); Qt answers on it when
QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, as program_env() does. The
bindings are Debian's python3-gi with gir1.2-atspi-2.0."""

import os
import shutil
import subprocess
import sys

from xsession import SKIPPED, wait_until

_atspi = None


def require():
    """Ends the test as skipped where the accessibility bus cannot be read."""
    missing = [tool for tool in ("dbus-daemon",) if shutil.which(tool) is None]
    try:
        import gi  # noqa: F401
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        missing.append("python3-gi with gir1.2-atspi-2.0")
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs them)")
        sys.exit(SKIPPED)


class Bus:
    """A private D-Bus session bus, for the program and this reader alone.

    The accessibility bus that it starts on demand keeps its socket in the
    runtime folder under the X display's number, and announces itself on
    that display: both are the test's own, so that tests running side by
    side never meet on one bus."""

    def __init__(self, display, runtime):
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        address = b""
        with os.fdopen(read_end, "rb") as reader:
            while not address.endswith(b"\n"):
                chunk = reader.read1(256)
                if not chunk:
                    raise RuntimeError("dbus-daemon did not report its address")
                address += chunk
        self.address = address.decode().strip()
        # The bindings read these once, when they first connect.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ["DISPLAY"] = display
        os.environ["XDG_RUNTIME_DIR"] = runtime

    def program_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def atspi():
    global _atspi
    if _atspi is None:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        _atspi = Atspi
    return _atspi


def application(pid, timeout=30):
    """The program's accessible application, once it shows a window."""
    def found():
        desktop = atspi().get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                return app
        return None
    return wait_until(found, timeout, "the program on the accessibility bus", interval=0.05)


def find(root, role, name=None):
    """The first accessible below `root` (depth first) with the role's name
    (as AT-SPI spells it: "push button", "table", ...) and, if given, that
    accessible name, or a name that `name` (a function) accepts; None if
    there is none."""
    if root is None:
        return None
    if root.get_role_name() == role and (
            name is None or (name(root.get_name()) if callable(name) else root.get_name() == name)):
        return root
    # A table's cells are not searched: there can be thousands.
    if root.get_role_name() in ("table", "tree", "list"):
        return None
    for i in range(root.get_child_count()):
        hit = find(root.get_child_at_index(i), role, name)
        if hit is not None:
            return hit
    return None


def find_shown(root, name, depth=6):
    """The first accessible below `root` named `name` that takes up room on
    the screen, items of lists, trees and tables included: a file dialog
    keeps a list and a tree of the same files, and shows one of them."""
    if root is None or depth < 0:
        return None
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        # What takes no room holds nothing shown either.
        if child is None or extents(child)[2] <= 0:
            continue
        if child.get_name() == name:
            return child
        hit = find_shown(child, name, depth - 1)
        if hit is not None:
            return hit
    return None


def wait_find(root, role, name, timeout=30):
    return wait_until(lambda: find(root, role, name), timeout, f"{role} {name!r}", interval=0.05)


def table_rows(table):
    """The cells' accessible names, row by row."""
    Atspi = atspi()
    rows = Atspi.Table.get_n_rows(table)
    columns = Atspi.Table.get_n_columns(table)
    return [[Atspi.Table.get_accessible_at(table, r, c).get_name() for c in range(columns)]
            for r in range(rows)]


def column_headers(table):
    Atspi = atspi()
    return [Atspi.Table.get_column_header(table, c).get_name()
            for c in range(Atspi.Table.get_n_columns(table))]


def row_count(table):
    return atspi().Table.get_n_rows(table)


def text_of(accessible):
    """The whole text of a text box."""
    return atspi().Text.get_text(accessible, 0, -1)


def extents(accessible):
    """(x, y, width, height) on the screen."""
    Atspi = atspi()
    box = Atspi.Component.get_extents(accessible, Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def center(accessible):
    x, y, width, height = extents(accessible)
    return x + width // 2, y + height // 2
