"""The Debian packages that `make package` builds, quilvarendos and (with the
board built) quilvarendos-board: made with CPack into the build directory,
looked into with dpkg-deb, checked with lintian; the game installed into a
scratch root with dpkg --root and removed again, the board unpacked with
dpkg -x, its service checked with systemd-analyze and its server started from
there on 127.0.0.1.

    package_test.py CASE --build-dir DIR --binary FILE --source-dir DIR
                    --cpack FILE --icon-sizes 48,192
                    [--board-binary FILE --board-page DIR|none]

CASE is build (makes the .deb files, the other cases' fixture), contents,
lintian, install, board_contents, board_service or board_run. Exits 77
(skipped) when the Debian tools (or, for board_service, systemd-analyze) are
missing.
"""

import argparse
import filecmp
import glob
import gzip
import json
import os
import re
import selectors
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import urllib.request

SKIPPED = 77
TOOLS = {
    "dpkg": "dpkg",
    "dpkg-deb": "dpkg",
    "dpkg-shlibdeps": "dpkg-dev",
    "lintian": "lintian",
    "man": "man-db",
    "readelf": "binutils",
}
# Tags lintian may report on the packages without failing the test. Every
# error and every warning counts: none of them needs suppressing for a
# locally built package.
SUPPRESSED_TAGS = []
GAME = "quilvarendos"
BOARD = "quilvarendos-board"
# The hardening the board's service must keep (a Debian maintainer's set).
SERVICE_SETTINGS = {
    "DynamicUser": "yes",
    "StateDirectory": BOARD,
    "EnvironmentFile": "-/etc/default/" + BOARD,
    "NoNewPrivileges": "yes",
    "ProtectSystem": "strict",
    "ProtectHome": "yes",
    "PrivateTmp": "yes",
    "PrivateDevices": "yes",
    "CapabilityBoundingSet": "",
    "RestrictAddressFamilies": "AF_INET AF_INET6 AF_UNIX",
    "SystemCallFilter": "@system-service",
}


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def run(*cmd, env=None, ok=(0,)):
    p = subprocess.run(cmd, capture_output=True, text=True, env=env)
    check(p.returncode in ok, "%s exited %d:\n%s%s" % (" ".join(cmd), p.returncode, p.stdout,
                                                        p.stderr))
    return p


def work_dir(args):
    return os.path.join(args.build_dir, "tests", "package")


def package_dir(args):
    return os.path.join(work_dir(args), "deb")


def packages(args):
    return [GAME] + ([BOARD] if args.board_binary else [])


def deb_file_name(args, package):
    arch = run("dpkg", "--print-architecture").stdout.strip()
    return "%s_%s_%s.deb" % (package, version_of(args.binary), arch)


def deb_of(args, package):
    """The package's .deb, under the name Debian gives it."""
    path = os.path.join(package_dir(args), deb_file_name(args, package))
    check(os.path.isfile(path), "no %s in %s" % (os.path.basename(path), package_dir(args)))
    return path


def the_deb(args):
    return deb_of(args, GAME)


def version_of(binary):
    out = run(binary, "--version").stdout.strip()
    check(out.startswith("quilvarendos "), "--version said %r" % out)
    return out.split(" ", 1)[1]


def expected_files(args):
    files = {
        "usr/games/quilvarendos": 0o755,
        "usr/share/applications/quilvarendos.desktop": 0o644,
        "usr/share/man/man6/quilvarendos.6.gz": 0o644,
        "usr/share/doc/quilvarendos/copyright": 0o644,
        "usr/share/doc/quilvarendos/changelog.gz": 0o644,
    }
    for size in args.icon_sizes:
        files["usr/share/icons/hicolor/%sx%s/apps/quilvarendos.png" % (size, size)] = 0o644
    return files


def extracted(args, package=GAME, name="unpacked"):
    """The package's files, unpacked into a fresh folder."""
    root = os.path.join(work_dir(args), name)
    shutil.rmtree(root, ignore_errors=True)
    run("dpkg-deb", "-x", deb_of(args, package), root)
    return root


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def case_build(args):
    """CPack makes exactly one .deb per package from the build's install
    rules, each under the name Debian gives it."""
    out = package_dir(args)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run(args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-G", "DEB",
        "-B", out)
    debs = sorted(os.path.basename(f) for f in glob.glob(os.path.join(out, "*.deb")))
    want = sorted(deb_file_name(args, p) for p in packages(args))
    check(debs == want, "CPack made %s; expected %s" % (debs, want))
    for deb in debs:
        print("built", os.path.join(out, deb))


