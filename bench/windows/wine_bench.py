#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
"""The Windows program under wine, installed by its setup program into a
fresh prefix on Xvfb, against a reference and against the Linux program:

- start-up to the first visible window (mapped on the X server) of the
  installed program, against the least Windows Qt window with one Japanese
  label built the same way (bench_minimal_window.exe, run from the
  installed folder so that it loads the same DLLs); medians, and their
  ratio;
- the interval between the flashing ticks (bench_trials_tick_interval.exe,
  run from the installed folder), its deviation from 15 ms;
- CPU while the trial window flashes, as a share of one core: the
  program's own process, wine's server and the X server, under wine and
  for the Linux build; and the reference's label flashing at the same pace
  under wine, which tells the cost of one repaint through wine from the
  program's own drawing.

Only wine is measured: nothing here says how a real Windows behaves.
Prints "figure:" lines for scripts/bench.sh."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "windows"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

import winesession as ws  # noqa: E402
import xsession as xs  # noqa: E402

INSTALLED = "C:\\Program Files\\esp-experiment"
RUNS = 7
SAMPLE_SECONDS = 5.0
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def figure(name, value, unit, target="-", decimals=1):
    print(f"figure: {name} = {value:.{decimals}f} {unit} (target: {target})", flush=True)


def cpu_seconds(pid):
    """User and system time of a process and all its threads so far."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


def shares(pids, seconds):
    """Each process's CPU over `seconds` of wall time, in % of one core."""
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    start = time.monotonic()
    time.sleep(seconds)
    wall = time.monotonic() - start
    return {name: 100 * (cpu_seconds(pid) - before[name]) / wall for name, pid in pids.items()}


