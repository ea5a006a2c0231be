# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

"""Runs the program under its own Xvfb server and works its windows as a
person would: xdotool moves the pointer, clicks and types on controls found
by the role and name a screen reader knows them by, read from the program's
accessibility tree over AT-SPI on a private D-Bus session bus. A small Xlib
connection (ctypes, no extra packages) does what xdotool cannot do without a
window manager:

- ask a window to close the way a window manager's close button does
  (WM_DELETE_WINDOW), so that the program sees a real close event;
- ping a window (_NET_WM_PING): the program answers from its event thread,
  so an answer proves the program is not stuck, where a query answered by
  the X server alone would not;
- read back pixels of a control, to see when the program has repainted it.

Without a window manager a top-level window sits exactly where the program
put it, and its client area starts at that position. The layout tables
below are what the windows are built from; the tests use them only to check
that the controls the accessibility tree reports are where they belong.
"""

import argparse
import collections
import ctypes
import ctypes.util
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import accessibility

TWIPS_PER_INCH = 1440
DPI = 96


# The program's controls as AT-SPI names their roles: Qt reports a button as
# a push button, a text box's editor as text (inside a frame of its own, a
# filler of the same name), a label as a label and a plain widget, such as
# the walk picture, as a filler.
BUTTON = "push button"
BOX = "text"
LABEL = "label"
PANEL = "filler"


class Control(collections.namedtuple("Control", "role name")):
    """A control as a screen reader finds it: its role and its name."""

    def __str__(self):
        return f"{self.role} {self.name!r}"


class Trial:
    """The trial window "試行数"."""
    RUNNING_RECORD = Control(BOX, "試行の記録")
    COMMENT = Control(BOX, "コメント")
    CHANCE_PROBABILITY = Control(BOX, "偶然で出る率")
    ESP_DEGREE = Control(BOX, "超能力度")
    SYMBOL = Control(BOX, "○×の表示")
    CIRCLE_HITS = Control(BOX, "○当たり数")
    CROSS_HITS = Control(BOX, "×当たり数")
    TOTAL_HITS = Control(BOX, "合計当たり数")
    TRIAL_COUNT = Control(BOX, "試行数")
    FLASH_COUNT = Control(BOX, "i")
    RECORD_FILE = Control(BOX, "記録するファイル")
    START = Control(BUTTON, "Start")
    CROSS = Control(BUTTON, "×")
    CIRCLE = Control(BUTTON, "○")
    SAVE = Control(BUTTON, "記録する")
    CHANCE = Control(BUTTON, "偶然で出る率")


class Experimenter:
    """The experimenter window, which has no title."""
    NAME = Control(BOX, "お名前")
    BIRTH_DATE = Control(BOX, "生年月日 (入れなくても良い)")
    DATE = Control(BOX, "実験日")
    TIME = Control(BOX, "時")
    NEXT = Control(BUTTON, "次")


class Viewer:
    """The viewer "印刷"."""
    FILE_TEXT = Control(BOX, "記録ファイルの内容")
    FILE_PATH = Control(BOX, "ファイル名")
    WALK = Control(PANEL, "当たり外れの推移")
    OTHER_FILE = Control(BUTTON, "別のファイル")
    PRINT = Control(BUTTON, "印刷")


# A window's layout in twips: its outer rectangle and each control's
# rectangle in the client area, (left, top, width, height). A text box's
# rectangle is that of its frame.
Layout = collections.namedtuple("Layout", "window controls")

