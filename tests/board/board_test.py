#!/usr/bin/env python3
"""The world board, tested through its real server (and a real PostgreSQL).

Usage: board_test.py BOARD_BINARY GAME_BINARY REPLAYS_DIR CASE [sqlite|postgres]
"""

import concurrent.futures
import json
import os
import re
import socket
import sqlite3
import subprocess
import sys
import threading

from harness import Fail, Scratch, check, sha256

BOARD, GAME, REPLAYS = sys.argv[1], sys.argv[2], sys.argv[3]


def fixtures():
    names = sorted(f for f in os.listdir(REPLAYS) if f.endswith(".qvr"))
    return [(n, open(os.path.join(REPLAYS, n), "rb").read()) for n in names]


def native_summary(path):
    """What `quilvarendos --headless --replay` prints, as a dict of its fields."""
    r = subprocess.run([GAME, "--headless", "--replay", path], capture_output=True, text=True)
    check(r.returncode == 0, "the native runner refused %s: %s" % (path, r.stderr))
    return dict(kv.split("=", 1) for kv in r.stdout.split())


def record(root, name, args):
    """A game recorded by the native runner; its replay's bytes."""
    path = os.path.join(root, name)
    r = subprocess.run([GAME, "--headless", "--record", path] + args, capture_output=True,
                       text=True)
    check(r.returncode == 0, "recording failed: " + r.stderr)
    return open(path, "rb").read()


def entries(board, mode="640x480", speed="60", extra=""):
    status, j = board.json("GET", "/api/v1/board?mode=%s&speed=%s%s" % (mode, speed, extra))
    check(status == 200, "the board answered %d: %r" % (status, j))
    return j["entries"]


def stored_count(s, board):
    if board.postgres:
        return int(board.postgres.sql("SELECT COUNT(*) FROM games"))
    with sqlite3.connect(os.path.join(board.data, "board.sqlite3")) as db:
        return db.execute("SELECT COUNT(*) FROM games").fetchone()[0]


def start(s, backend, args=()):
    pg = s.postgres() if backend == "postgres" else None
    return s.board(BOARD, ["--rate-limit", "0"] + list(args), postgres=pg)


# -- every fixture, altered ones, the same game twice, removal ----------------

def altered(data):
    """Each fixture changed in one way that a proof must catch."""
    text = data.decode()
    out = []
    key = re.search(r"^key (\d+) ", text, re.M)
    if key:  # a key one frame later
        f = int(key.group(1))
        out.append(("a key moved", text.replace(key.group(0), "key %d " % (f + 1), 1)))
    auto = re.search(r"^autopilot (\d)$", text, re.M)
    flipped = "autopilot %d" % (1 - int(auto.group(1)))
    out.append(("the autopilot flag", text.replace(auto.group(0), flipped, 1)))
    chk = re.search(r"^check (\d+) ([0-9a-f]{8}) ", text, re.M)
    crc = chk.group(2)
    other = ("0" if crc[0] != "0" else "1") + crc[1:]
    out.append(("a check line", text.replace(chk.group(0), "check %s %s " % (chk.group(1), other),
                                             1)))
    return [(what, t.encode()) for what, t in out]


