"""A game recorded in the window (keys sent with xdotool) replays headless in
sync to the same final check line, whether it ended by Escape or by the
close button.

usage: replay_record_test.py BINARY"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import Game, Xvfb, all_keys, check, close_window, outcome  # noqa: E402

CHECK_INTERVAL = 60  # frames between a replay's check lines

def replay_headless(binary, path):
    r = subprocess.run([binary, "--headless", "--replay", path], capture_output=True, text=True,
                       timeout=60)
    return r.returncode, r.stdout, r.stderr


def record(binary, workdir, how):
    path = os.path.join(workdir, "window.qvr")
    with Xvfb() as x:
        x.run("xset", "r", "rate", "200", "30")
        game = Game(binary, x, ["--seed", "21", "--mode", "640x350", "--scale", "1",
                                "--record", path], workdir)
        try:
            wid = game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            for name in ["Left", "Left", "space", "Right", "space", "space"]:
                game.key(name)
                time.sleep(0.1)
            x.run("xdotool", "keydown", "Right")  # held: repeats
            time.sleep(0.6)
            x.run("xdotool", "keyup", "Right")
            game.key("Up", "space")
            # Up (0 72) and the space after it have reached the game, and the
            # recording has passed two check lines; however long that takes.
            game.wait_for(lambda f: 72 in all_keys(f) and all_keys(f)[-1] == 32
                          and f[-1]["frame"] >= 2 * CHECK_INTERVAL + 1,
                          "the last keys and two check lines")
            if how == "escape":
                game.key("Escape")
            else:
                close_window(x, wid)
            rc = game.wait_exit(timeout=20)
            check(rc == 0, "%s: the window exited %d: %s" % (how, rc, game.stderr()))
            frames = game.frames()
        finally:
            game.close()
    with open(path) as f:
        lines = f.read().splitlines()
    return path, lines, frames


def check_recording(binary, workdir, how, reason):
    path, lines, frames = record(binary, workdir, how)
    check(lines[0] == "quilvarendos-replay 2", "%s: header %r" % (how, lines[:1]))
    check("mode 640x350" in lines and "seed 21" in lines, "%s: header %r" % (how, lines[:6]))
    keys = [l for l in lines if l.startswith("key ")]
    check(len(keys) >= 10, "%s: only %d keys were recorded" % (how, len(keys)))
    checks = [l for l in lines if l.startswith("check ")]
    check(len(checks) >= 2, "%s: %d check lines" % (how, len(checks)))
    end = lines[-1].split()
    check(end[0] == "end" and end[-1] == reason, "%s: last line %r" % (how, lines[-1]))
    # A stopped run's trace ends with the stop's own line after the last frame.
    last = frames[-2] if "fb" not in frames[-1] else frames[-1]
    check(int(end[1]) == last["frame"], "%s: end line at frame %s, the trace ends at %s"
          % (how, end[1], last["frame"]))
    check(int(end[2], 16) == last["fb"], "%s: end line CRC differs from the trace" % how)

    rc, out, err = replay_headless(binary, path)
    check(rc == 0, "%s: headless replay exited %d: %s" % (how, rc, err))
    check(out.endswith(" replay=ok\n"), "%s: headless replay said %r" % (how, out))
    check(out.startswith("end=%s frames=%d " % ("escape" if reason == "escape" else "frame_limit",
                                                 last["frame"])),
          "%s: headless replay said %r" % (how, out))


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    binary = os.path.abspath(sys.argv[1])

    def both_ways():
        for how, reason in [("escape", "escape"), ("close button", "stopped")]:
            with tempfile.TemporaryDirectory() as d:
                check_recording(binary, d, how, reason)
    return outcome(both_ways)


if __name__ == "__main__":
    sys.exit(main())