class Bench:
    def __init__(self, installer, reference, artifacts):
        self.session = ws.WineSession(artifacts, "wine-bench")
        self.wine = self.session.wine
        self.wine.run(ws.Wine.windows_path(installer), "/S")
        folder = self.wine.unix_path(INSTALLED)
        shutil.copy(reference, folder)
        self.reference = f"{INSTALLED}\\{os.path.basename(reference)}"
        self.program = f"{INSTALLED}\\esp-experiment.exe"
        self.documents = self.wine.unix_path(self.wine.expand("%USERPROFILE%\\Documents"))
        # One server for every run, so that no run pays for starting it.
        self.server = subprocess.Popen([ws.WINESERVER, "-f", "-p"], env=self.wine.env)
        self.xvfb_pid = self.session.xvfb.process.pid

    def close(self):
        self.wine.stop()
        self.server.wait(30)
        self.session.close()

    def start(self, executable, *args):
        return subprocess.Popen([ws.WINE, executable, *args], env=self.wine.env,
                                cwd=self.documents, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def first_window(self, process, timeout=120):
        def shown():
            if process.poll() is not None:
                raise AssertionError(f"{process.args} ended with {process.returncode}")
            return [w for w in self.session.x.windows()
                    if w.pid == process.pid and not w.override_redirect]
        return xs.wait_until(shown, timeout, f"a window of {process.args[1]}")[0]

    def end(self, process):
        process.kill()
        process.wait()

    def startup(self, executable):
        began = time.monotonic()
        process = self.start(executable)
        self.first_window(process)
        elapsed = time.monotonic() - began
        self.end(process)
        return elapsed

    def startups(self):
        for executable in (self.program, self.reference):
            self.startup(executable)  # warm-up: the DLLs into the page cache
        times = {self.program: [], self.reference: []}
        for _ in range(RUNS):
            for executable in times:
                times[executable].append(self.startup(executable))
        program = statistics.median(times[self.program]) * 1000
        reference = statistics.median(times[self.reference]) * 1000
        figure("windows_startup_program.wine", program, "ms")
        figure("windows_startup_minimal_window.wine", reference, "ms")
        figure("windows_startup_ratio.wine", program / reference, "x", decimals=2)

    def flash(self, style=None):
        """Idle and flashing CPU of the program; with `style`, in that Qt
        style instead of the native one."""
        env = dict(self.wine.env)
        if style:
            env["WINEQT_STYLE_OVERRIDE"] = style
        process = subprocess.Popen([ws.WINE, self.program], env=env, cwd=self.documents,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = self.first_window(process)
        self.session.program = _Pid(process)
        self.session.settle(window)
        idle = shares({"program": process.pid}, SAMPLE_SECONDS)["program"]
        self.session.click(window, xs.Trial.START)
        xs.wait_ticks(self.session, window, 2)
        busy = shares({"program": process.pid, "wineserver": self.server.pid,
                       "xvfb": self.xvfb_pid}, SAMPLE_SECONDS)
        self.session.program = None
        self.end(process)
        return idle, busy

    def flashing(self):
        idle, busy = self.flash()
        figure("windows_cpu_idle.wine", idle, "%core")
        figure("windows_cpu_flashing.wine", busy["program"], "%core")
        self.flashing_share = busy["program"]
        figure("windows_cpu_flashing_wineserver.wine", busy["wineserver"], "%core")
        figure("windows_cpu_flashing_xserver.wine", busy["xvfb"], "%core")
        # The native style draws each box's frame through the system's
        # theme on every repaint; Fusion draws it itself.
        _, fusion = self.flash("fusion")
        figure("windows_cpu_flashing_fusion_style.wine", fusion["program"], "%core")

        process = self.start(self.reference, "--flash")
        self.first_window(process)
        time.sleep(1)
        label = shares({"program": process.pid, "wineserver": self.server.pid,
                        "xvfb": self.xvfb_pid}, SAMPLE_SECONDS)
        self.end(process)
        figure("windows_cpu_label_flashing.wine", label["program"], "%core")
        figure("windows_cpu_label_flashing_wineserver.wine", label["wineserver"], "%core")


    def ticks(self, tick_bench):
        """The tick benchmark's own figures, under wine."""
        folder = self.wine.unix_path(INSTALLED)
        shutil.copy(tick_bench, folder)
        executable = f"{INSTALLED}\\{os.path.basename(tick_bench)}"
        result = subprocess.run([ws.WINE, executable], env=self.wine.env, cwd=self.documents,
                                capture_output=True, timeout=600)
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            if line.startswith("figure: "):
                # Under wine, whatever the platform says of itself.
                print(line.replace(".windows =", ".wine =", 1), flush=True)


class _Pid:
    """What xsession's settle needs of a program: its windows' owner."""

    def __init__(self, process):
        self.process = process
        self.pid = process.pid

    def alive(self):
        return self.process.poll() is None

    def owns(self, pid):
        return pid == self.pid


def linux_flashing(program, artifacts):
    """The same figures for the Linux build on its own Xvfb."""
    with xs.Session(program, artifacts, "linux-bench") as session:
        started = session.start_program()
        window = session.wait_window("trial")
        session.settle(window)
        session.click(window, xs.Trial.START)
        xs.wait_ticks(session, window, 2)
        busy = shares({"program": started.pid, "xvfb": session.xvfb.process.pid},
                      SAMPLE_SECONDS)
    figure("windows_cpu_flashing.linux", busy["program"], "%core")
    figure("windows_cpu_flashing_xserver.linux", busy["xvfb"], "%core")
    return busy["program"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--reference", required=True, help="bench_minimal_window.exe")
    parser.add_argument("--linux-program", help="the Linux build's esp-experiment")
    parser.add_argument("--tick-bench", help="bench_trials_tick_interval.exe")
    parser.add_argument("--artifacts", default=None)
    args = parser.parse_args()
    artifacts = args.artifacts or ws.new_temp_folder("wine-bench-artifacts")
    bench = Bench(os.path.abspath(args.installer), os.path.abspath(args.reference), artifacts)
    try:
        bench.startups()
        bench.flashing()
        if args.tick_bench:
            bench.ticks(os.path.abspath(args.tick_bench))
    finally:
        bench.close()
    if args.linux_program:
        linux = linux_flashing(os.path.abspath(args.linux_program), artifacts)
        if linux > 0:
            figure("windows_cpu_flashing_ratio.wine_to_linux", bench.flashing_share / linux, "x",
                   "at most 2", decimals=2)


if __name__ == "__main__":
    main()