def case_fixtures(backend):
    with Scratch() as s:
        board = start(s, backend)
        ids = {}
        for name, data in fixtures():
            printed = native_summary(os.path.join(REPLAYS, name))
            status, j = board.submit(data, name="Ann")
            check(status == 201, "%s: %d %r" % (name, status, j))
            check(j["final_score"] == int(printed["score"]) and j["frames"] == int(printed["frames"])
                  and j["level"] == int(printed["level"]),
                  "%s: the board says %r, the native runner %r" % (name, j, printed))
            autopilot_all_along = name.startswith("won_")
            check(j["ranked"] == (not name.endswith("_v1.qvr") and not autopilot_all_along),
                  "%s: ranked is %r" % (name, j["ranked"]))
            check((j["rank"] is not None) == j["ranked"], "%s: rank %r" % (name, j["rank"]))
            ids[name] = j["id"]
            status, _, back = board.request("GET", "/api/v1/games/%d.qvr" % j["id"])
            check(status == 200 and back == data, "%s: its replay did not come back" % name)
            # A format-1 file is checked only every 60th frame: that is why it does not rank.
            for what, bad in altered(data) if not name.endswith("_v1.qvr") else []:
                status, j = board.submit(bad)
                check(status == 422 and j["error"], "%s with %s: %d %r" % (name, what, status, j))
        count = stored_count(s, board)
        check(count == len(ids), "%d entries for %d games" % (count, len(ids)))
        # The same game again is the entry it was, under whatever name.
        name, data = fixtures()[-1]
        status, j = board.submit(data, name="Bob")
        check(status == 200 and j["id"] == ids[name] and not j["new"], "again: %d %r" % (status, j))
        check(stored_count(s, board) == len(ids), "the same game twice made two entries")
        # Best first, names as given (SQL in a name is only text).
        hostile = "';DROP TABLE g--"
        g1 = record(s.root, "a.qvr", ["--seed", "4", "--fps", "60", "--keys",
                                      "1:space 2:space 3:space 200:esc"])
        status, j = board.submit(g1, name=hostile)
        check(status == 201, "a hostile name: %d %r" % (status, j))
        html = '<b>"q\\</b>é'
        g2 = record(s.root, "b.qvr", ["--seed", "6", "--fps", "60", "--keys", "1:space 100:esc"])
        status, j = board.submit(g2, name=html)
        check(status == 201, "an HTML name: %d %r" % (status, j))
        g3 = record(s.root, "c.qvr", ["--seed", "7", "--fps", "0", "--keys", "1:space 90:esc"])
        status, j = board.submit(g3)
        check(status == 201 and not j["ranked"] and "no pace" in j["not_ranked_because"],
              "a game at no pace: %d %r" % (status, j))
        listed = entries(board)
        check(any(e["name"] == html for e in listed), "the HTML name is not given back as text")
        check([e["score"] for e in listed] == sorted([e["score"] for e in listed], reverse=True),
              "not best first: %r" % listed)
        check(any(e["name"] == hostile for e in listed), "the hostile name is not shown as given")
        check(stored_count(s, board) == len(ids) + 3, "the tables did not survive a hostile name")
        # The operator removes an entry.
        gone = ids["human_640x480.qvr"]
        store = ["--database", board.postgres.url()] if board.postgres else ["--data", board.data]
        r = subprocess.run([BOARD] + store + ["--remove", str(gone)], capture_output=True,
                           text=True)
        check(r.returncode == 0 and "removed" in r.stdout, "--remove: " + r.stdout + r.stderr)
        status, _, _ = board.request("GET", "/api/v1/games/%d.qvr" % gone)
        check(status == 404, "a removed entry is still served (%d)" % status)
        check(all(e["id"] != gone for e in entries(board)), "a removed entry is still listed")
        r = subprocess.run([BOARD] + store + ["--remove", str(gone)], capture_output=True)
        check(r.returncode == 1, "removing a missing entry did not fail")


# -- the daily challenge ------------------------------------------------------

def backdate(board, token, ms):
    """Moves an attempt's start `ms` into the past, as if the game took that long."""
    h = sha256(token.encode())
    if board.postgres:
        board.postgres.sql("UPDATE attempts SET issued_ms = issued_ms - %d WHERE token_hash = '%s'"
                           % (ms, h))
        return
    with sqlite3.connect(os.path.join(board.data, "board.sqlite3")) as db:
        db.execute("UPDATE attempts SET issued_ms = issued_ms - ? WHERE token_hash = ?", (ms, h))