TRIAL_WINDOW = Layout((1230, 1755, 6975, 5580), {
    Trial.RUNNING_RECORD: (240, 0, 6615, 1215),
    Control(LABEL, "コメント"): (360, 1200, 975, 255),
    Trial.COMMENT: (1440, 1200, 5415, 270),
    Control(LABEL, "偶然で出る率"): (120, 1560, 1815, 375),
    Trial.CHANCE_PROBABILITY: (1560, 1560, 1110, 420),
    Control(LABEL, "超能力度"): (2760, 1560, 1095, 375),
    Trial.ESP_DEGREE: (3960, 1560, 1215, 420),
    Trial.SYMBOL: (5280, 1560, 1575, 1590),
    Control(LABEL, "○当たり数"): (1080, 2160, 1455, 375),
    Trial.CIRCLE_HITS: (2520, 2040, 1215, 420),
    Control(LABEL, "×当たり数"): (1080, 2640, 1335, 495),
    Trial.CROSS_HITS: (2520, 2520, 1215, 420),
    Control(LABEL, "合計当たり数"): (720, 3120, 1575, 375),
    Trial.TOTAL_HITS: (2520, 3000, 1230, 420),
    Control(LABEL, "試行数"): (1320, 3600, 975, 375),
    Trial.TRIAL_COUNT: (2520, 3480, 1230, 420),
    Control(LABEL, "i"): (2160, 3960, 135, 495),
    Trial.FLASH_COUNT: (2520, 3960, 1230, 420),
    Control(LABEL, "記録するファイル"): (3960, 3240, 1095, 495),
    Trial.RECORD_FILE: (3840, 3840, 1215, 495),
    Trial.START: (5520, 3240, 1110, 465),
    Trial.CROSS: (5160, 3720, 855, 495),
    Trial.CIRCLE: (6000, 3720, 855, 495),
    Trial.SAVE: (3000, 4440, 1215, 615),
    Trial.CHANCE: (5280, 4440, 1575, 495),
})
EXPERIMENTER_WINDOW = Layout((2355, 2355, 6780, 5940), {
    Control(LABEL, "実験記録を取る場合以下の項目をいれて下さい。"): (240, 120, 6495, 495),
    Control(LABEL, "お名前"): (840, 840, 1335, 495),
    Experimenter.NAME: (2280, 720, 2655, 495),
    Control(LABEL, "\u3000\u3000生年月日      \u3000(入れなくても良い)"): (360, 1560, 1935, 495),
    Experimenter.BIRTH_DATE: (2280, 1440, 2655, 420),
    Control(LABEL, "実験日"): (840, 2160, 1335, 375),
    Experimenter.DATE: (2280, 2040, 1575, 450),
    Control(LABEL, "時"): (3960, 2160, 375, 375),
    Experimenter.TIME: (4320, 2040, 1215, 450),
    Experimenter.NEXT: (2280, 3240, 2415, 855),
})
VIEWER_WINDOW = Layout((225, 1950, 8190, 5925), {
    Viewer.FILE_TEXT: (120, 240, 7695, 1695),
    Viewer.FILE_PATH: (120, 2160, 1815, 540),
    Viewer.WALK: (2040, 2040, 5775, 3855),
    Viewer.OTHER_FILE: (240, 4320, 1695, 615),
    Viewer.PRINT: (360, 5160, 1455, 615),
})
TRIAL_WINDOW_TITLE = "試行数"
VIEWER_TITLE = "印刷"
# Qt's print dialog, opened by the viewer's "印刷", is titled as the viewer.
PRINT_DIALOG_TITLE = "印刷"
# The window of esp-class, the class's results.
CLASS_WINDOW_TITLE = "超能力実験の集計"
# The question before the last window's close drops unsaved trials.
QUESTION_TITLE = "終了の確認"
# The question before a save writes over a file this run did not write.
FOREIGN_FILE_TITLE = "記録ファイルの確認"
# The offer, at start, of trials a run that ended from outside left unsaved.
OFFER_TITLE = "記録していない試行"

# The window frame at 96 DPI that the layouts' outer sizes include.
FRAME_BORDER = 4
FRAME_CAPTION = 23


def px(twips):
    # Rounds halves away from zero, as the program does.
    value = twips * DPI / TWIPS_PER_INCH
    return int(value + 0.5) if value >= 0 else -int(-value + 0.5)


def rect_px(rect):
    return tuple(px(v) for v in rect)


def layout_of(window):
    """The layout of one of the program's windows (a WindowInfo), known by
    its title as Session.forms() knows it."""
    if window.name == TRIAL_WINDOW_TITLE:
        return TRIAL_WINDOW
    if window.name == VIEWER_TITLE:
        return VIEWER_WINDOW
    return EXPERIMENTER_WINDOW


def layout_controls(window):
    """The controls of `window` where its layout puts them, in pixels of its
    client area, as Session.controls() gives them."""
    return {control: rect_px(rect) for control, rect in layout_of(window).controls.items()}


def expected_client_size(layout):
    """Client size of a window: its outer size less the frame, grown to hold
    every control plus two borders where one would be cut off."""
    _, _, width, height = rect_px(layout.window)
    client_w = width - 2 * FRAME_BORDER
    client_h = height - FRAME_CAPTION - 2 * FRAME_BORDER
    for rect in layout.controls.values():
        left, top, w, h = rect_px(rect)
        if left + w > client_w:
            client_w = left + w + 2 * FRAME_BORDER
        if top + h > client_h:
            client_h = top + h + 2 * FRAME_BORDER
    return client_w, client_h


class Timeout(AssertionError):
    pass


class WindowGone(AssertionError):
    """The window closed before its controls could be read."""