def check_listing(deb, want):
    """The package holds exactly the files `want` (path: mode bits), owned by
    root, with folders 0755."""
    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    seen = {}
    for line in listing:
        fields = line.split(None, 5)
        check(len(fields) == 6, "odd dpkg-deb -c line: " + line)
        mode, owner, path = fields[0], fields[1], fields[5]
        check(owner == "root/root", "%s belongs to %s" % (path, owner))
        path = path[2:] if path.startswith("./") else path
        if mode.startswith("d"):
            check(mode == "drwxr-xr-x", "folder %s has mode %s" % (path, mode))
            continue
        check(mode[0] == "-", "%s is not a plain file (%s)" % (path, mode))
        seen[path] = mode
    check(set(seen) == set(want), "the package holds %s; expected %s" % (sorted(seen),
                                                                         sorted(want)))
    for path, bits in want.items():
        check(seen[path] == stat.filemode(stat.S_IFREG | bits),
              "%s has mode %s" % (path, seen[path]))


def check_control(args, deb, package, section):
    """The control fields; returns them."""
    print(run("dpkg-deb", "-I", deb).stdout)
    fields = {}
    for name in ["Package", "Version", "Architecture", "Section", "Maintainer", "Depends"]:
        fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
    check(fields["Package"] == package, "Package: " + fields["Package"])
    check(fields["Version"] == version_of(args.binary),
          "Version %s is not the game's %s" % (fields["Version"], version_of(args.binary)))
    arch = run("dpkg", "--print-architecture").stdout.strip()
    check(fields["Architecture"] == arch, "Architecture %s, not %s" % (fields["Architecture"],
                                                                        arch))
    check(fields["Section"] == section, "Section: " + fields["Section"])
    check(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields["Maintainer"]),
          "Maintainer: " + fields["Maintainer"])
    return fields


def check_depends(binary, depends_field):
    """Every library the binary needs comes from a package named in Depends,
    and Depends names no package the binary does not need."""
    depends = {d.split()[0] for d in depends_field.split(",") if d.strip()}
    dynamic = run("readelf", "-d", binary).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    check(needed, "the binary needs no shared library?")
    used = set()
    for soname in needed:
        owners = run("dpkg", "-S", "*/" + soname, ok=(0, 1)).stdout.splitlines()
        providers = {line.split(":")[0] for line in owners if ":" in line}
        check(providers, "no installed package provides " + soname)
        check(providers & depends, "%s (from %s) is not in Depends: %s" % (
            soname, ", ".join(sorted(providers)), depends_field))
        used |= providers & depends
        print("%s: %s" % (soname, ", ".join(sorted(providers & depends))))
    check(used == depends, "Depends names %s, which provide no library the binary needs" %
          ", ".join(sorted(depends - used)))


def check_docs(args, root, package):
    """The copyright is the project's; the changelog is the package's."""
    doc = os.path.join(root, "usr/share/doc", package)
    check(filecmp.cmp(os.path.join(doc, "copyright"),
                      os.path.join(args.source_dir, "packaging/copyright"), shallow=False),
          "the packaged copyright differs from packaging/copyright")
    with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f:
        first = f.readline()
    check(first.startswith("%s (%s) " % (package, version_of(args.binary))),
          "the changelog of %s starts %r" % (package, first))


def check_manual_page(root, page, name, binary):
    """man finds the page in the root and reads it without a warning; it has
    the usual sections and shows every option --help names."""
    env = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80", LC_ALL="C.UTF-8")
    found = run("man", "-M", os.path.join(root, "usr/share/man"), "-w", name,
                env=env).stdout.strip()
    check(found == page, "man %s finds %r" % (name, found))
    p = run("man", "--warnings", "--nh", "--nj", "-l", page, env=env)
    check(p.stderr == "", "groff warns about the manual page:\n" + p.stderr)
    text = p.stdout
    for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"]:
        check(re.search(r"^%s$" % heading, text, re.M), "the manual page has no " + heading)
    check(re.search(r"^\s+%s - \S" % re.escape(name), text, re.M), "the NAME line is missing")
    options = set(re.findall(r"^  (--?[a-z][a-z-]*)", run(binary, "--help").stdout, re.M))
    check(len(options) > 10, "--help lists only %s" % sorted(options))
    for option in sorted(options):
        check(re.search(r"(^|\s)%s\b" % re.escape(option), text, re.M),
              "the manual page does not show " + option)


