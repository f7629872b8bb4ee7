#!/usr/bin/env python3
"""Start-up cost of each program beside a bare window of the same controls.

On a virtual X server of its own, starts every program and its bare window in
turn, interleaved, several times; for each start takes the time from exec to
the window being mapped (watched as X MapNotify events on the root window,
matched to the process by _NET_WM_PID) and the peak resident memory (VmHWM)
just before asking the window to close. Prints the medians and their ratios
to the bare window.

    startup.py --program codecalc=PATH --program unitcalc=PATH --bare PATH [--runs 7]

The bare window is started as "PATH NAME" for each program NAME.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TARGET = 1.15
# Bounds only a hung program reaches, on a loaded 2-core machine too.
MAP_TIMEOUT_S = 120.0
EXIT_TIMEOUT_S = 120.0
# Time after the map for the first frame to be painted before memory is read.
SETTLE_S = 0.3

MapNotify = 19
ClientMessage = 33
SubstructureNotifyMask = 1 << 19
XA_CARDINAL = 6


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


class Display:
    def __init__(self, name):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(name.encode())
        if not self.d:
            raise RuntimeError(f"cannot open display {name}")
        self.fd = x.XConnectionNumber(self.d)
        x.XSelectInput(self.d, x.XDefaultRootWindow(self.d), SubstructureNotifyMask)
        x.XSync(self.d, False)
        self.pid_atom = x.XInternAtom(self.d, b"_NET_WM_PID", False)
        self.protocols = x.XInternAtom(self.d, b"WM_PROTOCOLS", False)
        self.delete_window = x.XInternAtom(self.d, b"WM_DELETE_WINDOW", False)

    def window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(
            self.d, window, self.pid_atom, 0, 1, False, XA_CARDINAL, ctypes.byref(actual_type),
            ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
            ctypes.byref(data))
        pid = None
        if status == 0 and data.value:
            if actual_format.value == 32 and count.value == 1:
                pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0]
            self.x.XFree(data)
        return pid

    def discard_events(self):
        event = XEvent()
        while self.x.XPending(self.d):
            self.x.XNextEvent(self.d, ctypes.byref(event))

    def wait_for_map(self, process, deadline):
        """The window the process maps, and when; None if it ends or times out."""
        event = XEvent()
        while time.monotonic() < deadline and process.poll() is None:
            while self.x.XPending(self.d):
                self.x.XNextEvent(self.d, ctypes.byref(event))
                if event.type == MapNotify and not event.xmap.override_redirect:
                    mapped_at = time.monotonic()
                    if self.window_pid(event.xmap.window) == process.pid:
                        return event.xmap.window, mapped_at
            select.select([self.fd], [], [], 0.01)
        return None

    def ask_to_close(self, window):
        event = XEvent()
        event.xclient.type = ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.delete_window
        self.x.XSendEvent(self.d, window, False, 0, ctypes.byref(event))
        self.x.XFlush(self.d)


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def start_once(display, command, env):
    display.discard_events()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL)
    try:
        mapped = display.wait_for_map(process, started + MAP_TIMEOUT_S)
        if mapped is None:
            raise RuntimeError(f"{command[0]}: no window mapped (exit status {process.poll()})")
        window, mapped_at = mapped
        time.sleep(SETTLE_S)
        memory = peak_memory_kib(process.pid)
        display.ask_to_close(window)
        status = process.wait(timeout=EXIT_TIMEOUT_S)
        if status != 0:
            raise RuntimeError(f"{command[0]}: exit status {status} after closing")
        return (mapped_at - started) * 1000.0, memory
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def start_xvfb():
    read_end, write_end = os.pipe()
    # No reset when the last client leaves; see scripts/xvfb.sh.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", action="append", required=True, metavar="NAME=PATH")
    parser.add_argument("--bare", required=True, metavar="PATH")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1,
                        help="discarded rounds first (font and file caches)")
    args = parser.parse_args()

    subjects = []
    for item in args.program:
        name, _, path = item.partition("=")
        subjects.append((name, [path]))
        subjects.append((f"bare {name}", [args.bare, name]))

    runtime_dir = tempfile.mkdtemp(prefix="startup-bench-")
    server, display_name = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display_name, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        display = Display(display_name)
        samples = {name: ([], []) for name, _ in subjects}
        for round_ in range(args.warmup + args.runs):
            # A different order each round, so no subject always follows the same one.
            shift = round_ % len(subjects)
            for name, command in subjects[shift:] + subjects[:shift]:
                milliseconds, memory = start_once(display, command, env)
                if round_ >= args.warmup:
                    samples[name][0].append(milliseconds)
                    samples[name][1].append(memory)
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(runtime_dir, ignore_errors=True)

    print(f"Start-up, median of {args.runs} interleaved runs (target: within {TARGET}x "
          "of the bare window)")
    print(f"{'':16}{'map ms':>9}{'ratio':>8}{'VmHWM MiB':>11}{'ratio':>8}")
    missed = False
    for name, _ in subjects:
        times, memories = samples[name]
        time_ms, memory = statistics.median(times), statistics.median(memories)
        line = f"{name:16}{time_ms:9.1f}{'':8}{memory / 1024:11.1f}{'':8}"
        if not name.startswith("bare "):
            bare_times, bare_memories = samples[f"bare {name}"]
            time_ratio = time_ms / statistics.median(bare_times)
            memory_ratio = memory / statistics.median(bare_memories)
            verdict = "ok" if max(time_ratio, memory_ratio) <= TARGET else "MISSES TARGET"
            missed |= verdict != "ok"
            line = (f"{name:16}{time_ms:9.1f}{time_ratio:7.2f}x{memory / 1024:11.1f}"
                    f"{memory_ratio:7.2f}x  {verdict}")
        print(line)
    if missed:
        print("(a benchmark, not a test: a missed target is reported, not failed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
