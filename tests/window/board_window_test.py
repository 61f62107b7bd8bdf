#!/usr/bin/env python3
"""The window sends its game to the world board: the real board server
(quilvarendos-board, SQLite in a temporary folder) on 127.0.0.1, the real
binary in a window on a private Xvfb. B at the end of a game sends it to
the board of --board, as the name in the settings file; the board's answer
is in the title and the entry's replay is the game's. With no board there,
the title says so and the window goes on (B tries again).

usage: board_window_test.py BINARY BOARD_BINARY"""

import os
import re
import subprocess
import sys
import tempfile
import urllib.request

from xharness import Failure, Game, Xvfb, check, temp_dir


class Board:
    """quilvarendos-board on a free port with its SQLite in `data`."""

    def __init__(self, binary, data):
        self.proc = subprocess.Popen([binary, "--data", data, "--listen", "127.0.0.1:0",
                                      "--rate-limit", "0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on (http://127\.0\.0\.1:\d+)", line)
        check(m is not None, "the board did not start: %r" % line)
        self.url = m.group(1)

    def get(self, path):
        with urllib.request.urlopen(self.url + path, timeout=10) as r:
            return r.status, r.read()

    def stop(self):
        self.proc.terminate()
        check(self.proc.wait(timeout=30) == 0, "the board did not stop cleanly")


def game_over(binary, x, d, args):
    """The autopilot's seed-1 game played to its end, in a window."""
    game = Game(binary, x, ["S", "--seed", "1", "--scale", "1", "--fps", "0"] + args, d,
                env=x.env(XDG_CONFIG_HOME=os.path.join(d, "config")))
    game.window()
    game.wait_title(lambda t: "game over" in t and "B: send to the board" in t, "game over")
    return game


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    binary, board_binary = (os.path.abspath(a) for a in sys.argv[1:])
    data = tempfile.mkdtemp(prefix="qv-board-window-")
    board = Board(board_binary, data)
    try:
        with temp_dir() as d, Xvfb() as x:
            os.makedirs(os.path.join(d, "config", "quilvarendos"))
            with open(os.path.join(d, "config", "quilvarendos", "board.conf"), "w") as f:
                f.write("# where the window's games go\nname = Zoë <b>\n")
            # No board there: the title says so, the window stays.
            game = game_over(binary, x, d, ["--board", "http://127.0.0.1:1"])
            try:
                game.key("b")
                game.wait_title(lambda t: "cannot reach the board at http://127.0.0.1:1" in t,
                                "the board's absence in the title")
                check(game.proc.poll() is None, "the window closed")
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape did not exit 0")
            finally:
                game.close()
            # The board there: B sends the game, the title has the board's answer.
            game = game_over(binary, x, d, ["--board", board.url])
            try:
                game.key("b")
                title = game.wait_title(lambda t: re.search(r" - entry \d+ on ", t) is not None,
                                        "the board's answer in the title")
                entry = int(re.search(r" - entry (\d+) on ", title).group(1))
                check("not ranked (the autopilot played it all)" in title,
                      "the autopilot's game is taken, not ranked: %r" % title)
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape did not exit 0")
            finally:
                game.close()
            # The entry's replay is the game: it plays to the same end natively.
            status, replay = board.get("/api/v1/games/%d.qvr" % entry)
            path = os.path.join(d, "entry.qvr")
            with open(path, "wb") as f:
                f.write(replay)
            played = subprocess.run([binary, "--headless", "--replay", path], capture_output=True,
                                    text=True, timeout=60)
            check(status == 200 and played.returncode == 0 and
                  re.match(r"end=game_over .* seed=1 replay=ok$", played.stdout.strip()),
                  "the entry's replay: %d, %r %r" % (status, played.stdout, played.stderr))
    except Failure as e:
        print("FAIL: %s" % e)
        return 1
    finally:
        board.stop()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
