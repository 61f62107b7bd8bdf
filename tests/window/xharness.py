"""Helpers for the window tests: a private Xvfb, the game under it, key
presses through xdotool, screenshots through ImageMagick."""

import ctypes
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TITLE = "QUILVARENDOS"


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def outcome(test):
    """Runs test(), prints "ok" or "FAIL: why" and gives the exit status."""
    try:
        test()
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    print("ok")
    return 0


def run_case(script, cases):
    """The main of a test run as `script BINARY CASE`: runs that one case."""
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        print("usage: %s BINARY CASE\ncases: " % script + " ".join(sorted(cases)))
        return 2
    return outcome(lambda: cases[sys.argv[2]](os.path.abspath(sys.argv[1])))


class Xvfb:
    """An X server of our own, so tests can run side by side."""

    def __init__(self, size="1280x1024"):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size + "x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        check(number.strip(), "Xvfb did not start")
        self.display = ":" + number.decode().strip()
        self.data_home = tempfile.mkdtemp(prefix="qv-data-")

    def env(self, **extra):
        env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER"):
            env.pop(k, None)
        env["DISPLAY"] = self.display
        # Games the tests play are kept among the best games: not the user's.
        env["XDG_DATA_HOME"] = self.data_home
        env.update(extra)
        return env

    def run(self, *args, timeout=20):
        return subprocess.run(list(args), env=self.env(), capture_output=True, timeout=timeout,
                              check=True).stdout

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        shutil.rmtree(self.data_home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Game:
    """The real binary in a window on `x`, with a trace file."""

    def __init__(self, binary, x, args, workdir, trace=True, env=None, pace=True):
        """Unless `args` choose a pace (or play a replay, which has its own)
        or `pace` is false, the game runs at 60 frames a second, so tests see
        frames soon."""
        self.x = x
        self.trace_path = os.path.join(workdir, "trace.jsonl") if trace else None
        self._frames = []  # the trace's lines parsed so far
        self._offset = 0   # bytes of whole lines read so far
        full = [binary] + list(args)
        if pace and not any(a.split("=")[0] in ("--fps", "--speed", "--replay") for a in args):
            full += ["--fps", "60"]
        # The kept games' show after an idle end screen would take over a
        # slow test's game-over screen: only the tests of it ask for it.
        if not any(a.split("=")[0] == "--attract-after" for a in args):
            full += ["--attract-after", "0"]
        if trace:
            full += ["--trace", self.trace_path]
        self.out_path = os.path.join(workdir, "stdout.txt")
        self.err_path = os.path.join(workdir, "stderr.txt")
        self._out = open(self.out_path, "wb")
        self._err = open(self.err_path, "wb")
        self.proc = subprocess.Popen(full, env=env if env is not None else x.env(),
                                     cwd=workdir, stdout=self._out, stderr=self._err)
        self.wid = None

    def window(self, timeout=30):
        """Waits for the game's window to be mapped and returns its id. (Its
        title starts with the game's name; what follows says the controls,
        the speed, a pause or the final score.)"""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            check(self.proc.poll() is None, "game exited early: " + self.stderr())
            r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                str(self.proc.pid), "--name", "^" + TITLE],
                               env=self.x.env(), capture_output=True, text=True)
            ids = r.stdout.split()
            if ids:
                self.wid = ids[0]
                return self.wid
            time.sleep(0.05)
        raise Failure("no window titled %s... appeared" % TITLE)

    def title(self):
        return self.x.run("xdotool", "getwindowname", self.wid).decode().rstrip("\n")

    def wait_title(self, pred, what, timeout=15):
        deadline = time.monotonic() + timeout
        got = None
        while time.monotonic() < deadline:
            got = self.title()
            if pred(got):
                return got
            check(self.proc.poll() is None, "game exited while waiting for " + what)
            time.sleep(0.05)
        raise Failure("timed out waiting for %s: the title is %r" % (what, got))

    def key(self, *names):
        self.x.run("xdotool", "key", "--delay", "60", *names)

    def frames(self):
        """Trace lines as JSON (header first); a torn last line is skipped.
        Read incrementally: only what was written since the last call is
        parsed (a long game's trace is megabytes)."""
        path = self.trace_path
        if not os.path.exists(path):
            # While the game runs, its trace grows beside the final name and
            # is moved into place when the game ends (the same file).
            live = glob.glob(glob.escape(path) + "-*.part")
            if not live:
                return list(self._frames)
            path = live[0]
        try:
            f = open(path, "rb")
        except FileNotFoundError:  # moved into place just now
            return self.frames()
        with f:
            f.seek(self._offset)
            chunk = f.read()
        end = chunk.rfind(b"\n") + 1
        for line in chunk[:end].splitlines():
            self._frames.append(json.loads(line))
        self._offset += end
        return list(self._frames)

    def wait_for(self, pred, what, timeout=15, limit=250):
        """Waits until the trace satisfies `pred`. A slow machine is waited
        for: this fails only once the trace has not grown for `timeout`
        seconds (or after `limit` seconds in all)."""
        start = time.monotonic()
        stalled_since, seen = start, -1
        while True:
            frames = self.frames()
            if len(frames) > 1 and pred(frames):
                return frames
            now = time.monotonic()
            if len(frames) != seen:
                stalled_since, seen = now, len(frames)
            if self.proc.poll() is not None:
                frames = self.frames()
                if len(frames) > 1 and pred(frames):
                    return frames
                raise Failure("the game exited (%s) before %s" % (self.proc.returncode, what))
            if now - stalled_since > timeout or now - start > limit:
                raise Failure("timed out waiting for " + what)
            time.sleep(0.05)

    def wait_frame_limit(self):
        return self.wait_for(lambda f: f[-1].get("end") == "frame_limit", "the frame limit")

    def wait_exit(self, timeout=5):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the game did not exit within %s s" % timeout)

    def wait_stdout(self, pred, what, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = self.stdout()
            if pred(out):
                return out
            check(self.proc.poll() is None, "game exited while waiting for " + what)
            time.sleep(0.05)
        raise Failure("timed out waiting for %s: the console has %r" % (what, self.stdout()))

    def stdout(self):
        self._out.flush()
        with open(self.out_path) as f:
            return f.read()

    def stderr(self):
        self._err.flush()
        with open(self.err_path) as f:
            return f.read()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self._out.close()
        self._err.close()


def geometry(x, wid):
    out = x.run("xdotool", "getwindowgeometry", "--shell", wid).decode()
    vals = dict(line.split("=", 1) for line in out.split())
    return int(vals["WIDTH"]), int(vals["HEIGHT"])


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb
        check(len(rgb) == width * height * 3, "short image")

    def pixel(self, px, py):
        i = (py * self.width + px) * 3
        return tuple(self.rgb[i:i + 3])


def window_image(x, wid):
    """The window's contents; taken until two shots agree, so a frame being
    presented while we look is not what we compare."""
    w, h = geometry(x, wid)
    last = None
    for _ in range(20):
        rgb = x.run("import", "-window", wid, "-depth", "8", "rgb:-")
        if rgb == last:
            return Image(w, h, rgb)
        last = rgb
        time.sleep(0.1)
    raise Failure("the window never stopped changing")


BANNER_BORDER = (0x3F, 0x7F, 0xBF)


def banner_box(img):
    """(x0, y0, x1, y1) of the banner the window draws over its picture (its
    border's colour is in no palette), or None."""
    xs, ys = [], []
    for i in range(0, len(img.rgb), 3):
        if tuple(img.rgb[i:i + 3]) == BANNER_BORDER:
            xs.append((i // 3) % img.width)
            ys.append((i // 3) // img.width)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def png_image(path):
    w, h = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return Image(int(w), int(h), rgb)


def png_colour_type(path):
    with open(path, "rb") as f:
        head = f.read(26)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    return head[25]


def headless_screenshot(binary, workdir, args):
    path = os.path.join(workdir, "headless.png")
    subprocess.run([binary] + list(args) + ["--headless", "--screenshot", path], check=True,
                   capture_output=True, timeout=60)
    return png_image(path)


def close_window(x, wid):
    """Clicks the close button: sends WM_DELETE_WINDOW as a window manager does."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]

    dpy = xlib.XOpenDisplay(x.display.encode())
    check(dpy, "cannot open " + x.display)
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = int(wid)
    ev.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    ev.data[1] = 0  # CurrentTime
    xlib.XSendEvent(dpy, int(wid), 0, 0, ctypes.byref(ev))
    xlib.XFlush(dpy)
    xlib.XCloseDisplay(dpy)


def keys_by_frame(frames):
    """[(frame, [chars])] for the frames that got keys."""
    return [(f["frame"], f["keys"]) for f in frames[1:] if f["keys"]]


def all_keys(frames):
    out = []
    for f in frames[1:]:
        out.extend(f["keys"])
    return out


def temp_dir():
    return tempfile.TemporaryDirectory(prefix="qv-window-")


def send_signal(game, sig):
    game.proc.send_signal(sig)


SIGNALS = {"SIGTERM": signal.SIGTERM, "SIGINT": signal.SIGINT}
