"""--race in the window: the recorded game beside the player's, in a column
outside the player's picture, and the player's game exactly what it is
without the race.

usage: race_test.py BINARY"""

import os
import sys

from xharness import Game, Xvfb, check, headless_screenshot, outcome, temp_dir, window_image

REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")
FIXTURE = os.path.join(REPLAYS, "human_640x480.qvr")
FRAMES = 430  # the recorded game ends at 400 (Escape) first; the player plays on


def player_keys():
    """The fixture's own keys without its Escape, so the player plays on."""
    with open(os.path.join(REPLAYS, "human_640x480.keys")) as f:
        return " ".join(t for t in f.read().split() if not t.endswith(":esc"))


def diff_pixels(a, b):
    return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])


def crop(img, x0, y0, w, h):
    rows = [img.rgb[((y0 + y) * img.width + x0) * 3:((y0 + y) * img.width + x0 + w) * 3]
            for y in range(h)]
    return type(img)(w, h, b"".join(rows))


def half(img):
    """Each pixel of a half-size picture shows the pixel at its centre."""
    rows = []
    for y in range(img.height // 2):
        row = img.rgb[(2 * y + 1) * img.width * 3:(2 * y + 2) * img.width * 3]
        rows.append(b"".join(row[(2 * x + 1) * 3:(2 * x + 2) * 3] for x in range(img.width // 2)))
    return type(img)(img.width // 2, img.height // 2, b"".join(rows))


def play(binary, x, d, race, renderer=None):
    """One game in the window to the frame limit; its image, console, trace
    and recording."""
    args = ["--keys", player_keys(), "--frames", str(FRAMES), "--scale", "1",
            "--record", os.path.join(d, "game.qvr")]
    args += ["--race", FIXTURE] if race else ["--mode", "640x480", "--seed", "5", "--fps", "60"]
    env = x.env(SDL_RENDER_DRIVER=renderer) if renderer else None
    game = Game(binary, x, args, d, pace=False, env=env)
    try:
        wid = game.window()
        game.wait_frame_limit()
        img = window_image(x, wid)
        game.key("Escape")
        rc = game.wait_exit(timeout=20)
        check(rc == 0, "exit code %d, stderr %r" % (rc, game.stderr()))
        with open(game.trace_path, "rb") as f:
            trace = f.read()
        with open(os.path.join(d, "game.qvr"), "rb") as f:
            recording = f.read()
        return img, game.stdout(), trace, recording
    finally:
        game.close()


def main():
    binary = os.path.abspath(sys.argv[1])

    def both_ways():
        with temp_dir() as d, Xvfb() as x:
            alone = play(binary, x, d, race=False)
            # Into the window's own surface, and through SDL's software renderer.
            for renderer in (None, "software"):
                check_race(binary, x, renderer, alone)
    return outcome(both_ways)


def check_race(binary, x, renderer, alone):
    """The race, drawn into the window's surface or through `renderer`, against
    the same game alone."""
    alone_img, alone_out, alone_trace, alone_recording = alone
    with temp_dir() as d:
        img, out, trace, recording = play(binary, x, d, race=True, renderer=renderer)
        check((img.width, img.height) == (960, 480),
              "the race's window is %dx%d, not 960x480" % (img.width, img.height))
        check((alone_img.width, alone_img.height) == (640, 480),
              "the window without a race is %dx%d" % (alone_img.width, alone_img.height))
        # The player's picture is exactly the game's own, left of the column.
        want = headless_screenshot(binary, d, ["--mode", "640x480", "--seed", "5", "--fps",
                                               "60", "--keys", player_keys(), "--frames",
                                               str(FRAMES)])
        bad = diff_pixels(crop(img, 0, 0, 640, 480), want)
        check(bad == 0, "%d pixels of the player's picture differ from its game's" % bad)
        # The column: the recorded game's last picture at half size ...
        rival = half(headless_screenshot(binary, d, ["--replay", FIXTURE]))
        bad = diff_pixels(crop(img, 640, 0, 320, 240), rival)
        check(bad == 0, "%d pixels of the column differ from the recorded game's" % bad)
        # ... and both results below it.
        words = crop(img, 640, 240, 320, 240)
        check(diff_pixels(words, type(words)(320, 240, bytes(320 * 240 * 3))) > 0,
              "no words below the recorded game's picture")
        # The race changes nothing of the player's game.
        check(trace == alone_trace, "the trace differs with the race")
        check(recording == alone_recording, "the recording differs with the race")
        lines = out.splitlines()
        check(len(lines) == 2 and lines[0] == alone_out.strip() and
              lines[1].startswith("rival: end=escape frames=400 ") and
              lines[1].endswith(" replay=ok"), "the console got %r" % out)


if __name__ == "__main__":
    sys.exit(main())
