"""The Debian package that `make package` builds: made with CPack into the
build directory, looked into with dpkg-deb, checked with lintian, installed
into a scratch root with dpkg --root and removed again.

    package_test.py CASE --build-dir DIR --binary FILE --source-dir DIR
                    --cpack FILE --icon-sizes 48,192

CASE is build (makes the .deb, the other cases' fixture), contents, lintian
or install. Exits 77 (skipped) when the Debian tools are missing.
"""

import argparse
import glob
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys

SKIPPED = 77
TOOLS = {
    "dpkg": "dpkg",
    "dpkg-deb": "dpkg",
    "dpkg-shlibdeps": "dpkg-dev",
    "lintian": "lintian",
    "man": "man-db",
    "readelf": "binutils",
}
# Tags lintian may report on this package without failing the test. Every
# error counts: none of them needs suppressing for a locally built package.
SUPPRESSED_TAGS = []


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


def the_deb(args):
    debs = glob.glob(os.path.join(package_dir(args), "*.deb"))
    check(len(debs) == 1, "expected one .deb in %s, found %s" % (package_dir(args), debs))
    return debs[0]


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


def extracted(args):
    """The package's files, unpacked into a fresh folder."""
    root = os.path.join(work_dir(args), "unpacked")
    shutil.rmtree(root, ignore_errors=True)
    run("dpkg-deb", "-x", the_deb(args), root)
    return root


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def case_build(args):
    """CPack makes exactly one .deb from the build's install rules."""
    out = package_dir(args)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run(args.cpack, "--config", os.path.join(args.build_dir, "CPackConfig.cmake"), "-G", "DEB",
        "-B", out)
    print("built", the_deb(args))


def case_contents(args):
    """The files, their owners and modes, the control fields and the
    dependencies of the libraries the binary links."""
    deb = the_deb(args)
    listing = run("dpkg-deb", "-c", deb).stdout.splitlines()
    want = expected_files(args)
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

    info = run("dpkg-deb", "-I", deb).stdout
    print(info)
    fields = {}
    for name in ["Package", "Version", "Architecture", "Section", "Maintainer", "Depends"]:
        fields[name] = run("dpkg-deb", "-f", deb, name).stdout.strip()
    check(fields["Package"] == "quilvarendos", "Package: " + fields["Package"])
    check(fields["Version"] == version_of(args.binary),
          "Version %s is not the game's %s" % (fields["Version"], version_of(args.binary)))
    arch = run("dpkg", "--print-architecture").stdout.strip()
    check(fields["Architecture"] == arch, "Architecture %s, not %s" % (fields["Architecture"],
                                                                        arch))
    check(fields["Section"] == "games", "Section: " + fields["Section"])
    check(re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", fields["Maintainer"]),
          "Maintainer: " + fields["Maintainer"])

    # Every library the binary needs comes from a package named in Depends.
    depends = {d.split()[0] for d in fields["Depends"].split(",") if d.strip()}
    dynamic = run("readelf", "-d", os.path.join(root, "usr/games/quilvarendos")).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    check(needed, "the binary needs no shared library?")
    for soname in needed:
        owners = run("dpkg", "-S", "*/" + soname, ok=(0, 1)).stdout.splitlines()
        providers = {line.split(":")[0] for line in owners if ":" in line}
        check(providers, "no installed package provides " + soname)
        check(providers & depends, "%s (from %s) is not in Depends: %s" % (
            soname, ", ".join(sorted(providers)), fields["Depends"]))
        print("%s: %s" % (soname, ", ".join(sorted(providers & depends))))


def case_lintian(args):
    """lintian reports no error (warnings are printed, and allowed)."""
    cmd = ["lintian", "--fail-on", "error", "--display-info"]
    if SUPPRESSED_TAGS:
        cmd += ["--suppress-tags", ",".join(SUPPRESSED_TAGS)]
    p = subprocess.run(cmd + [the_deb(args)], capture_output=True, text=True)
    print(p.stdout + p.stderr)
    errors = [line for line in p.stdout.splitlines() if line.startswith("E:")]
    check(p.returncode == 0 and not errors,
          "lintian exited %d with %d errors" % (p.returncode, len(errors)))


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

    page = os.path.join(root, "usr/share/man/man6/quilvarendos.6.gz")
    env = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80", LC_ALL="C.UTF-8")
    found = run("man", "-M", os.path.join(root, "usr/share/man"), "-w", "quilvarendos",
                env=env).stdout.strip()
    check(found == page, "man quilvarendos finds %r" % found)
    p = run("man", "--warnings", "--nh", "--nj", "-l", page, env=env)
    check(p.stderr == "", "groff warns about the manual page:\n" + p.stderr)
    text = p.stdout
    for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES"]:
        check(re.search(r"^%s$" % heading, text, re.M), "the manual page has no " + heading)
    check(re.search(r"^\s+quilvarendos - \S", text, re.M), "the NAME line is missing")
    # Every option --help names is in the manual page.
    options = set(re.findall(r"^  (--?[a-z][a-z-]*)", run(args.binary, "--help").stdout, re.M))
    check(len(options) > 10, "--help lists only %s" % sorted(options))
    for option in sorted(options):
        check(re.search(r"(^|\s)%s\b" % re.escape(option), text, re.M),
              "the manual page does not show " + option)

    run(*dpkg, "--purge", "quilvarendos")
    status = run("dpkg-query", "--root=" + root, "-W", "-f=${Status}", "quilvarendos",
                 ok=(0, 1)).stdout
    check(status in ("", "unknown ok not-installed"), "after --purge the status is %r" % status)
    left = [os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root)
            for f in files if not os.path.relpath(d, root).startswith("var")]
    left = [f for f in left if f != "dpkg.log"]
    check(not left and not os.path.exists(os.path.join(root, "usr")),
          "removing the package left %s" % left)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=["build", "contents", "lintian", "install"])
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--icon-sizes", required=True, type=lambda s: s.split(","))
    args = ap.parse_args()
    missing = ["%s (package %s)" % (t, p) for t, p in TOOLS.items() if not shutil.which(t)]
    if missing:
        print("skipped: missing %s; `scripts/deps.sh test` installs them" % ", ".join(missing))
        return SKIPPED
    try:
        globals()["case_" + args.case](args)
    except Failure as e:
        print("FAILED:", e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
