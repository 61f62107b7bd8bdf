"""Window tests: the real binary in an SDL window on a private Xvfb, driven
with xdotool and looked at with ImageMagick.

    window_test.py BINARY CASE
"""

import json
import math
import os
import re
import subprocess
import sys
import time

from xharness import (SIGNALS, Failure, Game, Image, Xvfb, all_keys, banner_box, check,
                      close_window, geometry,
                      headless_screenshot, keys_by_frame, png_colour_type, png_image, run_case,
                      temp_dir, window_image)

LEFT, RIGHT = [0, 75], [0, 77]
SPACE = 32


def autopilot_args(mode="640x480", frames=None, seed=7, scale=1):
    args = ["S", "--seed", str(seed), "--mode", mode, "--scale", str(scale)]
    if frames is not None:
        args += ["--frames", str(frames)]
    return args


def diff_pixels(a, b, outside=None):
    """Pixels that differ (outside the box (x0, y0, x1, y1) if given)."""
    if outside is None:
        return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3])
    x0, y0, x1, y1 = outside
    return sum(1 for i in range(0, len(a.rgb), 3) if a.rgb[i:i + 3] != b.rgb[i:i + 3] and
               not (x0 <= (i // 3) % a.width <= x1 and y0 <= (i // 3) // a.width <= y1))


def enlarge(img, factor):
    """Nearest-neighbour enlargement by a whole factor."""
    rows = []
    for y in range(img.height):
        row = img.rgb[y * img.width * 3:(y + 1) * img.width * 3]
        wide = b"".join(row[x * 3:x * 3 + 3] * factor for x in range(img.width))
        rows.extend([wide] * factor)
    return type(img)(img.width * factor, img.height * factor, b"".join(rows))


# --- the picture -----------------------------------------------------------------------------

def case_matches_headless(binary):
    """At scale 1 the window shows exactly the headless screenshot; at scale 2
    each screen pixel is exactly a 2x2 block of it."""
    table = [(1, 30), (1, 150), (2, 60)]
    for scale, frames in table:
        with temp_dir() as d, Xvfb() as x:
            args = autopilot_args(frames=frames, scale=scale)
            game = Game(binary, x, args, d)
            try:
                wid = game.window()
                game.wait_frame_limit()
                shot = window_image(x, wid)
                want = enlarge(headless_screenshot(binary, d, args), scale)
                check((shot.width, shot.height) == (want.width, want.height),
                      "scale %d: window is %dx%d" % (scale, shot.width, shot.height))
                bad = diff_pixels(shot, want)
                check(bad == 0, "scale %d, %d frames: %d pixels differ from the headless "
                      "screenshot" % (scale, frames, bad))
                # --frames keeps the last picture up until Escape.
                time.sleep(0.3)
                check(game.proc.poll() is None, "the window closed by itself after --frames")
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape after --frames did not exit 0")
            finally:
                game.close()


def axis_samples(native, factor, size):
    """For each output position along one axis: the two screen pixels it
    blends and the weight of the second, for a screen enlarged `factor` times
    by nearest neighbour and then filtered linearly to `size`."""
    big = native * factor
    out = []
    for j in range(size):
        s = min(max((j + 0.5) * big / size - 0.5, 0.0), big - 1)
        r0 = int(math.floor(s))
        r1 = min(r0 + 1, big - 1)
        out.append((r0 // factor, r1 // factor, s - r0))
    return out


def expected_picture(screen, pic_w, pic_h):
    fx = max(1, -(-pic_w // screen.width))
    fy = max(1, -(-pic_h // screen.height))
    ax = axis_samples(screen.width, fx, pic_w)
    ay = axis_samples(screen.height, fy, pic_h)
    rgb, w = screen.rgb, screen.width
    out = bytearray(pic_w * pic_h * 3)
    k = 0
    for a0, a1, ty in ay:
        for b0, b1, tx in ax:
            p00, p01 = (a0 * w + b0) * 3, (a0 * w + b1) * 3
            p10, p11 = (a1 * w + b0) * 3, (a1 * w + b1) * 3
            for c in range(3):
                top = rgb[p00 + c] + tx * (rgb[p01 + c] - rgb[p00 + c])
                bottom = rgb[p10 + c] + tx * (rgb[p11 + c] - rgb[p10 + c])
                out[k] = int(round(top + ty * (bottom - top)))
                k += 1
    return bytes(out)


def case_scaled_modes(binary, renderer=None):
    """Every mode fills a 4:3 picture centred in the window, black bars
    around it, sharply scaled: whole-factor enlargement, then linear
    filtering to the picture size. 640x200 in an 800x600 picture has every
    screen row exactly three window rows high. Without a GPU the window draws
    into its surface with the game's own scaler; `renderer` names an SDL
    renderer to draw through instead."""
    tolerance = 8  # the renderer's fixed-point filtering, out of 255
    table = [
        ("640x200", None, (0, 0, 640, 480)),
        ("640x200", (1000, 600), (100, 0, 800, 600)),
        ("640x350", None, (0, 0, 640, 480)),
        ("800x600", (640, 560), (0, 40, 640, 480)),
    ]
    for mode, resize, (px, py, pw, ph) in table:
        label = "%s in %s" % (mode, "%dx%d" % resize if resize else "640x480")
        with temp_dir() as d, Xvfb() as x:
            args = autopilot_args(mode=mode, frames=40)
            env = x.env(SDL_RENDER_DRIVER=renderer) if renderer else None
            game = Game(binary, x, args, d, env=env)
            try:
                wid = game.window()
                game.wait_frame_limit()
                if resize:
                    x.run("xdotool", "windowmove", "--sync", wid, "0", "0")
                    x.run("xdotool", "windowsize", "--sync", wid, str(resize[0]), str(resize[1]))
                    deadline = time.monotonic() + 5
                    while geometry(x, wid) != resize and time.monotonic() < deadline:
                        time.sleep(0.05)
                    time.sleep(0.3)
                shot = window_image(x, wid)
                screen = headless_screenshot(binary, d, args)
                want = expected_picture(screen, pw, ph)
                worst, at = 0, None
                for y in range(shot.height):
                    for xx in range(shot.width):
                        got = shot.pixel(xx, y)
                        if px <= xx < px + pw and py <= y < py + ph:
                            i = ((y - py) * pw + (xx - px)) * 3
                            err = max(abs(got[c] - want[i + c]) for c in range(3))
                        else:
                            err = max(got)  # bars are black
                        if err > worst:
                            worst, at = err, (xx, y)
                check(worst <= tolerance,
                      "%s: pixel %s is off by %d from the sharply scaled 4:3 picture"
                      % (label, at, worst))
                if mode == "640x200" and ph == 600:
                    for row in range(200):
                        band = [shot.rgb[((py + 3 * row + k) * shot.width + px) * 3:
                                         ((py + 3 * row + k) * shot.width + px + pw) * 3]
                                for k in range(3)]
                        check(band[0] == band[1] == band[2],
                              "%s: screen row %d is not three equal window rows" % (label, row))
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
            finally:
                game.close()


def case_scaled_modes_renderer(binary):
    """The same pictures through SDL's software renderer (the path a GPU
    renderer takes: textures, an enlarged render target, linear filtering)."""
    case_scaled_modes(binary, renderer="software")


# --- the keyboard ----------------------------------------------------------------------------

def case_keys_reach_game(binary):
    """Left, Right and space reach the game as its characters; F11, Alt+Enter
    and F12 do not; F12 saves the screen as an indexed PNG and prints its
    name; Escape ends the game promptly with exit code 0."""
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, ["--seed", "7", "--scale", "1"], d)
        try:
            game.window()
            frames = game.wait_for(lambda f: len(f) > 10, "the first frames")
            for name in ["Left", "Right", "Right", "space", "F11", "F11", "alt+Return",
                         "alt+Return", "F12"]:
                game.key(name)
                time.sleep(0.15)
            frames = game.wait_for(lambda f: len(keys_by_frame(f)) >= 4, "the keys")
            time.sleep(0.3)
            sent = time.monotonic()
            game.key("Escape")
            rc = game.wait_exit(timeout=3)
            took = time.monotonic() - sent
            frames = game.frames()
            check(rc == 0, "Escape: exit code %d" % rc)
            check(frames[-1]["end"] == "escape", "the game did not end by Escape")
            check(took < 2, "Escape took %.1f s to close the window" % took)
            check(all_keys(frames) == LEFT + RIGHT + RIGHT + [32, 27],
                  "the game got keys %s" % all_keys(frames))

            angles = {}
            prev = frames[1]["state"]["CANNON_ANGLE"]
            for f in frames[2:]:
                if f["keys"]:
                    angles.setdefault(tuple(f["keys"]), []).append(
                        f["state"]["CANNON_ANGLE"] - prev)
                prev = f["state"]["CANNON_ANGLE"]
            left, right = angles[tuple(LEFT)][0], angles[tuple(RIGHT)][0]
            check(left != 0 and right != 0 and (left > 0) != (right > 0),
                  "Left turned the cannon by %s and Right by %s" % (left, right))
            fired = [f for f in frames[1:] if f["keys"] == [32]][0]
            check(fired["state"]["BULLETS_NUMBER"] >= 1, "space fired nothing")

            lines = game.stdout().splitlines()
            names = [l for l in lines if l.startswith("quilvarendos-")]
            check(len(names) == 1, "F12 printed %r" % game.stdout())
            summary = [l for l in lines if l.startswith("end=")]
            check(len(lines) == 2 and len(summary) == 1 and
                  summary[0].startswith("end=escape frames=%d " % frames[-1]["frame"]),
                  "the console got %r besides the screenshot's name" % lines)
            path = os.path.join(d, names[0])
            check(os.path.exists(path), "F12 said %s but no such file" % names[0])
            check(names[0].startswith("quilvarendos-") and names[0].endswith(".png"),
                  "odd screenshot name " + names[0])
            check(png_colour_type(path) == 3, "the F12 screenshot is not an indexed PNG")
            img = png_image(path)
            check((img.width, img.height) == (640, 480), "the F12 screenshot is not 640x480")
            check(game.stderr() == "", "stderr: " + game.stderr())
        finally:
            game.close()


def case_clip_key(binary):
    """F9 saves the last frames as an animated GIF in the current directory
    and prints its name; the game never sees the key."""
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, ["--seed", "7", "--scale", "1", "--fps", "60"], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 40, "forty frames")
            game.key("F9")
            out = game.wait_stdout(lambda o: ".gif" in o, "the clip's name")
            names = [l for l in out.splitlines() if l.endswith(".gif")]
            check(len(names) == 1 and names[0].startswith("quilvarendos-"),
                  "F9 printed %r" % out)
            path = os.path.join(d, names[0])
            with open(path, "rb") as f:
                head = f.read(10)
            check(head[:6] == b"GIF89a", "%s is not a GIF: %r" % (names[0], head))
            width, height = head[6] | head[7] << 8, head[8] | head[9] << 8
            check((width, height) == (640, 480), "the clip is %dx%d" % (width, height))
            game.key("Escape")
            check(game.wait_exit(timeout=5) == 0, "Escape did not end the game")
            check(all_keys(game.frames()) == [27], "the game got %s" % all_keys(game.frames()))
        finally:
            game.close()


def case_held_key_repeats(binary):
    """Holding Right repeats it at the desktop's key-repeat rate, so the
    cannon turns more than one step."""
    with temp_dir() as d, Xvfb() as x:
        x.run("xset", "r", "rate", "200", "30")
        game = Game(binary, x, ["--seed", "7", "--scale", "1"], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            x.run("xdotool", "keydown", "Right")
            time.sleep(1.0)
            x.run("xdotool", "keyup", "Right")
            time.sleep(0.3)
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            frames = game.frames()
            presses = [f for f in frames[1:] if f["keys"] and f["keys"] != [27]]
            check(all(f["keys"] in (RIGHT, RIGHT + RIGHT) for f in presses),
                  "unexpected keys %s" % [f["keys"] for f in presses])
            check(len(presses) >= 5, "a held Right came through %d times" % len(presses))
            start = frames[1]["state"]["CANNON_ANGLE"]
            first = presses[0]["state"]["CANNON_ANGLE"]
            end = frames[-1]["state"]["CANNON_ANGLE"]
            step = first - start
            check(step != 0 and abs(end - start) > abs(step),
                  "the cannon turned from %s to %s, one step being %s" % (start, end, step))
        finally:
            game.close()


# --- the ends --------------------------------------------------------------------------------

def case_ends(binary):
    """The close button, SIGTERM and SIGINT close the window and exit 0."""
    for how in ["close button", "SIGTERM", "SIGINT"]:
        with temp_dir() as d, Xvfb() as x:
            game = Game(binary, x, autopilot_args(), d)
            try:
                wid = game.window()
                game.wait_for(lambda f: len(f) > 10, "the first frames")
                if how == "close button":
                    close_window(x, wid)
                else:
                    game.proc.send_signal(SIGNALS[how])
                rc = game.wait_exit(timeout=3)
                check(rc == 0, "%s: exit code %d" % (how, rc))
                check(game.stderr() == "", "%s: stderr %r" % (how, game.stderr()))
                frames = game.frames()
                # Frames 0..N after the header, then the stop's own end line.
                check(len(frames) > 10 and frames[-2]["frame"] == len(frames) - 3 and
                      frames[-1] == {"frame": frames[-2]["frame"], "end": "stopped"},
                      how + ": the trace was not finished")
            finally:
                game.close()


def case_no_display(binary):
    """Without a display: exactly one line "Graphics Error ..." and exit 1,
    however SDL would otherwise fall back to an invisible driver."""
    table = [
        ("nothing set", {}),
        ("a display that is not running", {"DISPLAY": ":239"}),
        ("x11 asked for by name", {"SDL_VIDEODRIVER": "x11"}),
        ("a Wayland socket that is not there", {"WAYLAND_DISPLAY": "qv-none"}),
    ]
    for label, extra in table:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
        env.update(extra)
        with temp_dir() as d:
            r = subprocess.run([binary, "S", "--seed", "7", "--trace", "t.jsonl"], env=env,
                               cwd=d, capture_output=True, text=True, timeout=20)
        check(r.returncode == 1, "%s: exit code %d" % (label, r.returncode))
        check(r.stdout == "", "%s: stdout %r" % (label, r.stdout))
        lines = r.stderr.split("\n")
        check(len(lines) == 2 and lines[1] == "" and lines[0].startswith("Graphics Error "),
              "%s: stderr %r" % (label, r.stderr))


def case_invisible_driver_by_name(binary):
    """An invisible driver named in SDL_VIDEODRIVER is the user's choice: the
    game runs on it."""
    with temp_dir() as d, Xvfb() as x:
        env = x.env(SDL_VIDEODRIVER="dummy")
        del env["DISPLAY"]
        game = Game(binary, x, autopilot_args(frames=20), d, env=env)
        try:
            frames = game.wait_frame_limit()
            check(len(frames) == 22, "%d trace lines" % len(frames))
            game.proc.send_signal(SIGNALS["SIGTERM"])
            check(game.wait_exit() == 0, "SIGTERM did not exit 0")
            check(game.stderr() == "", "stderr: " + game.stderr())
        finally:
            game.close()


# --- pausing ---------------------------------------------------------------------------------

def frame_count(game):
    return len(game.frames())


def assert_runs(game, running, label):
    a = frame_count(game)
    time.sleep(0.6)
    b = frame_count(game)
    if running:
        check(b > a + 5, "%s: the game should run, ran %d frames" % (label, b - a))
    else:
        check(b == a, "%s: the game should stand still, ran %d frames" % (label, b - a))


def root_window(x):
    out = x.run("xwininfo", "-root").decode()
    return [w for w in out.split() if w.startswith("0x")][0]


def case_focus_pauses(binary):
    """Losing the focus pauses the game until it comes back, unless --no-pause."""
    for no_pause in [False, True]:
        label = "--no-pause" if no_pause else "default"
        with temp_dir() as d, Xvfb() as x:
            args = autopilot_args() + (["--no-pause"] if no_pause else [])
            game = Game(binary, x, args, d)
            try:
                wid = game.window()
                game.wait_for(lambda f: len(f) > 10, "the first frames")
                assert_runs(game, True, label + ", focused")
                x.run("xdotool", "windowfocus", root_window(x))
                if not no_pause:  # the same mark as P's pause
                    game.wait_title(lambda t: " - paused - " in t, label + ": the paused mark")
                assert_runs(game, no_pause, label + ", focus elsewhere")
                check(no_pause or " - paused - " in game.title(), label + ": the mark went")
                x.run("xdotool", "windowfocus", "--sync", wid)
                game.wait_title(lambda t: "paused" not in t, label + ": the mark gone")
                assert_runs(game, True, label + ", focus back")
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
            finally:
                game.close()


def case_hidden_window_stops(binary):
    """While the window is not shown no frame runs."""
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, autopilot_args() + ["--no-pause"], d)
        try:
            wid = game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            x.run("xdotool", "windowunmap", "--sync", wid)
            time.sleep(0.2)
            assert_runs(game, False, "unmapped")
            x.run("xdotool", "windowmap", "--sync", wid)
            time.sleep(0.2)
            assert_runs(game, True, "mapped again")
            game.proc.send_signal(SIGNALS["SIGTERM"])
            check(game.wait_exit() == 0, "SIGTERM did not exit 0")
        finally:
            game.close()


def stands_still_while_answering(game, label):
    """No frame runs, though the window still handles events: F12 saves the
    screen and prints its name while the trace does not grow."""
    n = len(game.frames())
    shots = game.stdout().count("quilvarendos-")
    game.key("F12")
    game.wait_stdout(lambda out: out.count("quilvarendos-") > shots, label + ": F12's name")
    check(len(game.frames()) == n, "%s: %d frames ran" % (label, len(game.frames()) - n))
    return n


def case_pause(binary):
    """P and the Pause key pause and go on: while paused no frame runs, the
    title says so, keys typed then do not reach the game; a key typed before
    the pause is not lost, and a recording made across pauses replays in
    sync."""
    with temp_dir() as d, Xvfb() as x:
        rec = os.path.join(d, "paused.qvr")
        game = Game(binary, x, ["--seed", "5", "--scale", "1", "--record", rec], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            for key in ["p", "Pause", "shift+p"]:
                game.key("Left")
                game.key(key)
                game.wait_title(lambda t: " - paused - P: go on, R: restart, Escape: quit" in t,
                                key + ": the paused mark")
                n = stands_still_while_answering(game, key)
                game.key("Right", "space")  # not for the game while paused
                stands_still_while_answering(game, key + ", keys typed")
                game.key(key)
                game.wait_title(lambda t: "paused" not in t, key + ": going on")
                game.wait_for(lambda f: len(f) > n + 5, key + ": frames after going on")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            frames = game.frames()
            check(all_keys(frames) == LEFT * 3 + [27],
                  "the game got keys %s (Left three times, then Escape)" % all_keys(frames))
        finally:
            game.close()
        r = subprocess.run([binary, "--headless", "--replay", rec], capture_output=True,
                           text=True, timeout=60)
        check(r.returncode == 0 and r.stdout.endswith(" replay=ok\n"),
              "the recording across pauses replays as %r %r" % (r.stdout, r.stderr))


def case_game_over_again(binary):
    """Game over keeps the final picture up and puts the final score (the
    last hit included: seed 1's autopilot game ends with 3252 on its panel
    but 3348 scored) and what to do next in the title. Enter plays again:
    the same game with --seed, a new seed without; each game gets its
    summary line on the console."""
    table = [("--seed 1", ["S", "--seed", "1"], 3348), ("no seed", [], None)]
    for label, args, score in table:
        with temp_dir() as d, Xvfb() as x:
            game = Game(binary, x, args + ["--scale", "1", "--fps", "0"], d)
            try:
                wid = game.window()
                frames = game.wait_for(lambda f: f[-1].get("end") == "game_over", "game over")
                final = frames[-1]["state"]["SCORE"]
                check(score is None or final == score, "%s: scored %d" % (label, final))
                game.wait_title(lambda t: "game over, score %d - Enter: play again, R: restart, "
                                "B: send to the board, Escape: quit" % final in t,
                                label + ": the end in the title")
                shot = window_image(x, wid)
                seed = frames[0]["seed"]
                want = headless_screenshot(binary, d, args + ["--seed", str(seed)])
                # The window says the end in a banner over the picture; the rest is the
                # game's last screen.
                box = banner_box(shot)
                check(box is not None, label + ": no banner over the picture")
                bad = diff_pixels(shot, want, outside=box)
                check(bad == 0, "%s: %d pixels differ from the game's last screen" % (label, bad))
                # Another game, at the slow speed (chosen between games), until Escape.
                game.key("ctrl+s")
                game.key("Return")
                game.wait_title(lambda t: "slow speed" in t, label + ": the next game")
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
                lines = game.stdout().splitlines()
                check(len(lines) == 2, "%s: the console got %r" % (label, lines))
                check(lines[0].startswith("end=game_over frames=%d score=%d " %
                                          (frames[-1]["frame"], final)),
                      "%s: first summary %r" % (label, lines[0]))
                check(lines[0].endswith(" seed=%d" % seed) and lines[1].startswith("end=escape "),
                      "%s: summaries %r" % (label, lines))
                second = int(lines[1].rsplit("seed=", 1)[1])
                check((second == seed) == (score is not None),
                      "%s: the second game's seed is %d, the first's %d" % (label, second, seed))
            finally:
                game.close()


def case_speeds(binary):
    """The normal speed by default; Ctrl+S goes to fast, slow and back to
    normal, the title saying which, and never reaches the game; the title
    shows the controls until the first key; --speed and --fps choose the
    pace at the start (--fps wins); a recording keeps the speed it started
    at."""
    table = [([], ["normal speed", "fast speed", "slow speed", "normal speed"], 12),
             (["--speed", "fast"], ["fast speed", "slow speed"], 20),
             (["--speed", "slow", "--fps", "30"], ["30 frames a second", "slow speed"], 30)]
    for args, titles, header_fps in table:
        label = " ".join(args) or "default"
        with temp_dir() as d, Xvfb() as x:
            rec = os.path.join(d, "speed.qvr")
            game = Game(binary, x, ["--seed", "3", "--scale", "1", "--record", rec] + args, d,
                        pace=False)
            try:
                game.window()
                game.wait_title(lambda t: titles[0] in t and "Left/Right: turn, Space: fire, "
                                "P: pause, R: restart, M: mute, Ctrl+S: speed, Escape: quit" in t,
                                label + ": the pace and the controls")
                for want in titles[1:]:
                    game.key("ctrl+s")
                    game.wait_title(lambda t: want in t, label + ": " + want)
                game.key("Left")
                game.wait_title(lambda t: "Left/Right" not in t and titles[-1] in t,
                                label + ": the controls gone after a key")
                game.wait_for(lambda f: LEFT == all_keys(f), label + ": the Left key")
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
                check(all_keys(game.frames()) == LEFT + [27],
                      "%s: the game got %s" % (label, all_keys(game.frames())))
            finally:
                game.close()
            with open(rec) as f:
                header = f.read().splitlines()[:6]
            check("fps %d" % header_fps in header, "%s: the recording's header %r" % (label, header))


def case_held_key_keeps_up(binary):
    """At 12 frames a second a held key's 25 repeats a second are merged to
    at most one a frame, so the game's queue does not fill: a shot fired as
    Right is let go is fired in the frame it arrives, not after a queue of
    turns."""
    with temp_dir() as d, Xvfb() as x:
        x.run("xset", "r", "rate", "200", "25")
        game = Game(binary, x, ["--seed", "7", "--scale", "1", "--speed", "normal"], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 3, "the first frames")
            x.run("xdotool", "keydown", "Right")
            game.wait_for(lambda f: sum(1 for k in keys_by_frame(f) if k[1] == RIGHT) >= 10,
                          "ten frames with Right")
            x.run("xdotool", "keyup", "Right")
            game.key("space")
            # The queue holds 16 keys: 20 frames on, a lagging game would
            # still be turning, or would have dropped the space.
            upto = len(game.frames()) + 20
            frames = game.wait_for(lambda f: len(f) >= upto, "20 frames after the space")
            by_frame = keys_by_frame(frames)
            check(any(32 in k for _, k in by_frame), "the space never reached the game")
            check(all(k in (RIGHT, [32], RIGHT + [32]) for _, k in by_frame),
                  "frames got %s (at most one Right each)" % [k for _, k in by_frame])
            # The game reads one key a frame: the space, or a Right and then
            # the space in the next frame.
            at = [i for i, f in enumerate(frames) if i > 0 and 32 in f["keys"]][0]
            before = frames[at - 1]["state"]["BULLETS_NUMBER"]
            check(frames[at + 1]["state"]["BULLETS_NUMBER"] > before,
                  "the shot was not fired by frame %d: the game's queue lagged"
                  % frames[at + 1]["frame"])
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()


# --- fullscreen -----------------------------------------------------------------------------

def start_window_manager(x):
    """Fullscreen needs a window manager to honour it: a bare Xvfb has none."""
    wm = subprocess.Popen(["openbox"], env=x.env(), stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=x.env(),
                           capture_output=True, text=True)
        if "window id" in r.stdout:
            return wm
        time.sleep(0.05)
    wm.kill()
    raise Failure("the window manager did not start")


def wait_size(x, wid, size, what):
    deadline = time.monotonic() + 5
    got = None
    while time.monotonic() < deadline:
        got = geometry(x, wid)
        if got == size:
            return
        time.sleep(0.05)
    raise Failure("%s: the window is %s, not %s" % (what, got, size))


def case_fullscreen_toggles(binary):
    """F11 and Alt+Enter toggle fullscreen, once per press even when held;
    --fullscreen starts in it; the game never sees those keys."""
    screen, windowed = (1280, 1024), (640, 480)
    with temp_dir() as d, Xvfb() as x:
        wm = start_window_manager(x)
        x.run("xset", "r", "rate", "200", "30")
        # Stopped after 30 frames, so the picture holds still to be looked at.
        game = Game(binary, x, ["--seed", "7", "--scale", "1", "--frames", "30"], d)
        try:
            wid = game.window()
            game.wait_frame_limit()
            wait_size(x, wid, windowed, "at start")
            steps = [("F11", screen), ("F11", windowed), ("alt+Return", screen),
                     ("alt+Return", windowed)]
            for key, size in steps:
                game.key(key)
                wait_size(x, wid, size, "after " + key)
            # Held for a second it repeats many times, yet toggles only once.
            x.run("xdotool", "keydown", "F11")
            time.sleep(1.0)
            x.run("xdotool", "keyup", "F11")
            time.sleep(0.5)
            wait_size(x, wid, screen, "after holding F11")
            # The whole 4:3 picture (with its white frame) shows between black
            # bars above and below: 1280x960 in 1280x1024.
            img = window_image(x, wid)
            row = lambda y: img.rgb[y * img.width * 3:(y + 1) * img.width * 3]
            check(not any(row(0)) and not any(row(31)), "no black bar above the picture")
            check(any(row(32)), "the picture does not start below the bar")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()
        game = Game(binary, x, ["--seed", "7", "--fullscreen"], d)
        try:
            wid = game.window()
            wait_size(x, wid, screen, "with --fullscreen")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()
            wm.kill()
            wm.wait()


# --- window faults ---------------------------------------------------------------------------

def case_min_size(binary):
    """A window manager cannot shrink the window below 320x240, whichever way
    it draws (an OpenGL renderer makes its window anew when created, which
    drops a minimum size set before it)."""
    for label, extra in [("own surface", {}), ("OpenGL renderer", {"SDL_RENDER_DRIVER": "opengl"})]:
        with temp_dir() as d, Xvfb() as x:
            wm = start_window_manager(x)
            game = Game(binary, x, autopilot_args(frames=5), d, env=x.env(**extra))
            try:
                wid = game.window()
                game.wait_frame_limit()
                wait_size(x, wid, (640, 480), label + ": at start")
                x.run("xdotool", "windowsize", wid, "100", "80")
                wait_size(x, wid, (320, 240), label + ": asked for 100x80")
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
            finally:
                game.close()
                wm.kill()
                wm.wait()


def whole_picture_at(img, want, x0, y0):
    """How many pixels of `want` differ from `img` at (x0, y0), and whether
    everything around it is black."""
    bad = 0
    for y in range(want.height):
        row = img.rgb[((y0 + y) * img.width + x0) * 3:((y0 + y) * img.width + x0 + want.width) * 3]
        if row != want.rgb[y * want.width * 3:(y + 1) * want.width * 3]:
            bad += sum(1 for i in range(0, len(row), 3) if row[i:i + 3] !=
                       want.rgb[y * want.width * 3 + i:y * want.width * 3 + i + 3])
    rows_above = img.rgb[:y0 * img.width * 3]
    rows_below = img.rgb[(y0 + want.height) * img.width * 3:]
    return bad, not any(rows_above) and not any(rows_below)


def case_fullscreen_without_wm(binary):
    """With no window manager to carry it out, --fullscreen, F11 and
    Alt+Enter still give a window over the whole screen with the whole
    picture in it (1280x960, exactly twice the screen, between black bars),
    and back in a window the whole 640x480 picture shows."""
    screen = (1280, 1024)
    with temp_dir() as d, Xvfb() as x:
        args = autopilot_args(frames=30) + ["--fullscreen"]
        game = Game(binary, x, args, d)
        try:
            wid = game.window()
            game.wait_frame_limit()
            still = headless_screenshot(binary, d, autopilot_args(frames=30))
            for step, key, size in [("--fullscreen", None, screen), ("F11", "F11", (640, 480)),
                                    ("Alt+Enter", "alt+Return", screen)]:
                if key:
                    game.key(key)
                wait_size(x, wid, size, step)
                img = window_image(x, wid)
                if size == screen:
                    bad, bars = whole_picture_at(img, enlarge(still, 2), 0, 32)
                else:
                    bad, bars = whole_picture_at(img, still, 0, 0)
                check(bad == 0, "%s: %d pixels of the picture differ" % (step, bad))
                check(bars, "%s: something besides black around the picture" % step)
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()


def case_icon(binary):
    """Run from the build directory, the window has the game's icon: the
    same pixels as the installed 48x48 icon."""
    icon_png = os.path.join(os.path.dirname(binary), "icons", "48x48", "quilvarendos.png")
    check(os.path.exists(icon_png), "no icon was built at " + icon_png)
    want = png_image(icon_png)
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, autopilot_args(frames=5), d)
        try:
            wid = game.window()
            out = x.run("xprop", "-id", wid, "-notype", "-f", "_NET_WM_ICON", "32c", " $0+",
                        "_NET_WM_ICON").decode()
            check("," in out, "the window has no icon: %r" % out[:80])
            values = [int(v) for v in out.split(None, 1)[1].split(",")]
            check(values[:2] == [want.width, want.height], "icon size %s" % values[:2])
            got = b"".join(bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255))
                           for v in values[2:2 + want.width * want.height])
            check(got == want.rgb, "the window's icon differs from the installed one")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()


def case_scale_clamped(binary):
    """--scale 16 on a 1280x1024 screen opens the largest window that shows
    (1280x960), not a 10240x7680 one."""
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, autopilot_args(frames=5, scale=16), d)
        try:
            wid = game.window()
            wait_size(x, wid, (1280, 960), "--scale 16")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()


# --- replays --------------------------------------------------------------------------------

REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")


def case_replay_plays(binary):
    """A replay plays in the window at its recorded pace and in sync, the
    player's keys (other than the viewer's) do not reach it, and it ends as
    the recorded game did; its
    last picture stays up with "replay finished" and the score in the title
    until Escape, and the console gets the summary line."""
    with temp_dir() as d, Xvfb() as x:
        replay = os.path.join(REPLAYS, "human_640x480.qvr")
        game = Game(binary, x, ["--replay", replay, "--scale", "1"], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            for name in ["Up", "Down", "a"]:
                game.key(name)
            # However slowly the machine plays it: until the end line.
            frames = game.wait_for(lambda f: f[-1].get("end"), "the end of the replay")
            score = frames[-1]["state"]["SCORE"]
            game.wait_title(lambda t: "replay finished, score %d" % score in t and
                            "Enter: watch again, Escape: quit" in t, "the end in the title")
            check(game.proc.poll() is None, "the window closed at the end of the replay")
            game.key("Escape")
            rc = game.wait_exit(timeout=20)
            check(rc == 0, "exit code %d, stderr %r" % (rc, game.stderr()))
            check(game.stdout().startswith("end=escape frames=400 ") and
                  game.stdout().endswith(" replay=ok\n"), "the console got %r" % game.stdout())
            frames = game.frames()
            check(frames[-1]["end"] == "escape" and frames[-1]["frame"] == 400,
                  "the replay ended at frame %s by %s" % (frames[-1]["frame"], frames[-1]["end"]))
            recorded = {}
            with open(replay) as f:
                for line in f:
                    if line.startswith("key "):
                        fields = [int(v) for v in line.split()[1:]]
                        recorded.setdefault(fields[0], []).extend(fields[1:])
            played = dict(keys_by_frame(frames))
            check(played == recorded, "the window played keys %s, the replay has %s"
                  % (sorted(played.items())[:5], sorted(recorded.items())[:5]))
            check(game.stderr() == "", "stderr: " + game.stderr())
        finally:
            game.close()


def viewer_frame(title):
    """The frame the viewer's title shows, or None."""
    m = re.search(r"frame (\d+) / (\d+)", title)
    return int(m.group(1)) if m else None


def case_viewer(binary):
    """The viewer's controls in the window: --from starts at its frame; Space
    pauses; comma and period step a frame; Left and Right jump 5 seconds;
    minus and equal change the speed; End goes to the last frame and Home
    back from there; a click on the bar below the picture seeks there. The
    bar is outside the picture: the window grows by it and shows the
    timeline in the game's cyan."""
    with temp_dir() as d, Xvfb() as x:
        replay = os.path.join(REPLAYS, "won_640x480.qvr")  # 3913 frames at 60
        game = Game(binary, x, ["--replay", replay, "--scale", "1", "--from", "600"], d)
        try:
            wid = game.window()
            t = game.wait_title(lambda t: viewer_frame(t) is not None, "the viewer's frame")
            check(viewer_frame(t) >= 600, "--from 600 starts at frame %s" % viewer_frame(t))
            frames = game.frames()
            check(frames[1]["frame"] == 0 and len(frames) > 600,
                  "the frames before --from ran (and were traced)")
            check(geometry(x, wid) == (640, 504), "the window is %sx%s" % geometry(x, wid))
            game.key("space")
            t = game.wait_title(lambda t: ", paused" in t, "the pause")
            at = viewer_frame(t)
            steps = [("comma", -1), ("period", 1), ("Left", -300), ("Right", 300)]
            for name, by in steps:
                game.key(name)
                at += by
                game.wait_title(lambda t, want=at: viewer_frame(t) == want,
                                "%s: frame %d" % (name, at))
            game.key("minus")
            game.wait_title(lambda t: ", 1/2x, paused" in t, "slower: 1/2x")
            game.key("equal", "equal")
            game.wait_title(lambda t: ", 2x, paused" in t, "faster twice: 2x")
            game.key("End")
            game.wait_title(lambda t: "replay finished" in t, "the end")
            shot = window_image(x, wid)
            cyan = sum(1 for px in range(0, 640, 8) if shot.pixel(px, 481) == (0, 170, 170))
            check(cyan == 80, "the bar's timeline is full at the end (%d of 80)" % cyan)
            game.key("Home")
            game.wait_title(lambda t: viewer_frame(t) == 0, "Home from the end: frame 0")
            x.run("xdotool", "mousemove", "--window", wid, "320", "484", "click", "1")
            t = game.wait_title(lambda t: viewer_frame(t) not in (None, 0), "the click's seek")
            check(abs(viewer_frame(t) - 3913 / 2) < 40, "a click mid-bar: frame %s" % viewer_frame(t))
            game.key("space")
            game.wait_title(lambda t: ", paused" not in t and viewer_frame(t) > 2000, "playing on")
            game.key("Escape")
            rc = game.wait_exit(timeout=10)
            check(rc == 0, "exit code %d, stderr %r" % (rc, game.stderr()))
            check(game.stdout().startswith("end=game_over frames=3913 ") and
                  game.stdout().endswith(" replay=ok\n"),
                  "one summary, the replay's end, in sync: %r" % game.stdout())
            # The trace followed the playback until the first seek back.
            frames = game.frames()
            check(frames[-1].get("end") == "stopped",
                  "the trace ends where the first seek back was: %r" % frames[-1])
        finally:
            game.close()


def case_show_keys(binary):
    """--show-keys: a bar below the picture shows the keys the game took and
    who plays; the picture above it is the headless screenshot's, pixel for
    pixel, and the trace is the headless run's: the keys shown are never in
    the game's pixels."""
    with temp_dir() as d, Xvfb() as x:
        args = autopilot_args(frames=150)
        game = Game(binary, x, args + ["--show-keys"], d)
        try:
            wid = game.window()
            game.wait_frame_limit()
            shot = window_image(x, wid)
            check((shot.width, shot.height) == (640, 504),
                  "the window is %dx%d" % (shot.width, shot.height))
            want = headless_screenshot(binary, d, args)
            picture = Image(640, 480, shot.rgb[:640 * 480 * 3])
            bad = diff_pixels(picture, want)
            check(bad == 0, "%d pixels of the picture differ from the headless screenshot" % bad)
            text = sum(1 for py in range(480, 504) for px in range(0, 640)
                       if shot.pixel(px, py) == (0xC0, 0xC0, 0xC0))
            check(text > 50, "the bar's words are drawn (%d pixels)" % text)
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            traced = [f.get("fb") for f in game.frames()[1:]]
            headless = subprocess.run([binary] + args + ["--headless", "--fps", "60", "--trace", "-"],
                                      capture_output=True, text=True, check=True).stdout
            want_fb = [json.loads(line).get("fb") for line in headless.splitlines()[1:]]
            check(traced == want_fb, "the window's trace is the headless run's")
        finally:
            game.close()


def case_replay_escape(binary):
    """Escape while watching a replay ends it promptly with exit code 0."""
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, ["--replay", os.path.join(REPLAYS, "won_640x480.qvr"),
                                "--scale", "1"], d)
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 30, "the first frames")
            game.key("Escape")
            rc = game.wait_exit(timeout=3)
            check(rc == 0, "exit code %d" % rc)
            frames = game.frames()
            check(frames[-1]["frame"] < 3913, "the replay ran to its end despite Escape")
        finally:
            game.close()


def case_restart(binary):
    """R restarts the game with its seed: the trace (the first game's) ends
    "restarted", and the game played again is frame for frame a fresh run
    with that seed, pause or not; each gets its summary line. While a replay
    plays, R does nothing."""
    args = autopilot_args(frames=300, seed=11)
    for pause in [False, True]:
        label = "paused, then R" if pause else "R"
        with temp_dir() as d, Xvfb() as x:
            game = Game(binary, x, args, d)
            try:
                wid = game.window()
                game.wait_for(lambda f: len(f) > 40, label + ": the first frames")
                game.key("Left", "space")  # the autopilot gives way to the player
                if pause:
                    game.key("p")
                    game.wait_title(lambda t: " - paused - " in t, label + ": the paused mark")
                game.key("r")
                frames = game.wait_for(lambda f: f[-1].get("end") == "restarted",
                                       label + ": the first game's end")
                check(any(f.get("keys") for f in frames[1:-1]),
                      label + ": the first game got no key")
                game.wait_title(lambda t: "stopped at frame 300," in t, label + ": the game again")
                shot = window_image(x, wid)
                bad = diff_pixels(shot, headless_screenshot(binary, d, args))
                check(bad == 0,
                      "%s: %d pixels differ from a fresh run's last screen" % (label, bad))
                game.key("Escape")
                check(game.wait_exit() == 0, label + ": Escape did not exit 0")
                lines = game.stdout().splitlines()
                fresh = subprocess.run([binary] + args + ["--headless"], capture_output=True,
                                       text=True, timeout=60, check=True).stdout.strip()
                check(len(lines) == 2 and lines[0].startswith("end=restarted ") and
                      lines[0].endswith(" seed=11") and lines[1] == fresh,
                      "%s: the console got %r (a fresh run: %r)" % (label, lines, fresh))
            finally:
                game.close()
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, ["--replay", os.path.join(REPLAYS, "won_640x480.qvr"),
                                "--scale", "1"], d)
        try:
            game.window()
            n = len(game.wait_for(lambda f: len(f) > 30, "the replay's first frames"))
            game.key("r")
            game.wait_for(lambda f: len(f) > n + 60, "the replay going on after R")
            check(all(f.get("end") is None for f in game.frames()[1:]), "R ended the replay")
            check("watching a replay" in game.title(), "the title is %r" % game.title())
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            check(len(game.stdout().splitlines()) == 1, "R while watching: %r" % game.stdout())
        finally:
            game.close()


def keycodes(x, keysyms):
    """The X keycodes of the keys that type `keysyms` on the display's layout."""
    found = {}
    for line in x.run("xmodmap", "-pke").decode().splitlines():
        code, _, syms = line.partition("=")
        for sym in syms.split()[:1]:
            if sym in keysyms and sym not in found:
                found[sym] = code.split()[1]
    check(len(found) == len(keysyms), "no key types %s" % sorted(set(keysyms) - set(found)))
    return [found[s] for s in keysyms]


def case_hebrew_layout(binary):
    """On a Hebrew layout, where the letter keys type Hebrew letters, P (pe)
    pauses and goes on, a letter key moved in the settings (fire to F,
    kaph) fires, and R (resh) restarts the game: the keys go by where they
    are. No Hebrew letter reaches the game."""
    args = autopilot_args(frames=300, seed=11)
    with temp_dir() as d, Xvfb() as x:
        x.run("setxkbmap", "-layout", "il")
        check("layout:     il" in x.run("setxkbmap", "-query").decode(), "no Hebrew layout")
        pe, kaph, resh = keycodes(x, ["hebrew_pe", "hebrew_kaph", "hebrew_resh"])
        config = os.path.join(d, "config")
        os.makedirs(os.path.join(config, "quilvarendos"))
        with open(os.path.join(config, "quilvarendos", "settings"), "w") as f:
            f.write("muted=1\nkey.fire=f\n")
        game = Game(binary, x, args, d, env=x.env(XDG_CONFIG_HOME=config, SDL_AUDIODRIVER="dummy"))
        try:
            game.window()
            game.wait_for(lambda f: len(f) > 40, "the first frames")
            game.key("Left", kaph)  # the autopilot gives way to the player
            game.wait_for(lambda f: all_keys(f) == LEFT + [SPACE], "Left and F's fire")
            game.key(pe)
            game.wait_title(lambda t: " - paused - " in t, "pe: the paused mark")
            game.key(pe)
            game.wait_title(lambda t: "paused" not in t, "pe: going on")
            game.key(resh)
            frames = game.wait_for(lambda f: f[-1].get("end") == "restarted",
                                   "resh: the first game's end")
            check(all_keys(frames[:-1]) == LEFT + [SPACE],
                  "the first game got keys %s" % all_keys(frames[:-1]))
            game.wait_title(lambda t: "stopped at frame 300," in t, "the game again")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            lines = game.stdout().splitlines()
            check(len(lines) == 2 and lines[0].startswith("end=restarted "),
                  "the console got %r" % lines)
        finally:
            game.close()


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case("window_test.py", CASES))