def case_contents(args):
    """The files, their owners and modes, the control fields and the
    dependencies of the libraries the binary links."""
    deb = the_deb(args)
    check_listing(deb, expected_files(args))

    root = extracted(args)
    with open(os.path.join(args.source_dir, "src/platform/desktop/quilvarendos.desktop"),
              "rb") as f:
        desktop = f.read()
    with open(os.path.join(root, "usr/share/applications/quilvarendos.desktop"), "rb") as f:
        check(f.read() == desktop, "the packaged menu entry differs from the source's")
    for size in args.icon_sizes:
        got = png_size(os.path.join(root, "usr/share/icons/hicolor/%sx%s/apps/quilvarendos.png"
                                    % (size, size)))
        check(got == (int(size), int(size)), "the %s icon is %dx%d" % (size, got[0], got[1]))
    for name in ["usr/share/man/man6/quilvarendos.6.gz",
                 "usr/share/doc/quilvarendos/changelog.gz"]:
        with gzip.open(os.path.join(root, name), "rt") as f:
            text = f.read()
        check(text.strip(), name + " is empty")
    with gzip.open(os.path.join(root, "usr/share/man/man6/quilvarendos.6.gz"), "rt") as f:
        check(".TH " in f.read(), "the manual page has no .TH line")
    check_docs(args, root, GAME)

    fields = check_control(args, deb, GAME, "games")
    check_depends(os.path.join(root, "usr/games/quilvarendos"), fields["Depends"])


def case_lintian(args):
    """lintian reports no error and no warning on either package (what it
    notes, I:, is printed)."""
    cmd = ["lintian", "--fail-on", "error,warning", "--display-info"]
    if SUPPRESSED_TAGS:
        cmd += ["--suppress-tags", ",".join(SUPPRESSED_TAGS)]
    for package in packages(args):
        p = subprocess.run(cmd + [deb_of(args, package)], capture_output=True, text=True)
        print(p.stdout + p.stderr)
        faults = [line for line in p.stdout.splitlines() if line[:2] in ("E:", "W:")]
        check(p.returncode == 0 and not faults,
              "lintian exited %d with %d errors and warnings on %s" % (p.returncode, len(faults),
                                                                      package))


def case_install(args):
    """dpkg --root installs the package into a scratch root, the installed
    game runs and its manual page reads, and removing it leaves nothing."""
    root = os.path.join(work_dir(args), "root")
    shutil.rmtree(root, ignore_errors=True)
    for d in ["var/lib/dpkg/info", "var/lib/dpkg/updates"]:
        os.makedirs(os.path.join(root, d))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    # The scratch root has no packages, so the game's dependencies are not
    # recorded there (its libraries come from this system); and this system's
    # dpkg configuration may not leave out any of its files (a container's
    # path-exclude of /usr/share/man).
    dpkg = ["dpkg", "--root=" + root, "--force-not-root", "--force-depends", "--path-include=*",
            "--log=" + os.path.join(root, "dpkg.log")]
    run(*dpkg, "-i", the_deb(args))
    status = run("dpkg-query", "--root=" + root, "-W", "-f=${Status}", "quilvarendos").stdout
    check(status == "install ok installed", "after dpkg -i the status is %r" % status)

    game = os.path.join(root, "usr/games/quilvarendos")
    check(version_of(game) == version_of(args.binary), "the installed game has another version")
    summary = ["S", "--headless", "--seed", "1", "--mode", "640x200"]
    check(run(game, *summary).stdout == run(args.binary, *summary).stdout,
          "the installed game plays another game than the built one")

    check_manual_page(root, os.path.join(root, "usr/share/man/man6/quilvarendos.6.gz"),
                      GAME, args.binary)

    run(*dpkg, "--purge", "quilvarendos")
    status = run("dpkg-query", "--root=" + root, "-W", "-f=${Status}", "quilvarendos",
                 ok=(0, 1)).stdout
    check(status in ("", "unknown ok not-installed"), "after --purge the status is %r" % status)
    left = [os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root)
            for f in files if not os.path.relpath(d, root).startswith("var")]
    left = [f for f in left if f != "dpkg.log"]
    check(not left and not os.path.exists(os.path.join(root, "usr")),
          "removing the package left %s" % left)