def case_daily(backend):
    with Scratch() as s:
        board = start(s, backend, ["--daily-slack", "10"])
        status, daily = board.json("GET", "/api/v1/daily")
        check(status == 200 and re.fullmatch(r"\d{4}-\d\d-\d\d", daily["day"]), repr(daily))
        check(daily["speed"] == "normal", repr(daily))

        def attempt():
            status, a = board.json("POST", "/api/v1/attempts", b"")
            check(status == 201 and a["seed"] == daily["seed"] and a["mode"] == daily["mode"],
                  "attempt: %d %r" % (status, a))
            return a["token"]

        # 180 frames at 12 a second: a 15-second game, longer than the slack.
        game = record(s.root, "daily.qvr", ["--seed", str(daily["seed"]), "--mode", daily["mode"],
                                            "--speed", "normal", "--keys", "2:space 180:esc"])
        length_ms = 180 * 1000 // 12
        token = attempt()
        status, j = board.submit(game, token=token)
        check(status == 422 and "before" in j["error"], "an early daily game: %d %r" % (status, j))
        token = attempt()
        backdate(board, token, length_ms)
        status, j = board.submit(game, token=token)
        check(status == 201 and j.get("day") == daily["day"], "a daily game: %d %r" % (status, j))
        day = entries(board, daily["mode"], "normal", "&day=" + daily["day"])
        check([e["id"] for e in day] == [j["id"]], "the daily board: %r" % day)
        status, j = board.submit(game, token=token)
        check(status == 422 and "used" in j["error"], "a reused token: %d %r" % (status, j))
        token = attempt()
        backdate(board, token, length_ms + 10000 + 60000)
        late = record(s.root, "late.qvr", ["--seed", str(daily["seed"]), "--mode", daily["mode"],
                                           "--speed", "normal", "--keys", "3:space 180:esc"])
        status, j = board.submit(late, token=token)
        check(status == 422 and "after" in j["error"], "a late daily game: %d %r" % (status, j))
        token = attempt()
        backdate(board, token, length_ms)
        other = record(s.root, "other.qvr", ["--seed", str((daily["seed"] + 1) % 2**32), "--mode",
                                             daily["mode"], "--speed", "normal", "--keys",
                                             "180:esc"])
        status, j = board.submit(other, token=token)
        check(status == 422 and "not the daily" in j["error"], "another seed: %d %r" % (status, j))
        status, j = board.submit(game, token="0" * 48)
        check(status == 422, "an unknown token: %d %r" % (status, j))
        check(stored_count(s, board) == 1, "refused daily games were stored")


# -- load and faults ----------------------------------------------------------

def games(root, n, first_seed=1000):
    """n different short games, recorded by the native runner."""
    def one(i):
        return record(root, "g%d.qvr" % i, ["--seed", str(first_seed + i), "--speed", "normal",
                                            "--keys", "1:space %d:esc" % (30 + i % 50)])
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        return list(pool.map(one, range(n)))


def case_load(backend):
    with Scratch() as s:
        board = start(s, backend, ["--threads", "32"])
        replays = games(s.root, 200)
        barrier = threading.Barrier(200)

        def client(i):
            barrier.wait()
            status, j = board.submit(replays[i], name="p%d" % i)
            check(status == 201, "client %d: %d %r" % (i, status, j))
            check(len(entries(board, speed="normal", extra="&limit=10")) > 0, "an empty board")
            status, _, back = board.request("GET", "/api/v1/games/%d.qvr" % j["id"])
            check(status == 200 and back == replays[i], "client %d: its replay" % i)
            return j["id"]

        with concurrent.futures.ThreadPoolExecutor(200) as pool:
            ids = list(pool.map(client, range(200)))
        check(len(set(ids)) == 200, "%d distinct entries for 200 answers" % len(set(ids)))
        check(stored_count(s, board) == 200, "entries != accepted answers")


def hammer(board, replays, stop, answered, lock, errors_ok):
    """Clients submitting until `stop`; what was answered goes into `answered`."""
    def client(k):
        i = k
        while not stop.is_set() and i < len(replays):
            try:
                status, j = board.submit(replays[i], name="h%d" % i)
            except (OSError, ValueError, Fail):
                if not errors_ok.is_set():
                    raise
                continue  # the same game again, until the board answers
            if status in (200, 201):
                with lock:
                    answered[j["id"]] = replays[i]
                    lock.notify_all()
            elif status != 503 or not errors_ok.is_set():
                raise Fail("answered %d %r" % (status, j))
            else:
                continue
            i += 16
    return [threading.Thread(target=client, args=(k,), daemon=True) for k in range(16)]


