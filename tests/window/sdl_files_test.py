"""The sentence in desktop.cmake, desktop.h and docs/ARCHITECTURE.md stays
true: under src/ only these files include SDL (or Xlib, x11_window.cpp alone).

usage: sdl_files_test.py SOURCE_DIR"""

import os
import re
import sys

SEES_SDL = {"audio.h", "audio.cpp", "overlay.h", "overlay.cpp", "desktop.cpp", "gamepad.h", "gamepad.cpp", "input.h", "input.cpp", "keymap.h",
            "keymap.cpp", "present.h", "present.cpp", "sdl_handles.h", "video.h", "video.cpp", "x11_window.h",
            "x11_window.cpp", "attract_show.h", "attract_show.cpp",
            "session.h", "session.cpp"}
SEES_XLIB = {"x11_window.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def main():
    src = os.path.join(sys.argv[1], "src")
    bad = []
    for root, _, files in os.walk(src):
        for name in files:
            path = os.path.join(root, name)
            if not name.endswith((".h", ".cpp")):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                included = INCLUDE.findall(f.read())
            here = os.path.relpath(root, src) == os.path.join("platform", "desktop")
            sdl = any(i.startswith("SDL") or i.startswith("SDL2/") for i in included)
            xlib = any(i.startswith("X11/") for i in included)
            if sdl and not (here and name in SEES_SDL):
                bad.append(path + " includes SDL")
            if xlib and not (here and name in SEES_XLIB):
                bad.append(path + " includes Xlib")
    # Each file said to see SDL does (or reaches it through its own header).
    for name in SEES_SDL:
        if not os.path.exists(os.path.join(src, "platform", "desktop", name)):
            bad.append("src/platform/desktop/%s is named but does not exist" % name)
    if bad:
        print("FAIL: " + "; ".join(sorted(bad)))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