BOARD_SERVICE = "lib/systemd/system/%s.service" % BOARD
BOARD_DEFAULTS = "etc/default/" + BOARD
BOARD_PAGE = "usr/share/%s/page" % BOARD


def board_page_files(args):
    """The files of the page the build made (relative paths), or none."""
    if args.board_page == "none":
        return []
    return sorted(os.path.relpath(os.path.join(d, f), args.board_page)
                  for d, _, files in os.walk(args.board_page) for f in files)


def service_settings(root):
    """The [Service] settings of the packaged unit, the first of each key
    (SystemCallFilter= comes twice: what it allows, then what it takes away)."""
    settings, section = {}, None
    with open(os.path.join(root, BOARD_SERVICE)) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[Service]" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                settings.setdefault(key, value)
    return settings


def board_options(root):
    """The service's options, from the packaged options file."""
    with open(os.path.join(root, BOARD_DEFAULTS)) as f:
        values = [line for line in f if line.startswith("QUILVARENDOS_BOARD_OPTIONS=")]
    check(len(values) == 1, "%s sets QUILVARENDOS_BOARD_OPTIONS %d times" % (BOARD_DEFAULTS,
                                                                           len(values)))
    # systemd takes the quoted value as one string, and $VAR in ExecStart
    # splits it at blanks.
    return " ".join(shlex.split(values[0].split("=", 1)[1])).split()


def case_board_contents(args):
    """The board's files (the page exactly as the build made it), its control
    fields, the conffile, the service's settings and options, the
    dependencies and the manual page."""
    deb = deb_of(args, BOARD)
    want = {
        "usr/bin/quilvarendos-board": 0o755,
        "usr/share/man/man1/quilvarendos-board.1.gz": 0o644,
        "usr/share/doc/quilvarendos-board/copyright": 0o644,
        "usr/share/doc/quilvarendos-board/changelog.gz": 0o644,
        BOARD_SERVICE: 0o644,
        BOARD_DEFAULTS: 0o644,
    }
    page = board_page_files(args)
    check(args.board_page == "none" or "index.html" in page,
          "the build's page %s has no index.html" % args.board_page)
    for f in page:
        want[BOARD_PAGE + "/" + f] = 0o644
    check_listing(deb, want)

    root = extracted(args, BOARD, "board-unpacked")
    for f in page:
        check(filecmp.cmp(os.path.join(root, BOARD_PAGE, f), os.path.join(args.board_page, f),
                          shallow=False), "the packaged page's %s is not the build's" % f)
    check_docs(args, root, BOARD)

    fields = check_control(args, deb, BOARD, "net")
    check_depends(os.path.join(root, "usr/bin/quilvarendos-board"), fields["Depends"])
    control = os.path.join(work_dir(args), "board-control")
    shutil.rmtree(control, ignore_errors=True)
    run("dpkg-deb", "-e", deb, control)
    with open(os.path.join(control, "conffiles")) as f:
        check(f.read() == "/" + BOARD_DEFAULTS + "\n", "conffiles is not /" + BOARD_DEFAULTS)
    for script in ["preinst", "postinst", "prerm", "postrm"]:
        check(not os.path.exists(os.path.join(control, script)),
              "the package has a %s: it must not enable or start the service" % script)

    settings = service_settings(root)
    for key, value in SERVICE_SETTINGS.items():
        check(settings.get(key) == value,
              "the service sets %s=%r, not %r" % (key, settings.get(key), value))
    check(settings.get("ExecStart", "").startswith("/usr/bin/quilvarendos-board "),
          "ExecStart=%s" % settings.get("ExecStart"))
    options = board_options(root)
    listen = options[options.index("--listen") + 1] if "--listen" in options else ""
    check(listen.startswith("127.0.0.1:"), "the service listens on %r, not 127.0.0.1" % listen)
    check(("--page" in options) == bool(page), "the options %s and the page %s disagree" % (
        options, "packaged" if page else "left out"))
    if page:
        check(options[options.index("--page") + 1] == "/" + BOARD_PAGE,
              "--page is not /" + BOARD_PAGE)

    check_manual_page(root, os.path.join(root, "usr/share/man/man1/quilvarendos-board.1.gz"),
                      BOARD, args.board_binary)


