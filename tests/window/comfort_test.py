"""Window tests of what the window adds around the game: its sounds (heard
through SDL's disk audio driver, which writes what would be played) and its
settings file.

    comfort_test.py BINARY CASE
"""

import json
import os
import re
import struct
import subprocess
import sys
import time
import zlib

from xharness import (Failure, Game, Image, Xvfb, all_keys, banner_box, check, geometry,
                      headless_screenshot, png_image, run_case, temp_dir, window_image)

RATE = 48000
SPACE = 32
REPLAYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays")


def sound_env(x, d, **extra):
    # The disk driver takes a buffer of 1024 samples (21.3 ms) every
    # SDL_DISKAUDIODELAY ms, by default 21: a little faster than the game
    # makes them, so the window's lead of silence would run out in a long
    # test. At 22 it is a little slower and the queue never runs dry.
    env = x.env(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(d, "audio.raw"),
                SDL_DISKAUDIODELAY="22", XDG_CONFIG_HOME=os.path.join(d, "config"))
    env.update(extra)
    return env


def samples(d):
    path = os.path.join(d, "audio.raw")
    check(os.path.exists(path), "no audio was written")
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])


def onsets(s, quiet):
    """Where sound starts after at least `quiet` samples of silence."""
    out, zeros = [], quiet
    for i, v in enumerate(s):
        if v == 0:
            zeros += 1
            continue
        if zeros >= quiet:
            out.append(i)
        zeros = 0
    return out


def event_frames(frames):
    """The frames that sound, read off the trace: a space taken with room for
    a bullet, an explosion starting, a new level, the end of the game."""
    events, waiting = {}, []
    prev = frames[1]["state"]
    for f in frames[2:]:
        s = f["state"]
        waiting += f["keys"]
        # One command a frame while no explosion runs: the oldest key waiting.
        if prev["FIRE_POINTS_NUMBER"] == 0:
            key = waiting.pop(0) if waiting else None
            if key == 0:
                waiting.pop(0)  # an extended key's scan code
            if key == SPACE and prev["BULLETS_NUMBER"] < 5:
                events.setdefault(f["frame"], set()).add("fire")
            if s["FIRE_POINTS_NUMBER"] != 0:
                events.setdefault(f["frame"], set()).add(
                    "hit" if s["EXPLOSION_WIPING"] else "cannon")
        if s["LEVEL"] > prev["LEVEL"] and f.get("end") != "game_over":
            events.setdefault(f["frame"], set()).add("level")
        if f.get("end") == "game_over":
            events.setdefault(f["frame"], set()).add("over")
        prev = s
    return events


