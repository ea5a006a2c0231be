# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Reads a program's windows as a screen reader does, through the AT-SPI
accessibility bus: controls by their role and accessible name, a table's
cells, and where a control is on the screen, for xdotool to click.

The bus is the session's (xsession.AccessibilityBus, which also finds a
window's controls by role and name); these read what a window holds
beyond its controls. The bindings are Debian's python3-gi with
gir1.2-atspi-2.0."""

from xsession import wait_until

_atspi = None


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
