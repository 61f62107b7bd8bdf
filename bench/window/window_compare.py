#!/usr/bin/env python3
"""The window against its floor, side by side in one run on private Xvfb
servers: start-up (process start to the first presented frame) against a
program that creates SDL's software renderer directly, and the CPU of 60 fps
play in a 640x480 window and fullscreen at 1920x1080 (under openbox) against
one sharp copy of a 640x480 picture a frame. Runs alternate, medians count.

usage: window_compare.py GAME WINDOW_BENCH WINDOW_FLOOR PRESENT_PROBE
                         [--rounds N] [--frames N]"""

import argparse
import os
import statistics
import subprocess
import sys
import time

TARGET = 1.3


class Xvfb:
    def __init__(self, size, window_manager=False):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size + "x24", "-nolisten",
             "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            self.display = ":" + f.readline().strip()
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox"], env=self.env(), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            while "window id" not in subprocess.run(
                    ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env(),
                    capture_output=True, text=True).stdout:
                time.sleep(0.05)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER")}
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def close(self):
        for p in (self.wm, self.proc):
            if p:
                p.terminate()
                p.wait()


def first_present_ms(x, args, probe):
    """Process start to the first SDL_RenderPresent, reported by the probe."""
    read_fd, write_fd = os.pipe()
    t0 = time.monotonic_ns()
    p = subprocess.Popen(args, env=x.env(LD_PRELOAD=probe, QV_PRESENT_FD=str(write_fd)),
                         pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        line = f.readline()
    p.terminate()  # the first picture stays up until asked to quit
    p.wait()
    if not line:
        raise SystemExit("no frame was presented by " + args[0])
    return (int(line) - t0) / 1e6


def cpu_share(x, args):
    out = subprocess.run(args, env=x.env(), capture_output=True, text=True, timeout=600)
    for line in out.stdout.splitlines():
        if line.startswith("cpu "):
            return float(line.split()[1].rstrip("%"))
    raise SystemExit("%s printed no cpu line: %s %s" % (args[0], out.stdout, out.stderr))


def compare(label, game, floor, rounds, unit, target=None):
    a, b = [], []
    for _ in range(rounds):
        a.append(game())
        b.append(floor())
    ga, fb = statistics.median(a), statistics.median(b)
    print("%s: game %.1f%s, floor %.1f%s (medians of %d)" % (label, ga, unit, fb, unit, rounds))
    note = " (target <= %.1f)" % target if target else ""
    print("%s / floor: %.2f%s" % (label, ga / fb, note), flush=True)


def main():
    ap = argparse.ArgumentParser(usage=__doc__)
    ap.add_argument("game")
    ap.add_argument("bench")
    ap.add_argument("floor")
    ap.add_argument("probe")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--frames", type=int, default=300)
    o = ap.parse_args()
    frames = str(o.frames)

    x = Xvfb("1280x1024")
    try:
        compare("window start-up", lambda: first_present_ms(
                    x, [o.game, "S", "--seed", "1", "--frames", "1"], o.probe),
                lambda: first_present_ms(x, [o.floor, "startup"], o.probe),
                o.rounds * 5, " ms", TARGET)
        compare("window 640x480, 60 fps, cpu", lambda: cpu_share(x, [o.bench, frames]),
                lambda: cpu_share(x, [o.floor, "play", frames]), o.rounds, "%")
    finally:
        x.close()
    x = Xvfb("1920x1080", window_manager=True)
    try:
        compare("fullscreen 1920x1080, 60 fps, cpu",
                lambda: cpu_share(x, [o.bench, frames, "--fullscreen"]),
                lambda: cpu_share(x, [o.floor, "play", frames, "--fullscreen"]), o.rounds, "%",
                TARGET)
    finally:
        x.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