def case_board_service(args):
    """systemd-analyze verify finds nothing to say about the packaged unit,
    in a root of the package's files and this system's units."""
    if not shutil.which("systemd-analyze"):
        print("skipped: systemd-analyze (package systemd) is missing, so the service file "
              "is not verified")
        return SKIPPED
    root = extracted(args, BOARD, "board-service-root")
    shutil.copytree("/lib/systemd/system", os.path.join(root, "lib/systemd/system"),
                    symlinks=True, dirs_exist_ok=True)
    env = dict(os.environ, MANPATH=os.path.join(root, "usr/share/man"))
    p = subprocess.run(["systemd-analyze", "verify", "--root=" + root, BOARD + ".service"],
                       capture_output=True, text=True, env=env)
    check(p.returncode == 0 and not (p.stdout + p.stderr).strip(),
          "systemd-analyze verify exited %d:\n%s%s" % (p.returncode, p.stdout, p.stderr))
    print("systemd-analyze verify: no remarks")
    return 0


def http_get(url):
    with urllib.request.urlopen(url, timeout=30) as r:
        return r.status, r.headers.get("Content-Type", ""), r.read()


def case_board_run(args):
    """The unpacked server, started with the service's own command line
    (its paths in the scratch root, SQLite in a scratch state folder, any
    free port), answers the board, the daily challenge and the page over
    HTTP, and stops on SIGTERM."""
    root = extracted(args, BOARD, "board-run-root")
    state = os.path.join(work_dir(args), "board-run-state")
    shutil.rmtree(state, ignore_errors=True)
    os.makedirs(state)
    words = shlex.split(service_settings(root)["ExecStart"])
    cmd = []
    for word in words:
        if word == "$QUILVARENDOS_BOARD_OPTIONS":
            cmd += board_options(root)
        else:
            cmd.append(word.replace("%S", state))
    cmd = [os.path.join(root, w[1:]) if w.startswith("/usr/") else w for w in cmd]
    check("--listen" in cmd, "the service's command line %s has no --listen" % cmd)
    cmd[cmd.index("--listen") + 1] = "127.0.0.1:0"
    print("starting", " ".join(cmd))
    server = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        with selectors.DefaultSelector() as sel:
            sel.register(server.stdout, selectors.EVENT_READ)
            check(sel.select(timeout=60), "the server said nothing in 60 s")
        line = server.stdout.readline()
        m = re.fullmatch(r"listening on (http://127\.0\.0\.1:\d+)\n", line)
        check(m, "the server said %r (%s)" % (line, server.stderr.read() if server.poll() is not
                                            None else "still running"))
        base = m.group(1)
        status, kind, body = http_get(base + "/api/v1/board?mode=640x480&speed=normal")
        check(status == 200 and kind.startswith("application/json"),
              "GET /api/v1/board: %d %s" % (status, kind))
        check(json.loads(body) == {"entries": []}, "a new board holds %r" % body)
        status, _, body = http_get(base + "/api/v1/daily")
        daily = json.loads(body)
        check(status == 200 and {"day", "seed", "mode", "speed"} <= set(daily),
              "GET /api/v1/daily: %d %r" % (status, daily))
        check(os.path.isfile(os.path.join(state, BOARD, "board.sqlite3")),
              "no board.sqlite3 in the state folder")
        if board_page_files(args):
            status, kind, body = http_get(base + "/")
            with open(os.path.join(root, BOARD_PAGE, "index.html"), "rb") as f:
                check(status == 200 and body == f.read(), "GET / is not the packaged page")
        print("the packaged server answered on", base)
    finally:
        server.terminate()
        code = server.wait(timeout=60)
    check(code == 0, "the server exited %d on SIGTERM:\n%s" % (code, server.stderr.read()))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=["build", "contents", "lintian", "install",
                                     "board_contents", "board_service", "board_run"])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--icon-sizes", required=True, type=lambda s: s.split(","))
    ap.add_argument("--board-binary", help="the board server, when the build has it")
    ap.add_argument("--board-page", default="none", help="the build's page, or none")
    args = ap.parse_args()
    missing = ["%s (package %s)" % (t, p) for t, p in TOOLS.items() if not shutil.which(t)]
    if missing:
        print("skipped: missing %s; `scripts/deps.sh test` installs them" % ", ".join(missing))
        return SKIPPED
    if args.case.startswith("board_") and not args.board_binary:
        print("skipped: the build has no board (QV_BUILD_BOARD=OFF)")
        return SKIPPED
    try:
        return globals()["case_" + args.case](args) or 0
    except Failure as e:
        print("FAILED:", e)
        return 1


if __name__ == "__main__":
    sys.exit(main())
