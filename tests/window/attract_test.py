"""Attract mode in the window: at a game's end screen, a second without a
press plays the best kept game of its mode (prepared here in a kept-games
folder of the test's own); a key brings the end screen back, and the key is
not the end screen's (Return does not start another game); the close button
still closes the window while a kept game plays."""

import os
import re
import shutil
import subprocess
import sys
import time

from xharness import (Failure, Game, Xvfb, banner_box, check, close_window, outcome, temp_dir,
                      window_image)


def shot(x, wid):
    """One look at the window (a kept game playing never holds still)."""
    return x.run("import", "-window", wid, "-depth", "8", "rgb:-")


def wait_shot(x, wid, pred, what, game, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        check(game.proc.poll() is None, "game exited while waiting for " + what)
        if pred(shot(x, wid)):
            return
    raise Failure("timed out waiting for %s: %s" % (what, game.stderr()))


def keep_game(binary, x, work):
    """A paced autopilot game, kept as the window keeps one."""
    path = os.path.join(work, "kept.qvr")
    out = subprocess.run([binary, "--headless", "--autopilot", "--seed", "3", "--fps", "20", "--record",
                          path], capture_output=True, text=True, check=True, timeout=60).stdout
    score = int(re.search(r"score=(\d+)", out).group(1))
    best = os.path.join(x.data_home, "quilvarendos", "best")
    os.makedirs(best)
    shutil.copy(path, os.path.join(best, "20270102-013000-640x480-20fps-autopilot-%d.qvr" % score))


def run(binary):
    with temp_dir() as work, Xvfb() as x:
        keep_game(binary, x, work)
        # Seed 9 with no keys ends at once with nothing scored: not a game kept.
        game = Game(binary, x, ["--seed", "9", "--fps", "0", "--scale", "1", "--attract-after",
                                "1"], work)
        try:
            wid = game.window()
            frames = game.wait_for(lambda f: f[-1].get("end") == "game_over", "game over")
            game.wait_title(lambda t: "game over" in t, "the end in the title")
            end = window_image(x, wid)
            check(banner_box(end) is not None, "no banner at the end")
            wait_shot(x, wid, lambda rgb: rgb != end.rgb, "a kept game to play", game)
            game.key("Return")
            wait_shot(x, wid, lambda rgb: rgb == end.rgb, "the end screen again", game)
            check(len(game.frames()) == len(frames), "the end screen's game went on")
            check("game over" in game.title(), "the title is %r" % game.title())
            # Idle again: the kept game plays again, and the window closes during it.
            wait_shot(x, wid, lambda rgb: rgb != end.rgb, "the kept game again", game)
            close_window(x, wid)
            check(game.wait_exit() == 0, "closing did not exit 0: " + game.stderr())
            check(len(game.stdout().splitlines()) == 1, "stdout: %r" % game.stdout())
        finally:
            game.close()


def main():
    if len(sys.argv) != 2:
        print("usage: attract_test.py BINARY")
        return 2
    return outcome(lambda: run(os.path.abspath(sys.argv[1])))


if __name__ == "__main__":
    sys.exit(main())