def wait_until(predicate, timeout, what, interval=0.01):
    """Polls `predicate` until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# --- Xlib through ctypes -------------------------------------------------

_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", _Window),
        ("message_type", _Atom),
        ("format", ctypes.c_int),
        ("l", ctypes.c_long * 5),
    ]


class _XAnyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", _Window),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("any", _XAnyEvent),
        ("client", _XClientMessageEvent),
        ("pad", ctypes.c_long * 24),
    ]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", _Window),
        ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
IS_VIEWABLE = 2
Z_PIXMAP = 2


class Image:
    """Pixels of a rectangle, as (r, g, b) tuples by row."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def key(self):
        return hash(tuple(tuple(r) for r in self.rows))


class WindowInfo:
    def __init__(self, wid, name, x, y, width, height, override_redirect, transient_for, pid):
        self.id = wid
        self.name = name
        self.x, self.y, self.width, self.height = x, y, width, height
        self.override_redirect = override_redirect
        self.transient_for = transient_for
        self.pid = pid

    def __repr__(self):
        return (f"<window 0x{self.id:x} {self.name!r} {self.width}x{self.height}+{self.x}+{self.y}"
                f"{' popup' if self.override_redirect else ''}"
                f"{' transient' if self.transient_for else ''}>")


class XConnection:
    def __init__(self, display):
        self._lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib = self._lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = _Window
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = _Atom
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XPending.argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        lib.XSelectInput.argtypes = [ctypes.c_void_p, _Window, ctypes.c_long]
        lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window),
                                   ctypes.POINTER(_Window), ctypes.POINTER(ctypes.POINTER(_Window)),
                                   ctypes.POINTER(ctypes.c_uint)]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window,
                                             ctypes.POINTER(_XWindowAttributes)]
        lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, _Window, _Window, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(_Window)]
        lib.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, _Window, _Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, _Atom,
            ctypes.POINTER(_Atom), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        lib.XRaiseWindow.argtypes = [ctypes.c_void_p, _Window]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

        # Windows come and go under our feet; the default handler would end
        # this process on the first BadWindow.
        self._errors = 0

        def on_error(_display, _event):
            self._errors += 1
            return 0

        self._error_handler = _ERROR_HANDLER(on_error)
        lib.XSetErrorHandler(self._error_handler)

        self._dpy = lib.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = lib.XDefaultRootWindow(self._dpy)
        self._atoms = {}
        self._ping_serial = 0
        # Qt sends its ping answers to the root window with this mask.
        lib.XSelectInput(self._dpy, self.root, STRUCTURE_NOTIFY_MASK)
        lib.XSync(self._dpy, 0)

    def add_keys(self, characters):
        """Binds each character to a keycode the keyboard leaves free, so
        that xdotool types it with a key of the keymap instead of changing
        the keymap for every key: a program reads a changed keymap some time
        after the change, and keys typed meanwhile come out wrong or not at
        all. Call before starting the program."""
        lib = self._lib
        lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        low = ctypes.c_int()
        high = ctypes.c_int()
        lib.XDisplayKeycodes(self._dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        per = ctypes.c_int()
        syms = lib.XGetKeyboardMapping(self._dpy, low.value, count, ctypes.byref(per))
        table = [[syms[i * per.value + j] for j in range(per.value)] for i in range(count)]
        lib.XFree(syms)
        free = [low.value + i for i, row in enumerate(table) if not any(row)]
        wanted = sorted({c for c in characters if ord(c) > 0x7E})
        if len(wanted) > len(free):
            raise RuntimeError(f"{len(wanted)} characters but {len(free)} free keycodes")
        for keycode, char in zip(free, wanted):
            keysym = 0x1000000 | ord(char)
            row = (ctypes.c_ulong * 2)(keysym, keysym)
            lib.XChangeKeyboardMapping(self._dpy, keycode, 2, row, 1)
        lib.XSync(self._dpy, 0)

    def close_connection(self):
        if self._dpy:
            self._lib.XCloseDisplay(self._dpy)
            self._dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._lib.XInternAtom(self._dpy, name.encode(), 0)
        return self._atoms[name]

    def _sync_errors(self):
        before = self._errors
        self._lib.XSync(self._dpy, 0)
        return self._errors == before

    def _property(self, wid, name, kind):
        actual = _Atom()
        fmt = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self._lib.XGetWindowProperty(
            self._dpy, wid, self.atom(name), 0, 1 << 16, 0, self.atom(kind), ctypes.byref(actual),
            ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data:
            return None
        try:
            if actual.value == 0:
                return None
            if fmt.value == 8:
                return bytes(data[: count.value])
            if fmt.value == 32:
                longs = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))
                return [longs[i] for i in range(count.value)]
            return None
        finally:
            self._lib.XFree(data)

    def windows(self):
        """Viewable top-level windows, bottom to top."""
        root_ret = _Window()
        parent_ret = _Window()
        children = ctypes.POINTER(_Window)()
        count = ctypes.c_uint()
        if not self._lib.XQueryTree(self._dpy, self.root, ctypes.byref(root_ret),
                                    ctypes.byref(parent_ret), ctypes.byref(children),
                                    ctypes.byref(count)):
            return []
        ids = [children[i] for i in range(count.value)]
        if children:
            self._lib.XFree(children)
        result = []
        for wid in ids:
            attrs = _XWindowAttributes()
            if not self._lib.XGetWindowAttributes(self._dpy, wid, ctypes.byref(attrs)):
                continue
            if attrs.map_state != IS_VIEWABLE:
                continue
            x = ctypes.c_int()
            y = ctypes.c_int()
            child = _Window()
            self._lib.XTranslateCoordinates(self._dpy, wid, self.root, 0, 0, ctypes.byref(x),
                                            ctypes.byref(y), ctypes.byref(child))
            name = self._property(wid, "_NET_WM_NAME", "UTF8_STRING")
            transient = self._property(wid, "WM_TRANSIENT_FOR", "WINDOW")
            pid = self._property(wid, "_NET_WM_PID", "CARDINAL")
            result.append(WindowInfo(
                wid, name.decode("utf-8", "replace") if name is not None else None,
                x.value, y.value, attrs.width, attrs.height, bool(attrs.override_redirect),
                transient[0] if transient else None, pid[0] if pid else None))
        self._sync_errors()
        return result

    def request_close(self, wid):
        """What a window manager's close button does."""
        event = _XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = wid
        event.client.message_type = self.atom("WM_PROTOCOLS")
        event.client.format = 32
        event.client.l[0] = self.atom("WM_DELETE_WINDOW")
        event.client.l[1] = 0
        self._lib.XSendEvent(self._dpy, wid, 0, 0, ctypes.byref(event))
        return self._sync_errors()

    def raise_window(self, wid):
        self._lib.XRaiseWindow(self._dpy, wid)
        return self._sync_errors()

    def ping(self, wid, timeout):
        """True when the client owning `wid` answers within `timeout`, False
        when it does not, None when the window no longer exists."""
        self._ping_serial += 1
        serial = self._ping_serial
        event = _XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = wid
        event.client.message_type = self.atom("WM_PROTOCOLS")
        event.client.format = 32
        event.client.l[0] = self.atom("_NET_WM_PING")
        event.client.l[1] = serial
        event.client.l[2] = wid
        self._lib.XSendEvent(self._dpy, wid, 0, 0, ctypes.byref(event))
        if not self._sync_errors():
            return None
        fd = self._lib.XConnectionNumber(self._dpy)
        deadline = time.monotonic() + timeout
        while True:
            while self._lib.XPending(self._dpy):
                got = _XEvent()
                self._lib.XNextEvent(self._dpy, ctypes.byref(got))
                if (got.type == CLIENT_MESSAGE
                        and got.client.message_type == self.atom("WM_PROTOCOLS")
                        and got.client.l[0] == self.atom("_NET_WM_PING")
                        and got.client.l[1] == serial):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([fd], [], [], min(left, 0.05))

    def grab(self, wid, rect):
        """Pixels of `rect` (x, y, w, h in window pixels), or None."""
        x, y, w, h = rect
        image = self._lib.XGetImage(self._dpy, wid, x, y, w, h, 0xFFFFFFFF, Z_PIXMAP)
        self._sync_errors()
        if not image:
            return None
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected pixel size {img.bits_per_pixel}")
            stride = img.bytes_per_line
            raw = ctypes.string_at(img.data, stride * img.height)
            rows = []
            for row in range(img.height):
                line = raw[row * stride: row * stride + 4 * img.width]
                # Little-endian 0x00RRGGBB.
                rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 4)])
            return Image(img.width, img.height, rows)
        finally:
            self._lib.XDestroyImage(image)


