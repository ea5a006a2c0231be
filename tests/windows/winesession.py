# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The Windows program as a user gets it, under wine: a fresh wine prefix,
the setup program run silently, the program started from its Start-menu
entry and worked on Xvfb with tests/e2e/xsession.py. Only wine is shown to
work here, not a real Windows.

What differs from the Linux runs:
- wine reads the X keymap once, when it starts, to give each key a virtual
  key (a key without one is dropped), from a pool that only lasts for a few;
  and gives a virtual key only to the few keys it finds free then. So a
  handful of keycodes is bound before the program starts, and each is
  bound again to the characters to type as they come (wine looks a key's
  character up when it is typed);
- there is no window manager, and wine sends keys to the window under the
  pointer, so the pointer is put over a window before typing into it;
- a window's _NET_WM_PID is that of the wine process that shows it, which
  is not the one started here when the program is started by its shortcut;
- wine answers a ping with other event masks than Qt.
"""

import ctypes
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import xsession as xs  # noqa: E402

# Where the setup program puts the program and its Start-menu entry.
INSTALLED = "C:\\Program Files\\esp-experiment"
PRODUCT = "超能力実験"
MENU = f"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\{PRODUCT}"

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


def require_wine():
    if not os.access(WINE, os.X_OK):
        print("skipped: wine64 is missing (scripts/setup.sh installs it)")
        sys.exit(xs.SKIPPED)


class Wine:
    """A fresh wine prefix with a home of its own (wine links the user's
    Documents and the like into $HOME), in the Japanese locale that gives
    code page 932."""

    def __init__(self, root, display=None):
        self.prefix = os.path.join(root, "prefix")
        self.home = os.path.join(root, "home")
        os.makedirs(self.home)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("QT_", "LC_", "LANG", "WINE"))}
        self.env.update({
            "WINEPREFIX": self.prefix, "HOME": self.home, "WINEDEBUG": "-all",
            # No Mono or Gecko installers, no entries in the real desktop menus.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "LC_ALL": "ja_JP.UTF-8", "LANG": "ja_JP.UTF-8", "TZ": "UTC",
        })
        if display:
            self.env["DISPLAY"] = display
        else:
            self.env.pop("DISPLAY", None)
        self.run("wineboot", "-i")
        # Windows' Japanese user-interface font, the default of every control
        # the program gives no font of its own, is not in wine; without it
        # that text comes out in a mix of fallbacks (○ as ●). IPAPGothic
        # stands in, as it does for ＭＳ Ｐゴシック on Linux.
        self.run("reg", "add", "HKCU\\Software\\Wine\\Fonts\\Replacements", "/v",
                 "MS UI Gothic", "/d", "IPAPGothic", "/f")

    def run(self, *args, check=True, timeout=300, cwd=None):
        """Runs a Windows program to its end, and waits until every process
        it started has ended too (an uninstaller goes on in a copy)."""
        result = subprocess.run([WINE, *args], env=self.env, capture_output=True,
                                timeout=timeout, cwd=cwd or self.home)
        self.wait()
        if check and result.returncode != 0:
            raise AssertionError(f"wine {' '.join(args)} ended with {result.returncode}: "
                                 f"{result.stderr.decode(errors='replace')[-2000:]}")
        return result

    def wait(self, timeout=300):
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=timeout, check=False)

    def stop(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=60, check=False,
                       capture_output=True)

    def unix_path(self, windows_path):
        """A C: path inside the prefix (links resolved) or a Z: path."""
        drive, rest = windows_path[:2].upper(), windows_path[2:].replace("\\", "/").lstrip("/")
        base = {"C:": os.path.join(self.prefix, "drive_c"), "Z:": "/"}[drive]
        return os.path.realpath(os.path.join(base, rest))

    @staticmethod
    def windows_path(unix_path):
        return "Z:" + os.path.abspath(unix_path).replace("/", "\\")

    def expand(self, text):
        """%VARIABLES% in `text` as wine's cmd expands them."""
        if "%" not in text:
            return text
        result = self.run("cmd", "/c", "echo", text)
        return result.stdout.decode("cp932").strip()

    def registry_text(self, key):
        """The key exported as text, or None where it does not exist."""
        out = os.path.join(self.home, "..", "export.reg")
        result = self.run("reg", "export", key, "Z:" + os.path.abspath(out).replace("/", "\\"),
                          check=False)
        if result.returncode != 0 or not os.path.exists(out):
            return None
        with open(out, "rb") as f:
            data = f.read()
        os.remove(out)
        return data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8",
                           "replace")


def files_under(*roots):
    """Every file and folder below the roots, links not followed, as paths
    relative to their root."""
    found = set()
    for root in roots:
        for folder, dirs, files in os.walk(root):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(folder, name), os.path.dirname(root)))
    return found


