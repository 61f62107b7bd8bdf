"""Bad input: each case a clear 4xx (a JSON error for the API), no crash, and
nothing stored."""

import os
import socket
import urllib.parse

from harness import Scratch, check

GOOD = "human_720x348.qvr"


def cases(good, page):
    """(what, method, path, body, headers, expected statuses)."""
    q = "/api/v1/games?name="
    text = good.decode()
    header = "".join(text.splitlines(True)[:6])
    bomb = header + "".join("key 1 32\n" for _ in range(64 * 1024 // 9 - 80))
    no_checks = header + "key 5 32\nend 99999999 00000000 0 1 3 00000000 escape\n"
    crlf = text.replace("\n", "\r\n").encode()
    cut = text[: text.rfind("end ")].encode()
    n = urllib.parse.quote
    return [
        ("an empty body", "POST", q + "Ann", b"", {}, {400}),
        ("a body over 64 KiB", "POST", q + "Ann", b"x" * (64 * 1024 + 1), {}, {413}),
        ("garbage", "POST", q + "Ann", b"hello, board", {}, {422}),
        ("binary bytes", "POST", q + "Ann", bytes(range(256)) * 8, {}, {422}),
        ("a replay bomb of key lines", "POST", q + "Ann", bomb.encode(), {}, {422}),
        ("a game without check lines", "POST", q + "Ann", no_checks.encode(), {}, {422}),
        ("only a header", "POST", q + "Ann", header.encode(), {}, {422}),
        ("a replay cut before its end", "POST", q + "Ann", cut, {}, {422}),
        ("CRLF line ends", "POST", q + "Ann", crlf, {}, {422}),
        ("no name", "POST", "/api/v1/games", good, {}, {400}),
        ("an empty name", "POST", q, good, {}, {422}),
        ("a name of 17 characters", "POST", q + "a" * 17, good, {}, {422}),
        ("a control character", "POST", q + n("An\x01n"), good, {}, {422}),
        ("a newline", "POST", q + n("Ann\nBob"), good, {}, {422}),
        ("DEL", "POST", q + n("Ann\x7f"), good, {}, {422}),
        ("a bidi override", "POST", q + n("\u202eAnn"), good, {}, {422}),
        ("a bidi isolate", "POST", q + n("Ann\u2066"), good, {}, {422}),
        ("a zero-width joiner", "POST", q + n("A\u200dnn"), good, {}, {422}),
        ("only spaces", "POST", q + n("   "), good, {}, {422}),
        ("invalid UTF-8", "POST", q + "%FF%FEAnn", good, {}, {422}),
        ("17 characters after NFC", "POST", q + n("e\u0301" * 17), good, {}, {422}),
        ("SQL in a long name", "POST", q + n("x'); DROP TABLE games; --"), good, {}, {422}),
        ("the name twice", "POST", q + "Ann&name=Bob", good, {}, {400}),
        ("an unknown daily token", "POST", q + "Ann&token=abc", good, {}, {422}),
        ("a JSON body", "POST", q + "Ann", b'{"score": 1}',
         {"Content-Type": "application/json"}, {415}),
        ("a form", "POST", q + "Ann", b"a=b", {"Content-Type": "application/x-www-form-urlencoded"},
         {415}),
        ("GET on submissions", "GET", "/api/v1/games", None, {}, {405}),
        ("PUT on submissions", "PUT", q + "Ann", good, {}, {405}),
        ("DELETE of an entry", "DELETE", "/api/v1/games/1.qvr", None, {}, {405}),
        ("POST on the board", "POST", "/api/v1/board", b"", {}, {405}),
        ("GET on attempts", "GET", "/api/v1/attempts", None, {}, {405}),
        ("a missing entry", "GET", "/api/v1/games/999999.qvr", None, {}, {404}),
        ("an entry by name", "GET", "/api/v1/games/abc.qvr", None, {}, {404}),
        ("an entry id too long", "GET", "/api/v1/games/" + "9" * 40 + ".qvr", None, {}, {404}),
        ("a path out of the API", "GET", "/api/v1/games/../../../etc/passwd", None, {}, {400, 404}),
        ("a path out of the page", "GET", "/../../etc/passwd", None, {}, {400, 404}),
        ("an encoded path out", "GET", "/%2e%2e/%2e%2e/etc/passwd", None, {}, {400, 404}),
        ("a path to the database", "GET", "/../data/board.sqlite3", None, {}, {400, 404}),
        ("an unknown API path", "GET", "/api/v2/board", None, {}, {404}),
        ("a bad mode", "GET", "/api/v1/board?mode=9999x1", None, {}, {400}),
        ("a bad speed", "GET", "/api/v1/board?speed=warp", None, {}, {400}),
        ("limit 0", "GET", "/api/v1/board?limit=0", None, {}, {400}),
        ("limit too big", "GET", "/api/v1/board?limit=100000", None, {}, {400}),
        ("a bad day", "GET", "/api/v1/board?day=2027-13-45", None, {}, {400}),
        ("SQL in a day", "GET", "/api/v1/board?day=" + n("1' OR '1'='1"), None, {}, {400}),
        ("POST on the page", "POST", "/index.html", b"x", {}, {405}),
    ]


def raw_cases(board):
    """Requests no well-behaved client library would send."""
    big = b"X-Big: " + b"a" * 100000 + b"\r\n"
    return [
        ("huge headers", 400, lambda: board.raw(b"GET /api/v1/board HTTP/1.1\r\nHost: x\r\n" + big +
                                           b"\r\n")),
        ("a huge request line", 414, lambda: board.raw(b"GET /api/v1/board?" + b"a" * 100000 +
                                                  b" HTTP/1.1\r\nHost: x\r\n\r\n")),
        ("a claimed 10 MB body", 413, lambda: board.raw(
            b"POST /api/v1/games?name=Ann HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n")),
        ("a chunked body over 64 KiB", 413, lambda: board.raw(
            b"POST /api/v1/games?name=Ann HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
            + b"".join(b"4000\r\n" + b"k" * 0x4000 + b"\r\n" for _ in range(5)) + b"0\r\n\r\n")),
        ("a request line of garbage", 400, lambda: board.raw(b"\x00\x01\x02 nonsense\r\n\r\n")),
        ("a slow body", 400, lambda: slow_body(board)),
    ]


def slow_body(board):
    """Headers, then a few bytes of a 2000-byte body, then nothing: the
    server must give up on it (its read timeout is 1 s here)."""
    s = socket.create_connection(("127.0.0.1", board.port), timeout=30)
    try:
        s.sendall(b"POST /api/v1/games?name=Ann HTTP/1.1\r\nHost: x\r\n"
                  b"Content-Length: 2000\r\n\r\nquilvarendos-replay 2\n")
        reply = s.recv(4096)
        parts = reply.split(b" ", 2)
        return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0
    finally:
        s.close()


def case_bad_input(binary, _game, replays, backend):
    good = open(os.path.join(replays, GOOD), "rb").read()
    with Scratch() as s:
        page = os.path.join(s.root, "page")
        os.makedirs(page)
        with open(os.path.join(page, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>")
        pg = s.postgres() if backend == "postgres" else None
        board = s.board(binary, ["--rate-limit", "0", "--page", page, "--timeout", "1"], pg)
        count = 0
        for what, method, path, body, headers, expected in cases(good, page):
            status, h, data = board.request(method, path, body, headers)
            check(status in expected, "%s: %s %s answered %d %r" % (what, method, path, status,
                                                                    data[:200]))
            if path.startswith("/api/"):
                check(h.get("Content-Type", "").startswith("application/json") and b'"error"' in
                      data, "%s: no JSON error: %r" % (what, data[:200]))
            count += 1
        for what, expected, send in raw_cases(board):
            status = send()
            check(status == expected, "%s: answered %d, not %d" % (what, status, expected))
            count += 1
        check(board.proc.poll() is None, "the board died")
        status, j = board.json("GET", "/api/v1/board?mode=720x348&speed=60")
        check(status == 200 and j["entries"] == [], "something was stored: %r" % j)
        status, j = board.submit(good)
        check(status == 201, "a good game after the bad ones: %d %r" % (status, j))
        check(count >= 30, "only %d cases" % count)
        # The page itself is served, and the rate limit holds by default.
        status, _, data = board.request("GET", "/")
        check(status == 200 and b"<title>page" in data, "the page is not served at /")
    with Scratch() as s:
        board = s.board(binary, ["--rate-limit", "3"])
        answers = [board.submit(b"not a replay")[0] for _ in range(5)]
        check(answers == [422, 422, 422, 429, 429], "the rate limit: %r" % answers)