# --- Xvfb, the program and xdotool ------------------------------------------------

SANITIZER_REPORT = re.compile(
    r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer|"
    r"WARNING: ThreadSanitizer|AddressSanitizer:DEADLYSIGNAL")


class Xvfb:
    def __init__(self, width=1280, height=1024):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-dpi", str(DPI), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        try:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise RuntimeError("Xvfb did not start")
                ready, _, _ = select.select([read_end], [], [], left)
                if ready:
                    chunk = os.read(read_end, 16)
                    if not chunk:
                        raise RuntimeError("Xvfb did not report its display")
                    number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Program:
    """One run of the program, in `workdir`, its output kept in `log_path`."""

    def __init__(self, executable, display, workdir, log_path, stack_bytes=None, extra_env=None,
                 args=()):
        self.executable = executable
        self.log_path = log_path
        runtime = os.path.join(workdir, ".runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        # The recovery files of the session's runs stay with the session.
        state = os.path.join(os.path.dirname(workdir), "state")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "LC_", "LANG", "DBUS_", "AT_SPI_"))}
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
            "TZ": "UTC",
            "XDG_RUNTIME_DIR": runtime,
            "XDG_STATE_HOME": state,
        })
        env.update(extra_env or {})
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"),
                                                     f"suppressions={suppressions}",
                                                     "print_suppressions=0"]))
        self._log = open(log_path, "ab")
        def limit_stack():
            if stack_bytes is not None:
                _, hard = resource.getrlimit(resource.RLIMIT_STACK)
                resource.setrlimit(resource.RLIMIT_STACK, (stack_bytes, hard))

        self.process = subprocess.Popen([executable, *args], cwd=workdir, env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        preexec_fn=limit_stack)
        self.pid = self.process.pid

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._log.close()

    def log_text(self):
        self._log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def sanitizer_report(self):
        text = self.log_text()
        match = SANITIZER_REPORT.search(text)
        return text if match else None


