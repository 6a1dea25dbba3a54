"""What the hostile clients share: a match server of their own on a free port of 127.0.0.1, raw
connections that speak its text protocol, a prober that keeps asking for a hello from another
local address, and the ratings read straight from the server's database.

Every attack script takes --server PATH (the matchserver binary) and --short (the bounded form
CTest runs), prints what it measured and exits 0 when the server held, 1 when it did not."""

import argparse
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

HONEST = "127.0.0.1"  # the attacker's address unless a script says otherwise
PROBE = "127.0.0.9"   # the newcomer whose hello must stay quick


def arguments(description):
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--server", required=True, help="the matchserver binary")
    p.add_argument("--short", action="store_true", help="the bounded form for the test suite")
    return p.parse_args()


class Server:
    """A match server process on a free port with its own database."""

    def __init__(self, binary, *extra):
        self.dir = tempfile.mkdtemp(prefix="hostile-")
        self.db = os.path.join(self.dir, "ratings.db")
        self.log_path = os.path.join(self.dir, "server.log")
        self.log_file = open(self.log_path, "w")
        self.proc = subprocess.Popen([binary, "--host", "127.0.0.1", "--port", "0", "--state", self.db] +
                                     list(extra), stdout=self.log_file, stderr=subprocess.STDOUT)
        self.port = None
        for _ in range(100):
            m = re.search(r"^listening on .*:(\d+)$", self.log(), re.M)
            if m:
                self.port = int(m.group(1))
                break
            time.sleep(0.05)
        if not self.port:
            self.stop()
            raise SystemExit("the match server did not start:\n" + self.log())

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def rss_kb(self):
        """Peak resident memory so far."""
        try:
            with open("/proc/%d/status" % self.proc.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def alive(self):
        return self.proc.poll() is None

    def ratings(self):
        """id -> (nick, rating, games), as written so far (the server writes within milliseconds)."""
        time.sleep(0.2)
        if not os.path.exists(self.db):
            return {}
        con = sqlite3.connect("file:%s?mode=ro" % self.db, uri=True)
        try:
            return {r[0]: (r[1], r[2], r[3]) for r in con.execute("SELECT id, nick, rating, games FROM players")}
        finally:
            con.close()

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log_file.close()

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Client:
    """One raw connection; messages are split at ";" as the game does."""

    def __init__(self, port, source=HONEST, window=0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if window:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, window)
        self.sock.bind((source, 0))
        self.sock.settimeout(5)
        self.sock.connect(("127.0.0.1", port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buf = b""
        self.got = []
        self.closed = False

    def send(self, *msgs):
        data = "".join(m + ";" for m in msgs).encode("utf-8", "surrogateescape")
        try:
            self.sock.sendall(data)
            return True
        except OSError:
            self.closed = True
            return False

    def send_raw(self, data, block=True):
        try:
            if block:
                self.sock.sendall(data)
                return len(data)
            return self.sock.send(data, socket.MSG_DONTWAIT)
        except (BlockingIOError, socket.timeout):
            return 0
        except OSError:
            self.closed = True
            return -1

    def pump(self, timeout=0.0):
        """Reads what has come (waiting up to timeout for the first bytes)."""
        self.sock.settimeout(timeout if timeout > 0 else 0.0001)
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    self.closed = True
                    break
                self.buf += chunk
                self.sock.settimeout(0.0001)
        except (socket.timeout, BlockingIOError):
            pass
        except OSError:
            self.closed = True
        *done, self.buf = self.buf.split(b";")
        self.got += [m.decode("utf-8", "replace") for m in done if m]
        return self.got

    def wait_for(self, pred, timeout=5.0):
        end = time.time() + timeout
        while time.time() < end:
            self.pump(0.05)
            if pred(self.got):
                return True
            if self.closed:
                break
        return pred(self.got)

    def wait_msg(self, msg, timeout=5.0):
        return self.wait_for(lambda got: msg in got, timeout)

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def lobby(port, user_id, nick, source=HONEST, window=0):
    """A client through the lobby's opening: hello, id, top list, nick."""
    c = Client(port, source, window)
    c.send("v1")
    c.wait_for(lambda g: any(m.startswith("i") for m in g))
    c.send("i" + user_id, "l")
    c.wait_msg("n")
    c.send("n" + nick)
    c.wait_for(lambda g: any(m.startswith("l") for m in g))
    c.got.clear()
    return c


def pair(port, a, b):
    """a searches first and plays left; both have sent their first army message."""
    a.send("c3")
    a.wait_msg("g")
    b.send("c5")
    ok = a.wait_msg("s3:l") and b.wait_msg("s3:r")
    a.got.clear()
    b.got.clear()
    return ok


class Prober(threading.Thread):
    """A player in the lobby from another address saying hello every 100 ms on its connection, and
    every two seconds on a new one; keeps the slowest answer."""

    def __init__(self, port, source=PROBE):
        super().__init__(daemon=True)
        self.port, self.source = port, source
        self.worst_ms = 0.0
        self.count = 0
        self.failures = 0
        self.stopping = threading.Event()

    def hello(self, c):
        t = time.time()
        c.got.clear()
        c.send("v1")
        ok = c.wait_for(lambda g: any(m.startswith("i") for m in g), 2.0)
        if ok:
            self.worst_ms = max(self.worst_ms, (time.time() - t) * 1000)
            self.count += 1
        else:
            self.failures += 1

    def run(self):
        kept, last_new = None, 0.0
        while not self.stopping.is_set():
            try:
                if time.time() - last_new >= 2.0 or kept is None or kept.closed:
                    if kept:
                        kept.close()
                    last_new = time.time()
                    kept = Client(self.port, self.source)
                self.hello(kept)
            except OSError:
                self.failures += 1
            self.stopping.wait(0.1)
        if kept:
            kept.close()

    def finish(self):
        self.stopping.set()
        self.join(5)


def attack(description, name, *server_args):
    """The start of every attack: its arguments, a server of its own, the verdict and a prober
    already saying hello."""
    args = arguments(description)
    server = Server(args.server, *server_args)
    prober = Prober(server.port)
    prober.start()
    return args, server, Verdict(name), prober


# Armies as the games stand them (slot s on row 2s - 1 of the first or last column), of one speed
# so that any turn order is a fair one.
ARMY_L = ["u%d:r1_1:10:1_%d" % (s, 2 * s - 1) for s in range(1, 6)]
ARMY_R = ["u%d:r2_1:10:11_%d" % (s, 2 * s - 1) for s in range(1, 6)]
ORDER = "o" + ":".join("1_%d:11_%d" % (2 * s - 1, 2 * s - 1) for s in range(1, 6))


def begin_battle(a, b):
    """a (side "l") and b send their armies and a the turn order: the battle is being played. The
    honest way to a rated result from there is that one side leaves ("q"): the other wins."""
    a.send(*ARMY_L)
    b.send(*ARMY_R)
    ok = a.wait_msg(ARMY_R[-1]) and b.wait_msg(ARMY_L[-1])
    a.send(ORDER)
    return ok and b.wait_msg(ORDER)


class Verdict:
    """Checks of one attack; prints each and exits with the outcome."""

    def __init__(self, name):
        self.name = name
        self.failed = False

    def check(self, ok, what):
        print(("  ok    " if ok else "  FAILED ") + what)
        self.failed |= not ok

    def hello(self, prober, limit_ms=200):
        self.check(prober.count > 0 and prober.failures == 0 and prober.worst_ms < limit_ms,
                   "a newcomer's hello during the attack: %d answered, %d not, slowest %.1f ms (under %d ms)"
                   % (prober.count, prober.failures, prober.worst_ms, limit_ms))

    def memory(self, server, limit_mb):
        mb = server.rss_kb() / 1024
        self.check(0 < mb < limit_mb, "server memory at its peak: %.1f MB (under %d MB)" % (mb, limit_mb))

    def finish(self, server=None):
        if server:
            server.stop()
            if self.failed:
                print("--- server log (last lines)")
                print("\n".join(server.log().splitlines()[-25:]))
            server.cleanup()
        print("%s: %s" % (self.name, "FAILED" if self.failed else "held"))
        sys.exit(1 if self.failed else 0)
