# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Reads a program's windows as a screen reader does, through the AT-SPI
accessibility bus: a window's controls by their role and accessible name,
a table's cells, a text box's text, and where each is on the screen, for
xdotool to click.

The bus is private to the test process (Bus); xsession.Session starts it
and puts the programs it starts on it. The bindings are Debian's python3-gi
with gir1.2-atspi-2.0; the buses need dbus-daemon and at-spi2-core."""

import atexit
import ctypes
import ctypes.util
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Each module uses the other's names only when called, so either may be
# imported first.
import xsession

_atspi = None


def atspi():
    """The Atspi bindings, imported once the bus is there to connect to."""
    global _atspi
    if _atspi is None:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        _atspi = Atspi
    return _atspi


def missing():
    """What reading the accessibility tree needs and this machine lacks."""
    absent = []
    if shutil.which("dbus-daemon") is None:
        absent.append("dbus-daemon")
    if not os.path.exists("/usr/share/dbus-1/services/org.a11y.Bus.service"):
        absent.append("at-spi2-core")
    if importlib.util.find_spec("gi") is None:
        absent.append(f"python3-gi (for {sys.executable})")
    else:
        import gi
        try:
            gi.require_version("Atspi", "2.0")
        except ValueError:
            absent.append("gir1.2-atspi-2.0")
    return absent


class Bus:
    """A D-Bus session bus of this process's own, and the AT-SPI
    accessibility bus on it, through which the program's controls are read.

    Private, so that neither a desktop's screen reader nor another test's
    program shows up in the tree. The accessibility bus is started before
    the first program: a Qt program connects at start only to a bus that is
    already there, and otherwise a while later. Qt reports its tree only to
    a reader it knows of, hence QT_LINUX_ACCESSIBILITY_ALWAYS_ON. libatspi
    holds on to the first bus it reaches, so every session of this process
    shares the one bus (instance()); it ends with the process."""

    _instance = None

    @classmethod
    def instance(cls):
        if cls._instance is None:
            cls._instance = cls()
        return cls._instance

    def __init__(self):
        # No DISPLAY for the bus: the accessibility bus is found through the
        # session bus then, not through a property of one X server's root.
        # A runtime folder of its own, where the accessibility bus puts its
        # socket under a fixed name that tests running at once would share.
        self.runtime = tempfile.mkdtemp(prefix="esp-a11y-")
        atexit.register(shutil.rmtree, self.runtime, ignore_errors=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_end_with_parent)
        os.close(write_end)
        try:
            address = _read_line(read_end, 30, "dbus-daemon did not report its address")
        finally:
            os.close(read_end)
        self.address = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        from gi.repository import GLib
        self.errors = (GLib.Error,)
        atspi().init()
        # Starts the accessibility bus and its registry.
        self.desktop = atspi().get_desktop(0)
        self.desktop.get_child_count()

    def program_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def application(self, pid):
        for i in range(self.desktop.get_child_count()):
            app = self.desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def window_controls(self, pid, window):
        """The controls of `window` (an xsession.WindowInfo of the program
        `pid`) by role and name, each with its rectangle in the client area;
        or None and what the tree shows instead, while it does not show the
        window."""
        app = self.application(pid)
        if app is None:
            return None, "the program is not on the accessibility bus"
        wanted = (window.x, window.y, window.width, window.height)
        shown = []
        for i in range(app.get_child_count()):
            node = app.get_child_at_index(i)
            if node is None:
                continue
            if extents(node) == wanted:
                controls = {}
                _collect(node, window, controls)
                return controls, None
            shown.append(f"{node.get_name()!r} at {extents(node)}")
        return None, "its windows are " + (", ".join(shown) or "none")


def _collect(node, window, controls):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        name = child.get_name()
        role = child.get_role_name()
        if name:
            control = xsession.Control(role, name)
            if control in controls:
                raise AssertionError(f"two controls are {control} in {window}: a screen "
                                     "reader could not tell them apart")
            x, y, width, height = extents(child)
            controls[control] = (x - window.x, y - window.y, width, height)
        # What is inside a box or a button (viewport, scroll bars) is not a
        # control of its own.
        if role not in (xsession.BOX, xsession.BUTTON, xsession.LABEL):
            _collect(child, window, controls)


def _end_with_parent():
    """Makes the child get SIGTERM when this process ends, however it ends:
    the bus takes the accessibility bus and its registry with it."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGTERM, 0, 0, 0)


def _read_line(fd, timeout, failure):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError(failure)
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(failure)
            data += chunk
    return data.decode().strip()


def application(pid, timeout=30):
    """The program's accessible application, once it shows a window."""
    def found():
        app = Bus.instance().application(pid)
        return app if app is not None and app.get_child_count() > 0 else None
    return xsession.wait_until(found, timeout, "the program on the accessibility bus",
                               interval=0.05)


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
    return xsession.wait_until(lambda: find(root, role, name), timeout, f"{role} {name!r}",
                               interval=0.05)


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