def wait_for(lock, cond, what, limit_s=60):
    """Waits until `cond` holds; the clients notify `lock` at each answer."""
    with lock:
        check(lock.wait_for(cond, timeout=limit_s), "gave up waiting for " + what)


def case_kill(backend):
    with Scratch() as s:
        board = start(s, backend)
        replays = games(s.root, 400)
        stop, lock, errors_ok, answered = threading.Event(), threading.Condition(), threading.Event(), {}
        clients = hammer(board, replays, stop, answered, lock, errors_ok)
        for c in clients:
            c.start()
        wait_for(lock, lambda: len(answered) >= 60, "60 answered submissions")
        errors_ok.set()
        board.kill()
        stop.set()
        for c in clients:
            c.join(timeout=60)
        board.start()
        with lock:
            kept = dict(answered)
        for gid, data in kept.items():
            status, _, back = board.request("GET", "/api/v1/games/%d.qvr" % gid)
            check(status == 200 and back == data, "answered entry %d is lost after SIGKILL" % gid)
        if not board.postgres:
            with sqlite3.connect(os.path.join(board.data, "board.sqlite3")) as db:
                check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok",
                      "a damaged database")
        status, j = board.submit(replays[-1])
        check(status == 201, "after the restart: %d %r" % (status, j))


def case_pg_restart(_backend):
    with Scratch() as s:
        board = start(s, "postgres")
        replays = games(s.root, 400)
        stop, lock, errors_ok, answered = threading.Event(), threading.Condition(), threading.Event(), {}
        clients = hammer(board, replays, stop, answered, lock, errors_ok)
        for c in clients:
            c.start()
        wait_for(lock, lambda: len(answered) >= 40, "40 answered submissions")
        errors_ok.set()
        board.postgres.stop("immediate")
        board.postgres.start()
        with lock:
            before = len(answered)
        wait_for(lock, lambda: len(answered) >= before + 40,
                 "submissions after PostgreSQL restarted")
        stop.set()
        for c in clients:
            c.join(timeout=60)
        check(board.proc.poll() is None, "the board died with its database")
        for gid, data in dict(answered).items():
            status, _, back = board.request("GET", "/api/v1/games/%d.qvr" % gid)
            check(status == 200 and back == data, "answered entry %d is lost" % gid)


def case_queue(_backend):
    """Two processes on one PostgreSQL that verify nothing at once: every game
    goes through the jobs table, each job taken by one verifier."""
    with Scratch() as s:
        pg = s.postgres()
        args = ["--rate-limit", "0", "--verifiers", "0", "--queue-workers", "3"]
        boards = [s.board(BOARD, args, postgres=pg), s.board(BOARD, args, postgres=pg)]
        replays = games(s.root, 60)

        def client(i):
            status, j = boards[i % 2].submit(replays[i], name="q%d" % i, follow=False)
            check(status == 202 and j["status"] == "queued", "not queued: %d %r" % (status, j))
            # Followed through the other process.
            status, job = boards[(i + 1) % 2].json("GET", "/api/v1/jobs/%d?wait=1" % j["job"])
            while job["status"] != "done":
                status, job = boards[(i + 1) % 2].json("GET", "/api/v1/jobs/%d?wait=1" % j["job"])
            check(job["code"] == 201, "job %d: %r" % (j["job"], job))
            return job["answer"]["id"]

        with concurrent.futures.ThreadPoolExecutor(30) as pool:
            ids = list(pool.map(client, range(60)))
        check(len(set(ids)) == 60, "%d entries for 60 games" % len(set(ids)))
        check(pg.sql("SELECT COUNT(*) FROM jobs WHERE state = 'done'") == "60", "jobs left over")
        check(pg.sql("SELECT COUNT(*) FROM games") == "60", "entries != answers")


# -- the command line's --submit ----------------------------------------------

