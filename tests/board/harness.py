"""The real board server and, when asked, a real PostgreSQL server, each
started in a temporary folder for one test and stopped after it.

Waits are for events (the server's "listening on" line, pg_ctl -w), never
for a fixed time."""

import hashlib
import http.client
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import urllib.parse

PG_BIN = "/usr/lib/postgresql/15/bin"


class Fail(Exception):
    pass


def check(cond, msg):
    if not cond:
        raise Fail(msg)


class Postgres:
    """A private cluster: initdb in a temporary folder, a Unix socket there
    and no TCP port; never the system's service."""

    def __init__(self, root):
        self.root = root
        self.data = os.path.join(root, "pgdata")
        self.sock = os.path.join(root, "pgsock")
        os.makedirs(self.sock)
        self.prefix = []
        # The server refuses to run as root: it runs as the postgres account.
        if os.geteuid() == 0:
            user = pwd.getpwnam("postgres")
            os.chown(root, user.pw_uid, user.pw_gid)
            os.chown(self.sock, user.pw_uid, user.pw_gid)
            self.prefix = ["runuser", "-u", "postgres", "--"]
        self.user = pwd.getpwuid(os.geteuid()).pw_name if not self.prefix else "postgres"
        self._run([PG_BIN + "/initdb", "-D", self.data, "-A", "trust", "-U", self.user,
                   "--no-sync", "-E", "UTF8"])
        self.start()

    def _run(self, cmd):
        r = subprocess.run(self.prefix + cmd, capture_output=True, text=True, cwd=self.root)
        check(r.returncode == 0, " ".join(cmd) + " failed: " + r.stdout + r.stderr)

    def start(self):
        opts = "-c listen_addresses='' -k %s -c fsync=off -c max_connections=200" % self.sock
        self._run([PG_BIN + "/pg_ctl", "-D", self.data, "-w", "-l",
                   os.path.join(self.root, "pg.log"), "-o", opts, "start"])

    def stop(self, mode="fast"):
        self._run([PG_BIN + "/pg_ctl", "-D", self.data, "-w", "-m", mode, "stop"])

    def url(self):
        return "postgresql:///postgres?host=%s&user=%s" % (urllib.parse.quote(self.sock, safe=""),
                                                          self.user)

    def sql(self, statement):
        r = subprocess.run([PG_BIN + "/psql", "-X", "-A", "-t", "-h", self.sock, "-U", self.user,
                            "-d", "postgres", "-c", statement],
                           capture_output=True, text=True)
        check(r.returncode == 0, "psql failed: " + r.stderr)
        return r.stdout.strip()


class Board:
    """quilvarendos-board on 127.0.0.1, on a free port."""

    def __init__(self, binary, root, args=(), postgres=None):
        self.binary = binary
        self.root = root
        self.data = os.path.join(root, "data")
        self.postgres = postgres
        self.args = list(args)
        self.proc = None
        self.port = None
        self.start()

    def start(self):
        store = ["--database", self.postgres.url()] if self.postgres else ["--data", self.data]
        self.proc = subprocess.Popen([self.binary, "--listen", "127.0.0.1:0"] + store + self.args,
                                     stdout=subprocess.PIPE, stderr=open(
                                         os.path.join(self.root, "board.log"), "ab"))
        line = self.proc.stdout.readline().decode()
        check(line.startswith("listening on http://127.0.0.1:"),
              "the board did not start: " + line + self.log())
        self.port = int(line.strip().rsplit(":", 1)[1])

    def log(self):
        with open(os.path.join(self.root, "board.log"), "rb") as f:
            return f.read().decode(errors="replace")[-2000:]

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            code = self.proc.wait(timeout=20)
            check(code == 0, "the board exited with %d on SIGTERM: %s" % (code, self.log()))
        self.proc = None

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(timeout=20)
        self.proc = None

    def request(self, method, path, body=None, headers=None, timeout=30):
        """(status, headers, body bytes)."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            h = dict(headers or {})
            if body is not None and "Content-Type" not in h:
                h["Content-Type"] = "application/octet-stream"
            conn.request(method, path, body=body, headers=h)
            r = conn.getresponse()
            return r.status, dict(r.getheaders()), r.read()
        finally:
            conn.close()

    def json(self, method, path, body=None, headers=None):
        status, h, data = self.request(method, path, body, headers)
        check(h.get("Content-Type", "").startswith("application/json"),
              "%s %s answered %d without JSON: %r" % (method, path, status, data[:200]))
        return status, json.loads(data)

    def submit(self, replay, name="Ann", token=None, follow=True):
        """(status, answer); a game queued for a verifier (202) is followed to
        its answer unless `follow` is False."""
        q = "name=" + urllib.parse.quote(name)
        if token is not None:
            q += "&token=" + urllib.parse.quote(token)
        status, j = self.json("POST", "/api/v1/games?" + q, replay)
        while follow and status == 202:
            # Each of these waits on the server until the job is done (or 10 s).
            s, job = self.json("GET", "/api/v1/jobs/%d?wait=1" % j["job"])
            check(s == 200, "job %d: %d %r" % (j["job"], s, job))
            if job["status"] == "done":
                status, j = job["code"], job["answer"]
        return status, j

    def raw(self, data, timeout=15):
        """Sends raw bytes and returns the status line's code (0: closed unanswered)."""
        s = socket.create_connection(("127.0.0.1", self.port), timeout=timeout)
        try:
            s.sendall(data)
            reply = b""
            while b"\r\n" not in reply:
                chunk = s.recv(4096)
                if not chunk:
                    break
                reply += chunk
            parts = reply.split(b" ", 2)
            return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0
        except (ConnectionResetError, BrokenPipeError):
            return 0
        finally:
            s.close()


class Scratch:
    """A temporary folder, removed afterwards, with the servers started in it."""

    def __init__(self, keep=False):
        self.keep = keep

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="qv-board-")
        os.chmod(self.root, 0o755)
        self.things = []
        return self

    def postgres(self):
        pg = Postgres(os.path.join(self.root, "pg"))
        self.things.append(pg)
        return pg

    def board(self, binary, args=(), postgres=None):
        b = Board(binary, self.root, args, postgres)
        self.things.append(b)
        return b

    def __exit__(self, exc_type, exc, tb):
        failed = None
        for t in reversed(self.things):
            try:
                t.stop()
            except Exception as e:  # noqa: BLE001 - every server is stopped before raising
                failed = failed or e
        if self.keep:
            print("kept", self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)
        # A server that did not stop cleanly (a crash, a sanitizer's report)
        # fails the test, unless it failed already.
        if failed and exc_type is None:
            raise failed
        return False


def sha256(data):
    return hashlib.sha256(data).hexdigest()