def play_and_listen(binary, args, fps, wanted_kinds, until):
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, args + ["--fps", str(fps)], d, env=sound_env(x, d))
        try:
            game.window()
            frames = game.wait_for(until, "the game's events")
            game.key("Escape")
            check(game.wait_exit(timeout=15) == 0, "Escape did not exit 0")
            frames = game.frames()
        finally:
            game.close()
        s = samples(d)
    per_frame = RATE // fps
    events = event_frames(frames)
    kinds = set().union(*events.values()) if events else set()
    check(wanted_kinds <= kinds, "the game had %s, not %s" % (sorted(kinds), sorted(wanted_kinds)))
    heard = onsets(s, RATE // 200)  # 5 ms of silence between two sounds
    check(len(heard) >= 3, "only %d sounds were heard: %s" % (len(heard), heard))
    # The first sound is the first event's; every other starts exactly as
    # many frames later as its event came.
    first = min(events)
    heard_frames = []
    for at in heard:
        frames_later, rest = divmod(at - heard[0], per_frame)
        check(rest == 0, "a sound starts %d samples off a frame's start" % rest)
        heard_frames.append(first + frames_later)
    stray = [f for f in heard_frames if f not in events]
    check(not stray, "sounds at frames %s, which had no event (events: %s)" %
          (stray, sorted(events)))
    return events, heard_frames


def case_sounds_at_their_frames(binary):
    """Shots, a hit and its explosion, a new level: each sound starts with
    the frame that shows its event."""
    keys = "2:space 4:space 30:space 34:space 38:space"
    events, heard = play_and_listen(
        binary, ["--seed", "7", "--mode", "640x200", "--keys", keys, "--frames", "60"], 12,
        {"fire", "hit", "level"}, lambda f: f[-1].get("end") == "frame_limit")
    for kind in ("fire", "hit", "level"):
        check(any(kind in events[f] for f in heard), "no %s was heard: %s" % (kind, heard))


def case_lives_lost_and_game_over_sound(binary):
    """The target reaches the cannon three times (seed 20, nobody playing):
    each explosion of the cannon is heard at its frame, and the end."""
    events, heard = play_and_listen(
        binary, ["--seed", "20", "--mode", "640x200"], 30, {"cannon", "over"},
        lambda f: f[-1].get("end") == "game_over")
    cannons = [f for f in heard if "cannon" in events[f]]
    check(len(cannons) == 3, "%d of the 3 cannon explosions were heard" % len(cannons))


def viewer_frame(title):
    """The frame the viewer's title shows, or None."""
    m = re.search(r"frame (\d+) / (\d+)", title)
    return int(m.group(1)) if m else None


def case_sounds_after_a_seek_back(binary):
    """A replay watched, paused, sought back to its start (Home) and played
    again: its sounds keep coming, each at a frame of its events, as a
    straight playback has them."""
    replay = os.path.join(REPLAYS, "human_720x348.qvr")  # shots from frame 40 on, at 60
    straight = subprocess.run([binary, "--headless", "--replay", replay, "--trace", "-"],
                              capture_output=True, text=True, check=True).stdout
    events = event_frames([json.loads(line) for line in straight.splitlines()])
    fps = 60
    with temp_dir() as d, Xvfb() as x:
        game = Game(binary, x, ["--replay", replay, "--scale", "1"], d, env=sound_env(x, d))
        try:
            game.window()
            game.wait_title(lambda t: (viewer_frame(t) or 0) >= 240, "frame 240")
            game.key("space")
            game.wait_title(lambda t: ", paused" in t, "the pause")
            game.key("Home")
            game.wait_title(lambda t: viewer_frame(t) == 0, "Home: frame 0")
            sought = len(samples(d))  # what sounded before the seek is behind this
            game.key("space")
            game.wait_title(lambda t: (viewer_frame(t) or 0) >= 320, "frame 320 again")
            game.key("Escape")
            check(game.wait_exit(timeout=15) == 0, "Escape did not exit 0")
        finally:
            game.close()
        s = samples(d)[sought:]
    # A sound already going at the seek is not one that starts after it.
    heard = [at for at in onsets(s, RATE // 200) if at > 0]
    check(len(heard) >= 10, "only %d sounds after the seek back: %s" % (len(heard), heard))
    first = min(events)
    heard_frames = []
    for at in heard:
        frames_later, rest = divmod(at - heard[0], RATE // fps)
        check(rest == 0, "a sound starts %d samples off a frame's start" % rest)
        heard_frames.append(first + frames_later)
    stray = [f for f in heard_frames if f not in events]
    check(not stray, "sounds at frames %s, which had no event (events: %s)" %
          (stray, sorted(events)))


def silent_run(binary, args, env_extra=None, settings=None):
    with temp_dir() as d, Xvfb() as x:
        if settings is not None:
            os.makedirs(os.path.join(d, "config", "quilvarendos"))
            with open(os.path.join(d, "config", "quilvarendos", "settings"), "w") as f:
                f.write(settings)
        game = Game(binary, x, args, d, env=sound_env(x, d, **(env_extra or {})))
        try:
            game.window()
            game.wait_for(lambda f: f[-1].get("end") == "frame_limit", "the frame limit")
            game.key("Escape")
            check(game.wait_exit(timeout=15) == 0, "Escape did not exit 0")
            err = game.stderr()
        finally:
            game.close()
        return samples(d), err


def case_mute_and_settings(binary):
    """--mute and a settings file's muted=1 leave the game silent; volume=
    scales it; a bad settings file is named in a message and the defaults
    (sound on) are used."""
    keys = "2:space 4:space 6:space"
    args = ["--seed", "7", "--mode", "640x200", "--keys", keys, "--frames", "20"]
    loud, _ = silent_run(binary, args)
    peak = max(abs(v) for v in loud)
    check(peak > 1000, "the game was not heard (peak %d)" % peak)
    for label, extra, settings in [("--mute", ["--mute"], None),
                                   ("muted=1", [], "muted=1\n"),
                                   ("volume=0", [], "volume=0\n"),
                                   ("--volume 0", ["--volume", "0"], "volume=80\n")]:
        s, _ = silent_run(binary, args + extra, settings=settings)
        check(max(abs(v) for v in s) == 0, label + ": the game was heard")
    half, _ = silent_run(binary, args + ["--volume", "35"])
    check(abs(max(abs(v) for v in half) * 2 - peak) < peak * 0.05,
          "--volume 35 is not half the default 70")
    bad, err = silent_run(binary, args, settings="muted=1\nloud=yes\n")
    check("bad settings file" in err and "line 2" in err and "using the default settings" in err,
          "a bad settings file gave the message %r" % err)
    check(max(abs(v) for v in bad) == peak, "a bad settings file did not give the defaults")


def case_m_mutes_and_is_remembered(binary):
    """M mutes at once and the settings file keeps it: the next game starts
    silent; M there brings the sound back, and the file says so."""
    args = ["--seed", "7", "--mode", "640x200", "--keys", "40:space 44:space", "--frames", "60",
            "--fps", "12"]
    with temp_dir() as d, Xvfb() as x:
        config = os.path.join(d, "config")
        settings = os.path.join(config, "quilvarendos", "settings")
        for run, want_muted in [(1, True), (2, False)]:
            here = os.path.join(d, "run%d" % run)  # each run's own trace and audio
            os.makedirs(here)
            game = Game(binary, x, args, here, env=sound_env(x, here, XDG_CONFIG_HOME=config))
            try:
                game.window()
                game.wait_for(lambda f: len(f) > 5, "the first frames")
                game.key("m")
                game.wait_for(lambda f: f[-1].get("end") == "frame_limit", "the frame limit")
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape did not exit 0")
                frames = game.frames()
            finally:
                game.close()
            check(not any(f["keys"] for f in frames[1:] if f["frame"] < 40),
                  "run %d: M reached the game" % run)
            with open(settings) as f:
                kept = f.read()
            check(("muted=1" in kept) == want_muted, "run %d: the settings say %r" % (run, kept))
            peak = max(abs(v) for v in samples(here))
            check((peak == 0) == want_muted, "run %d: the peak is %d" % (run, peak))


def case_headless_is_silent(binary):
    """The headless game opens no audio at all."""
    with temp_dir() as d:
        env = dict(os.environ, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(d, "audio.raw"))
        subprocess.run([binary, "--headless", "--seed", "7", "--mode", "640x200", "--keys",
                        "2:space", "--frames", "30"], env=env, check=True, capture_output=True,
                       timeout=60)
        check(not os.path.exists(os.path.join(d, "audio.raw")), "headless wrote audio")


def white_inside(img, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
               if img.pixel(x, y) == (255, 255, 255))


def grab(x, wid):
    """One picture of the window (while the game runs it never stands still)."""
    w, h = geometry(x, wid)
    return Image(w, h, x.run("import", "-window", wid, "-depth", "8", "rgb:-"))


def wait_banner(game, x, wid, present, what, still=True):
    """Takes the window's picture until the banner is there (or gone)."""
    for _ in range(100):
        shot = window_image(x, wid) if still else grab(x, wid)
        box = banner_box(shot)
        if (box is not None) == present:
            return shot, box
        check(game.proc.poll() is None, "the game exited while waiting for " + what)
    raise Failure("timed out waiting for " + what)


def banner_in_fullscreen(binary, renderer):
    """In fullscreen the window says over its picture: paused (and the game
    stands still), the speed just chosen (for a moment), the end with Enter
    to play again. A screenshot taken meanwhile is the game's screen alone.
    The pictures are kept in the build's folder for a look. `renderer`
    names an SDL renderer to draw through (None: the window's surface)."""
    tag = renderer or "surface"
    keep = os.path.join(os.getcwd(), "comfort-shots")
    os.makedirs(keep, exist_ok=True)
    with temp_dir() as d, Xvfb() as x:
        extra = {"SDL_RENDER_DRIVER": renderer} if renderer else {}
        game = Game(binary, x, ["--seed", "20", "--mode", "640x200", "--fullscreen"], d,
                    env=sound_env(x, d, **extra))
        try:
            wid = game.window()
            game.wait_for(lambda f: len(f) > 10, "the first frames")
            wait_banner(game, x, wid, False, "a picture without a banner", still=False)
            game.key("p")
            game.wait_title(lambda t: "paused" in t, "the pause")
            shot, box = wait_banner(game, x, wid, True, "the paused banner")
            check(shot.width == 1280 and shot.height == 1024,
                  tag + ": not fullscreen: %dx%d" % (shot.width, shot.height))
            check(white_inside(shot, box) > 100, "the paused banner has no text")
            subprocess.run(["convert", "-size", "%dx%d" % (shot.width, shot.height), "-depth",
                            "8", "rgb:-", os.path.join(keep, "paused-fullscreen-%s.png" % tag)],
                           input=shot.rgb, check=True)
            n = len(game.frames())
            game.key("F12")
            name = game.wait_stdout(lambda o: ".png" in o, "the screenshot's name").split()[-1]
            check(banner_box(png_image(os.path.join(d, name))) is None,
                  "the screenshot has the banner in it")
            check(len(game.frames()) == n, "frames ran while paused")
            game.key("p")
            wait_banner(game, x, wid, False, "the banner gone after the pause", still=False)
            game.key("ctrl+s")
            wait_banner(game, x, wid, True, "the speed's banner", still=False)
            wait_banner(game, x, wid, False, "the speed's banner gone again", still=False)
            game.wait_for(lambda f: f[-1].get("end") == "game_over", "game over")
            game.wait_title(lambda t: "game over" in t, "the end in the title")
            shot, box = wait_banner(game, x, wid, True, "the game over banner")
            check(white_inside(shot, box) > 200, "the game over banner has no text")
            subprocess.run(["convert", "-size", "%dx%d" % (shot.width, shot.height), "-depth",
                            "8", "rgb:-", os.path.join(keep, "game-over-fullscreen-%s.png" % tag)],
                           input=shot.rgb, check=True)
            game.key("Return")
            wait_banner(game, x, wid, False, "the banner gone in the next game", still=False)
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()


def case_banner_in_fullscreen(binary):
    banner_in_fullscreen(binary, None)


def case_banner_in_fullscreen_renderer(binary):
    banner_in_fullscreen(binary, "software")


def case_palette_shown(binary):
    """The window shows the game in the palette chosen: exactly the headless
    screenshot taken with it, whose colour table is that palette."""
    for palette in ["protanopia", "high-contrast"]:
        with temp_dir() as d, Xvfb() as x:
            args = ["S", "--seed", "7", "--mode", "640x480", "--scale", "1", "--frames", "40",
                    "--palette", palette]
            game = Game(binary, x, args, d, env=sound_env(x, d))
            try:
                wid = game.window()
                game.wait_frame_limit()
                shot = window_image(x, wid)
                want = headless_screenshot(binary, d, args)
                check(shot.rgb == want.rgb, palette + ": the window differs from the screenshot")
                exact = headless_screenshot(binary, d, args[:-2])
                check(shot.rgb != exact.rgb, palette + ": the window shows the exact colours")
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape did not exit 0")
            finally:
                game.close()


def png_table_and_indices(path):
    """An indexed PNG's colour table (as 0xRRGGBB numbers) and its image data
    unpacked (the rows of indices, each after its filter byte)."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    at, table, packed = 8, [], b""
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"PLTE":
            table = [int.from_bytes(body[i:i + 3], "big") for i in range(0, n, 3)]
        elif kind == b"IDAT":
            packed += body
        at += 12 + n
    return table, zlib.decompress(packed)


def case_palette_from_settings(binary):
    """The settings file's palette= line is the window's palette: its picture
    is the headless screenshot taken with that palette, and so is its own
    screenshot (the indices of the exact palette's, that palette as its
    colour table), while the trace is the exact palette's to the byte.
    --palette wins for its run, and M then saves the file's palette as it was."""
    args = ["S", "--seed", "7", "--mode", "640x480", "--scale", "1", "--frames", "40"]
    with temp_dir() as d, Xvfb() as x:
        config = os.path.join(d, "config")
        settings = os.path.join(config, "quilvarendos", "settings")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write("volume=30\npalette=tritanopia\n")
        exact_png = os.path.join(d, "exact.png")
        subprocess.run([binary] + args + ["--headless", "--screenshot", exact_png], check=True,
                       capture_output=True, timeout=60)
        exact_table, exact_indices = png_table_and_indices(exact_png)
        traces, shots = {}, {}
        for run, extra in [("file", []), ("option", ["--palette", "exact"])]:
            shot_png = os.path.join(d, run + ".png")
            game = Game(binary, x, args + extra + ["--screenshot", shot_png], d,
                        env=sound_env(x, d, XDG_CONFIG_HOME=config))
            try:
                wid = game.window()
                game.wait_frame_limit()
                shots[run] = window_image(x, wid)
                if run == "option":
                    game.key("m")
                    deadline = time.monotonic() + 10
                    while "muted=1" not in open(settings).read():
                        check(time.monotonic() < deadline, "M did not save the settings")
                        check(game.proc.poll() is None, "the game exited before M was saved")
                        time.sleep(0.05)
                game.key("Escape")
                check(game.wait_exit() == 0, "Escape did not exit 0")
                with open(game.trace_path, "rb") as f:
                    traces[run] = f.read()
                table, indices = png_table_and_indices(shot_png)
                want = "tritanopia" if run == "file" else "exact"
                check(indices == exact_indices, run + ": the screenshot's indices differ")
                check((table == exact_table) == (want == "exact"),
                      run + ": the screenshot's colour table is not " + want + "'s")
            finally:
                game.close()
        check(shots["file"].rgb == headless_screenshot(binary, d, args + ["--palette",
                                                                          "tritanopia"]).rgb,
              "the window does not show the settings file's palette")
        check(shots["option"].rgb == headless_screenshot(binary, d, args).rgb,
              "--palette exact did not win over the settings file")
        check(len(traces["file"]) > 1000 and traces["file"] == traces["option"],
              "the traces differ with the palette")
        with open(settings) as f:
            kept = f.read()
        check("muted=1" in kept and "volume=30" in kept and "palette=tritanopia" in kept,
              "M saved %r" % kept)


LEFT, RIGHT = [0, 75], [0, 77]


def case_remapped_keys(binary):
    """Keys moved in the settings file play, the keys they left do nothing,
    the title shows them as moved; a conflict is refused with a message and
    the defaults kept, and --reset-keys puts the defaults back in the file."""
    with temp_dir() as d, Xvfb() as x:
        config = os.path.join(d, "config")
        settings = os.path.join(config, "quilvarendos", "settings")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write("muted=1\nkey.left=a\nkey.right=d\nkey.fire=w\nkey.pause=f5\n")
        game = Game(binary, x, ["--seed", "7", "--mode", "640x200"], d,
                    env=sound_env(x, d, XDG_CONFIG_HOME=config))
        try:
            game.window()
            game.wait_title(lambda t: "A/D: turn, W: fire, F5: pause, R: restart, M: mute" in t,
                            "the moved keys in the title")
            # The old keys first: Left, Right, space and P do nothing now
            # (not even as the game's characters).
            game.key("Left", "Right", "space", "p", "a", "d", "w")
            game.wait_for(lambda f: len(all_keys(f)) >= 5, "the moved keys")
            game.key("F5")
            game.wait_title(lambda t: " - paused - F5: go on, R: restart, Escape: quit" in t,
                            "F5: the paused mark")
            game.key("F5")
            game.wait_title(lambda t: "paused" not in t, "F5: going on")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
            frames = game.frames()
            check(all_keys(frames) == LEFT + RIGHT + [SPACE, 27],
                  "the game got keys %s" % all_keys(frames))
            fired = [f for f in frames[1:] if f["keys"] == [SPACE]][0]
            check(fired["state"]["BULLETS_NUMBER"] >= 1, "w fired nothing")
            check(game.stderr() == "", "stderr: " + game.stderr())
        finally:
            game.close()
    _, err = silent_run(binary, ["--seed", "7", "--mode", "640x200", "--frames", "3"],
                        settings="key.fire=p\n")
    check("key 'p' is bound to both fire and pause; using the default settings" in err,
          "a conflict gave the message %r" % err)
    with temp_dir() as d, Xvfb() as x:
        config = os.path.join(d, "config")
        settings = os.path.join(config, "quilvarendos", "settings")
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write("volume=40\nkey.left=a\n")
        game = Game(binary, x, ["--seed", "7", "--reset-keys"], d,
                    env=sound_env(x, d, XDG_CONFIG_HOME=config))
        try:
            game.window()
            game.wait_title(lambda t: "Left/Right: turn" in t, "the default keys in the title")
            game.key("Escape")
            check(game.wait_exit() == 0, "Escape did not exit 0")
        finally:
            game.close()
        with open(settings) as f:
            kept = f.read()
        check("key." not in kept and "volume=40" in kept, "--reset-keys left %r" % kept)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(run_case("comfort_test.py", CASES))