def case_submit(backend):
    with Scratch() as s:
        # Every game waits in the jobs table: the client follows it to its answer.
        board = start(s, backend, ["--verifiers", "0"])
        url = "http://127.0.0.1:%d" % board.port
        good = os.path.join(REPLAYS, "lost_640x350.qvr")

        def submit(*args):
            return subprocess.run([GAME, "--submit"] + list(args), capture_output=True, text=True)

        r = submit(good, "--board", url, "--name", "Ann")
        check(r.returncode == 0 and "score 118" in r.stdout and "rank 1" in r.stdout,
              "--submit: %d %r %r" % (r.returncode, r.stdout, r.stderr))
        r = submit(good, "--board", url + "/", "--name", "Ann")
        check(r.returncode == 0 and "there already" in r.stdout, "again: %r" % r.stdout)
        bad = os.path.join(s.root, "bad.qvr")
        with open(bad, "w") as f:
            f.write("not a replay\n")
        r = submit(bad, "--board", url, "--name", "Ann")
        check(r.returncode == 2 and "refused" in r.stderr, "a bad file: %d %r" % (r.returncode,
                                                                                 r.stderr))
        r = submit(good, "--board", url)
        check(r.returncode == 2 and "--name" in r.stderr, "no name: %r" % r.stderr)
        r = submit(good, "--board", "ftp://x", "--name", "Ann")
        check(r.returncode == 2, "an ftp board: %r" % r.stderr)
        # No board there: one clear line, exit 1.
        spare = socket.socket()
        spare.bind(("127.0.0.1", 0))
        port = spare.getsockname()[1]
        spare.close()
        r = submit(good, "--board", "http://127.0.0.1:%d" % port, "--name", "Ann")
        check(r.returncode == 1 and "cannot reach the board" in r.stderr
              and r.stderr.count("\n") == 1, "no board: %d %r" % (r.returncode, r.stderr))


# -- the page's board.json: the board answers it, not the page's copy --------

def case_page(backend):
    with Scratch() as s:
        page = os.path.join(s.root, "page")
        os.makedirs(os.path.join(page, "sub"))
        for name in ("board.json", os.path.join("sub", "board.json")):
            with open(os.path.join(page, name), "w") as f:
                f.write('{"board":false}\n')
        with open(os.path.join(page, "index.html"), "w") as f:
            f.write("<!doctype html><title>page</title>")
        with_page = start(s, backend, ["--page", page])
        without = start(s, backend)
        for board, what in ((with_page, "with --page"), (without, "without --page")):
            for path in ("/board.json", "/board.json?seed=5"):
                status, h, data = board.request("GET", path)
                check(status == 200 and h.get("Content-Type", "").startswith("application/json")
                      and json.loads(data) == {"board": True},
                      "%s: GET %s answered %d %r %r" % (what, path, status, h, data))
                check(h.get("Cache-Control") == "no-store",
                      "%s: GET %s may be kept by a cache: %r" % (what, path, h))
            status, h, data = board.request("HEAD", "/board.json")
            check(status == 200 and data == b"", "%s: HEAD answered %d %r" % (what, status, data))
            status, h, _ = board.request("POST", "/board.json", b"{}")
            check(status == 405 and "GET" in h.get("Allow", ""),
                  "%s: POST answered %d %r" % (what, status, h))
        # Only that one path: the page's other files, one of the same name
        # in a folder among them, are the page's own.
        status, _, data = with_page.request("GET", "/sub/board.json")
        check(status == 200 and json.loads(data) == {"board": False},
              "a page file of the same name elsewhere: %d %r" % (status, data))
        status, _, data = with_page.request("GET", "/")
        check(status == 200 and b"<title>page" in data, "the page is not served at /")


CASES = {"page": case_page, "submit": case_submit, "queue": case_queue, "fixtures": case_fixtures, "daily": case_daily, "load": case_load, "kill": case_kill,
         "pg_restart": case_pg_restart}

if __name__ == "__main__":
    name, backend = sys.argv[4], (sys.argv[5] if len(sys.argv) > 5 else "sqlite")
    if name == "bad_input":
        from bad_input import case_bad_input
        CASES[name] = lambda b: case_bad_input(BOARD, GAME, REPLAYS, b)
    try:
        CASES[name](backend)
    except Fail as e:
        print("FAIL:", e)
        sys.exit(1)
    print("ok")