def describe_exit(code):
    if code is None:
        return "still running"
    if code < 0:
        return f"killed by signal {signal.Signals(-code).name}"
    return f"exit status {code}"


SKIPPED = 77


def require_tools(accessible=True):
    """Ends the test as skipped where the X tools it drives, or with
    `accessible` what reads the accessibility tree, are missing."""
    missing = [tool for tool in ("Xvfb", "xdotool", "import", "iconv")
               if shutil.which(tool) is None]
    if accessible:
        missing += accessibility.missing()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/setup.sh installs them)")
        sys.exit(SKIPPED)


class Session:
    """Xvfb, an X connection and the program; everything is torn down by
    close() (or the with-statement).

    Without `accessible` the controls are taken from the layout tables
    instead of the accessibility tree: for a program that is on no
    accessibility bus, such as the Windows program under wine, which passes
    nothing of a Windows program's accessibility on to AT-SPI."""

    def __init__(self, executable, artifacts, name, accessible=True, screen=(1280, 1024)):
        require_tools(accessible)
        self.executable = os.path.abspath(executable)
        self.artifacts = artifacts
        os.makedirs(artifacts, exist_ok=True)
        self.name = name
        self.tmp = tempfile.mkdtemp(prefix=f"esp-{name}-")
        self.workdir = os.path.join(self.tmp, "work")
        os.makedirs(self.workdir)
        # XDG_STATE_HOME of the program's runs (Program), and the program's
        # recovery folder in it.
        self.state = os.path.join(self.tmp, "state")
        self.recovery_folder = os.path.join(self.state, "esp-experiment")
        self.log_path = os.path.join(artifacts, f"{name}-program.log")
        open(self.log_path, "wb").close()
        self.screen = screen
        self.xvfb = Xvfb(*screen)
        self.display = self.xvfb.display
        self.x = XConnection(self.display)
        os.environ["DISPLAY"] = self.display
        self.accessibility = accessibility.Bus.instance() if accessible else None
        self.program = None
        self.runs = 0
        # The controls of each window shown, by (program, window id).
        self._controls = {}

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.program is not None:
            self.program.kill()
        self.x.close_connection()
        self.xvfb.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def kill_display(self):
        """The X server goes away at once, as a crashed one would; our own
        connection goes first, or Xlib would end this script."""
        self.x.close_connection()
        self.xvfb.process.kill()
        self.xvfb.process.wait()

    def restart_display(self):
        """A new X server in place of one that has gone (or is to go)."""
        self.x.close_connection()
        self.xvfb.stop()
        self.xvfb = Xvfb(*self.screen)
        self.display = self.xvfb.display
        self.x = XConnection(self.display)

    def recovery_files(self):
        """The recovery files the program's runs have left, oldest first."""
        if not os.path.isdir(self.recovery_folder):
            return []
        return sorted(os.path.join(self.recovery_folder, name)
                      for name in os.listdir(self.recovery_folder) if name.endswith(".json"))

    def start_program(self, stack_bytes=None, extra_env=None, args=()):
        self.runs += 1
        env = dict(self.accessibility.program_env() if self.accessibility else {},
                   **(extra_env or {}))
        self.program = Program(self.executable, self.display, self.workdir, self.log_path,
                               stack_bytes, env, args)
        return self.program

    # Windows ---------------------------------------------------------------

    def app_windows(self):
        return [w for w in self.x.windows() if w.pid == self.program.pid or
                (w.pid is None and w.override_redirect)]

    # The roles of the program's own windows, longest-lived first.
    ROLES = ("trial", "experimenter", "viewer", "class")

    def forms(self):
        """The program's own windows by role (ROLES; "class" is the window of
        esp-class), plus a list of the dialogs (transient windows) and popups
        in front of them."""
        found = {"dialogs": [], "popups": []}
        for w in self.app_windows():
            if w.override_redirect:
                found["popups"].append(w)
            elif w.transient_for:
                found["dialogs"].append(w)
            elif w.name == TRIAL_WINDOW_TITLE:
                found["trial"] = w
            elif w.name == VIEWER_TITLE:
                found["viewer"] = w
            elif w.name == CLASS_WINDOW_TITLE or w.name.startswith(CLASS_WINDOW_TITLE + " — "):
                found["class"] = w
            else:
                found["experimenter"] = w
        return found

    def windows_by_role(self):
        return self.forms()

    def wait_window(self, role, timeout=30):
        """Waits for the window of `role`: "trial", "experimenter", "viewer" or "class"."""
        assert role in self.ROLES, role

        def present():
            self.check_alive()
            return self.forms().get(role)
        return wait_until(present, timeout, f"the {role} window to appear")

    def wait_form_gone(self, window, timeout=30):
        def gone():
            self.check_alive()
            return all(w.id != window.id for w in self.app_windows())
        wait_until(gone, timeout, f"{window} to close")

    def check_alive(self):
        if self.program is None or not self.program.alive():
            code = None if self.program is None else self.program.process.returncode
            raise AssertionError(f"the program ended unexpectedly ({describe_exit(code)})\n"
                                 + self.log_tail())

    def log_tail(self, lines=60):
        text = self.program.log_text() if self.program else ""
        return "\n".join(text.splitlines()[-lines:])

    def settle(self, window=None, timeout=20):
        """Waits until the program has handled the input sent so far, and
        fails if its event thread does not get there within `timeout`.

        A ping is answered as soon as its X event is read, which can be
        before input read in the same batch has been delivered; the second
        ping is read in a later pass, after that input. A window that goes
        away meanwhile takes its ping with it; another window of the
        program's is pinged then, the longest-lived first."""
        deadline = time.monotonic() + timeout
        answered = 0
        while answered < 2:
            if window is None or not self._viewable(window):
                self.check_alive()
                window = self._ping_target()
                if window is None:
                    return False
            result = self.x.ping(window.id, min(2.0, max(deadline - time.monotonic(), 0.1)))
            if result:
                answered += 1
            elif result is None or not self._viewable(window):
                window = None
            elif time.monotonic() >= deadline:
                self.check_alive()
                raise AssertionError(f"the program did not answer a ping to {window} within "
                                     f"{timeout} s")
        return True

    def _viewable(self, window):
        return any(w.id == window.id for w in self.app_windows())

    def _ping_target(self):
        found = self.windows_by_role()
        for role in self.ROLES:
            if role in found:
                return found[role]
        return found["dialogs"][0] if found["dialogs"] else None

    def xdotool(self, *args, check=True):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(["xdotool", *map(str, args)], env=env, capture_output=True,
                                timeout=60)
        if check and result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(map(str, args))} failed: "
                                 f"{result.stderr.decode(errors='replace')}")
        return result.returncode == 0

    # Controls ----------------------------------------------------------------

    def controls(self, window, timeout=30):
        """Every control of `window` by role and name (Control), with its
        rectangle in the window's client area, as the accessibility tree
        reports them."""
        if self.accessibility is None:
            return layout_controls(window)
        key = (self.program.pid, window.id)
        if key not in self._controls:
            last = ["nothing read yet"]

            def read():
                if not self._viewable(window):
                    try:
                        self.check_alive()
                    except AssertionError as ended:
                        raise WindowGone(str(ended)) from None
                    raise WindowGone(f"{window} closed")
                try:
                    controls, last[0] = self.accessibility.window_controls(self.program.pid,
                                                                           window)
                    return controls
                except self.accessibility.errors as error:
                    # A call that timed out, or a window that went meanwhile.
                    last[0] = f"AT-SPI failed: {error}"
                    return None
            try:
                self._controls[key] = wait_until(read, timeout,
                                                 f"the accessible controls of {window}",
                                                 interval=0.05)
            except Timeout as error:
                raise Timeout(f"{error}; last seen: {last[0]}") from None
        return self._controls[key]

    def rect(self, window, control):
        controls = self.controls(window)
        if control not in controls:
            raise AssertionError(f"no control is {control} in {window}; there are: "
                                 + ", ".join(str(c) for c in controls))
        return controls[control]

    def point(self, window, control, fx=0.5, fy=0.5):
        left, top, width, height = self.rect(window, control)
        return (window.x + left + int(width * fx), window.y + top + int(height * fy))

    # Input -------------------------------------------------------------------

    @staticmethod
    def click_args(x, y, button=1, repeat=1, delay=30):
        # The server handles the motion before the click, so no --sync,
        # which would wait for ever on a move to where the pointer already
        # is. xdotool waits the delay after the last click too; a single
        # click needs none.
        return ["mousemove", x, y, "click", "--repeat", repeat, "--delay",
                delay if repeat > 1 else 1, button]

    def click(self, window, control, button=1, fx=0.5, fy=0.5, repeat=1):
        x, y = self.point(window, control, fx, fy)
        self.xdotool(*self.click_args(x, y, button, repeat))

    def type_text(self, text, delay=25):
        # --delay keeps the temporary keymap of non-ASCII characters in place
        # until the program has read each key.
        self.xdotool("type", "--delay", delay, "--", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 20, *keys)

    def control_image(self, window, control):
        return self.x.grab(window.id, self.rect(window, control))

    def maximise(self, window):
        """What a window manager's maximise does, there being none: the
        window takes the whole screen. Returns the window as it is then."""
        width, height = self.screen
        # In front of the program's other windows, which a grab would show.
        self.xdotool("windowraise", hex(window.id))
        self.xdotool("windowmove", "--sync", hex(window.id), 0, 0)
        self.xdotool("windowsize", "--sync", hex(window.id), width, height)

        def grown():
            for w in self.app_windows():
                if w.id == window.id and (w.width, w.height) == (width, height):
                    return w
            return None
        grown_window = wait_until(grown, 30, f"{window} to fill the screen")

        # The controls follow once the window has kept its size a moment:
        # then they reach into the right of the screen, where before there
        # was only the window's background.
        background = self.x.grab(window.id, (width - 1, height - 1, 1, 1)).pixel(0, 0)
        right = (width * 3 // 4, 0, width // 4 - 1, height)

        def scaled():
            self.settle(grown_window)
            image = self.x.grab(window.id, right)
            return image is not None and any(
                image.pixel(x, y) != background
                for y in range(0, right[3], 7) for x in range(0, right[2], 7))
        wait_until(scaled, 30, f"the controls of {window} to grow with it")
        self.settle(grown_window)
        return grown_window

    def screenshot(self, window, name):
        path = os.path.join(self.artifacts, f"{name}.png")
        env = dict(os.environ, DISPLAY=self.display)
        target = "root" if window is None else hex(window.id)
        subprocess.run(["import", "-window", target, path], env=env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path


# Waiting on what a window shows -------------------------------------------

def check_layout(session, window, layout, what):
    """The window opened where its layout puts it and at its size, and the
    accessibility tree reports each control of the layout where the layout
    puts it: the controls the tests find by name are the laid-out ones."""
    x, y, _, _ = rect_px(layout.window)
    size = expected_client_size(layout)
    assert (window.x, window.y) == (x, y), f"{what} opened at {window.x},{window.y}, not {x},{y}"
    assert (window.width, window.height) == size, (
        f"{what} is {window.width}x{window.height}, not {size[0]}x{size[1]}")
    controls = session.controls(window)
    misplaced = []
    for control, rect in layout.controls.items():
        # A box is laid out by its frame; the editor inside may be smaller.
        found = controls.get(Control(PANEL, control.name) if control.role == BOX else control)
        if found != rect_px(rect):
            misplaced.append(f"{control} at {found}, not {rect_px(rect)}")
    assert not misplaced, f"{what}: " + "; ".join(misplaced)


def changed(session, window, control, before):
    image = session.control_image(window, control)
    return image is not None and image.key() != before


def wait_changed(session, window, control, before, timeout, what):
    def check():
        session.check_alive()
        return changed(session, window, control, before)
    return wait_until(check, timeout, what, interval=0.005)


def wait_ticks(session, window, count, timeout=15):
    """Waits until the counter box has been repainted with `count` new values."""
    seen = 0
    key = session.control_image(window, Trial.FLASH_COUNT).key()
    deadline = time.monotonic() + timeout
    while seen < count:
        session.check_alive()
        image = session.control_image(window, Trial.FLASH_COUNT)
        if image is not None and image.key() != key:
            key = image.key()
            seen += 1
        if time.monotonic() > deadline:
            raise AssertionError(f"the counter did not run: {seen} ticks seen in {timeout} s")
        time.sleep(0.003)


def log(message):
    print(message, flush=True)


def take_trial(session, trial_window):
    """Start, wait for a × (two ticks), answer ○; again where the answer fell
    between the end of a pause and the next ×."""
    for _ in range(4):
        # A window just shown may still be painting: that is no trial.
        session.settle(trial_window)
        before = session.control_image(trial_window, Trial.TRIAL_COUNT).key()
        session.click(trial_window, Trial.START)
        wait_ticks(session, trial_window, 2)
        session.click(trial_window, Trial.CIRCLE)
        try:
            wait_changed(session, trial_window, Trial.TRIAL_COUNT, before, 5,
                         "the trial count")
            session.settle(trial_window)
            return
        except Timeout:
            pass
    raise AssertionError("no trial was taken")


def fail_with_context(session, error):
    """Prints what is needed to understand a failure, with a screenshot."""
    log(f"FAILED: {error}")
    try:
        log(f"windows: {session.app_windows() if session.program else []}")
        log("screen: " + session.screenshot(None, f"{session.name}-failure-screen"))
    except Exception as extra:  # the display itself may be gone
        log(f"(no screenshot: {extra})")
    if session.program is not None and session.program.alive() and shutil.which("gdb"):
        # Where a program that stopped answering is stuck.
        result = subprocess.run(["gdb", "-p", str(session.program.pid), "-batch", "-ex",
                                 "thread apply all bt 40"], capture_output=True, timeout=120)
        path = os.path.join(session.artifacts, f"{session.name}-stacks.txt")
        with open(path, "wb") as f:
            f.write(result.stdout + result.stderr)
        log(f"stacks of the running program: {path}")
    if session.program is not None:
        log("--- program output (last lines) ---")
        log(session.log_tail())
    sys.exit(1)


def wait_question(session, timeout=30):
    """The end question, once it is up and answering."""
    def shown():
        session.check_alive()
        return [d for d in session.forms()["dialogs"] if d.name == QUESTION_TITLE]
    dialog = wait_until(shown, timeout, "the end question")[0]
    session.settle(dialog)
    return dialog


def wait_offer(session, timeout=30):
    """The offer of trials an earlier run left, once it is up and answering."""
    def shown():
        session.check_alive()
        return [d for d in session.forms()["dialogs"] if d.name == OFFER_TITLE]
    dialog = wait_until(shown, timeout, "the offer of unsaved trials")[0]
    session.settle(dialog)
    return dialog


def answer_offer(session, dialog, how):
    """"save" (Return, to the file in its name box), "discard" (捨てる, two
    back from the name box in the focus order, whether 記録する takes the
    focus or not) or "later" (Escape)."""
    session.x.raise_window(dialog.id)
    keys = {"save": ["Return"], "discard": ["shift+Tab", "shift+Tab", "space"],
            "later": ["Escape"]}[how]
    session.key(*keys)


def answer_question(session, dialog, end):
    """Ends the program (the button beside the focused default "戻る") or
    goes back (Escape)."""
    session.x.raise_window(dialog.id)
    if end:
        session.key("Tab", "space")
    else:
        session.key("Escape")


def wait_foreign_file_question(session, timeout=30):
    """The question before a save writes over a file this run did not
    write, once it is up and answering."""
    def shown():
        session.check_alive()
        return [d for d in session.forms()["dialogs"] if d.name == FOREIGN_FILE_TITLE]
    dialog = wait_until(shown, timeout, "the question about a file this run did not write")[0]
    session.settle(dialog)
    return dialog


def answer_foreign_file_question(session, dialog, go_on):
    """Writes (the button beside the focused default "戻る": "置き換える" or
    "書き足す") or goes back (Escape)."""
    session.x.raise_window(dialog.id)
    if go_on:
        session.key("Tab", "space")
    else:
        session.key("Escape")


def expect_clean_exit(session, program, windows, timeout, question=False):
    """Closes `windows` as a user would and expects the program to end by
    itself, with exit code 0 and no sanitizer report; with `question`, after
    the end question has asked and been told to end."""
    for window in windows:
        session.x.request_close(window.id)
    if question:
        answer_question(session, wait_question(session, timeout), end=True)
    code = program.wait_exit(timeout)
    assert code == 0, f"the program did not end cleanly: {describe_exit(code)}"
    report = program.sanitizer_report()
    assert report is None, "sanitizer report:\n" + report


def run_script(description, name, run, passed=lambda session: "passed"):
    """The main of a single-scenario script: parses --program and
    --artifacts, runs `run(session)` in a session called `name`, and on a
    failed assertion leaves what is needed to understand it."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", required=True)
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()
    session = Session(args.program, os.path.join(args.artifacts, name), name)
    try:
        run(session)
    except AssertionError as error:
        fail_with_context(session, error)
    finally:
        session.close()
    log(passed(session))