def read_shortcut(path):
    """Target, working folder and arguments of a Windows shortcut (.lnk,
    [MS-SHLLINK]): the target from its LinkInfo, the rest from its strings."""
    with open(path, "rb") as f:
        data = f.read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise AssertionError(f"{path} is not a shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    link = {}
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x02:  # HasLinkInfo
        size, header, info_flags, _, local, _, suffix = struct.unpack_from("<7I", data, at)
        info = data[at:at + size]
        if header >= 0x24:
            local_unicode, suffix_unicode = struct.unpack_from("<2I", info, 28)
            link["target"] = (info[local_unicode:].decode("utf-16-le").split("\0")[0]
                              + info[suffix_unicode:].decode("utf-16-le").split("\0")[0])
        elif info_flags & 1:
            link["target"] = (info[local:info.index(b"\0", local)]
                              + info[suffix:info.index(b"\0", suffix)]).decode("cp932")
        at += size
    for bit, name in ((0x04, "name"), (0x08, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            if flags & 0x80:  # IsUnicode
                text = data[at:at + 2 * count].decode("utf-16-le")
                at += 2 * count
            else:
                text = data[at:at + count].decode("cp932")
                at += count
            link[name] = text.rstrip("\0")
    return link


class StartedProgram(xs.Program):
    """A program started as a shortcut starts it, through `wine start /wait`
    in the shortcut's working folder; start ends with the program's exit
    code. The windows belong to the wine process that runs the program's
    executable."""

    def __init__(self, wine, executable, folder, log_path, args=()):
        self.wine = wine
        self.executable_name = executable.rsplit("\\", 1)[-1].lower()
        self.log_path = log_path
        self._log = open(log_path, "ab")
        self.process = subprocess.Popen([WINE, "start", "/wait", "/d", folder, executable, *args],
                                        env=wine.env, cwd=wine.home, stdout=self._log,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.pid = None

    def owns(self, pid):
        if pid is None:
            return False
        if self.pid is not None:
            return pid == self.pid
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().decode("utf-8", "replace").lower()
        except OSError:
            return False
        if self.executable_name in command:
            self.pid = pid
            return True
        return False

    def kill(self):
        super().kill()
        self.wine.stop()

    def sanitizer_report(self):
        return None


class Keys:
    """Keycodes for the characters beyond ASCII, bound before wine starts
    and bound again to what is typed next."""

    SLOTS = 4

    def __init__(self, x):
        self._lib, self._dpy = x._lib, x._dpy
        lib = self._lib
        lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        lib.XDisplayKeycodes(self._dpy, ctypes.byref(low), ctypes.byref(high))
        count = high.value - low.value + 1
        syms = lib.XGetKeyboardMapping(self._dpy, low.value, count, ctypes.byref(per))
        free = [low.value + i for i in range(count)
                if not any(syms[i * per.value + j] for j in range(per.value))]
        lib.XFree(syms)
        self.codes = free[:self.SLOTS]
        self.bound = []
        self.bind([chr(0x3041 + i) for i in range(self.SLOTS)])

    def bind(self, characters):
        for code, char in zip(self.codes, characters):
            keysym = 0x1000000 | ord(char)
            row = (ctypes.c_ulong * 2)(keysym, keysym)
            self._lib.XChangeKeyboardMapping(self._dpy, code, 2, row, 1)
        self._lib.XSync(self._dpy, 0)
        self.bound = list(characters)


class WineSession(xs.Session):
    """xsession's Session with a fresh wine prefix on its display. After
    `install`, start_program starts the installed program from its
    Start-menu entry, and workdir is the folder that entry starts it in."""

    def __init__(self, artifacts, name):
        xs.require_tools(accessible=False)
        require_wine()
        # wine passes nothing of a Windows program's accessibility on to
        # AT-SPI: the controls are where the layout tables put them.
        super().__init__(sys.executable, artifacts, name, accessible=False)
        # wine answers a ping to the root window with the substructure
        # masks, where Qt uses the structure mask.
        self.x._lib.XSelectInput(self.x._dpy, self.x.root,
                                 xs.STRUCTURE_NOTIFY_MASK | SUBSTRUCTURE_NOTIFY_MASK)
        self.wine = Wine(os.path.join(self.tmp, "wine"), self.display)
        self.keys = Keys(self.x)

    def close(self):
        if self.program is not None:
            self.program.kill()
            self.program = None
        self.wine.stop()
        super().close()

    def install(self, installer):
        """Runs the setup program silently; returns the Start-menu entry of
        the program, as read_shortcut reads it, or None where there is none."""
        self.wine.run(Wine.windows_path(installer), "/S")
        path = os.path.join(self.wine.unix_path(MENU), f"{PRODUCT}.lnk")
        if not os.path.exists(path):
            return None
        self.shortcut = read_shortcut(path)
        self.workdir = self.wine.unix_path(self.wine.expand(self.shortcut.get("working folder", "")))
        return self.shortcut

    def start_program(self, stack_bytes=None, extra_env=None, args=()):
        return self.start_shortcut(self.shortcut, args)

    def start_shortcut(self, link, args=()):
        """Starts what a shortcut read by read_shortcut starts, where it
        starts it and with its arguments, with `args` after them as a
        user's command line would."""
        self.runs += 1
        folder = self.wine.expand(link.get("working folder", ""))
        args = (*link.get("arguments", "").split(), *args)
        self.program = StartedProgram(self.wine, link["target"], folder, self.log_path, args)
        return self.program

    def app_windows(self):
        return [w for w in self.x.windows() if self.program.owns(w.pid)]

    def type_text(self, text, delay=25):
        """Types `text`, binding the keys again before each run of
        characters beyond ASCII that they do not hold yet; each binding
        waits until the program has taken the keys typed before it."""
        pending = ""
        for at, char in enumerate(text):
            if ord(char) > 0x7E and char not in self.keys.bound:
                if pending:
                    super().type_text(pending, delay)
                    pending = ""
                self.settle()
                coming = []
                for later in text[at:]:
                    if ord(later) > 0x7E and later not in coming:
                        coming.append(later)
                self.keys.bind(coming[:Keys.SLOTS])
                self.settle()
            pending += char
        if pending:
            super().type_text(pending, delay)

    def type_into(self, window, text):
        """Types into the focused control of `window` with the pointer over
        it, which is where wine sends the keys."""
        self.xdotool("mousemove", window.x + window.width // 2, window.y + window.height // 2)
        self.type_text(text)
        self.settle(window)


def new_temp_folder(name):
    return tempfile.mkdtemp(prefix=f"esp-{name}-")


def remove_tree(path):
    shutil.rmtree(path, ignore_errors=True)
