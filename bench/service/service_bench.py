#!/usr/bin/env python3
"""Memory and answer times of the local service under hostile clients.

Starts build/src/service/server/ovantu-service on a free loopback port over a
fresh database (one service per figure, so each peak is its own) and prints:

  - held connections: the service's peak resident memory while 200
    connections each hold an unfinished body of nearly 2 MiB;
  - chunk lines: its peak resident memory while 1 GiB of 1-byte chunks with
    long extensions is sent (reconnecting whenever the service cuts a body
    off), and how long the gibibyte took;
  - password guessing: the slowest and the 99th-percentile answer to another
    client's isLogin while six clients guess the passwords of 30 accounts.

Exits 1 when a figure is over its budget, 2 when a run fails. Only loopback
addresses are used; every loop is bounded in count and time.
Usage: service_bench.py [--service PATH]
"""

import argparse
import base64
import hashlib
import http.client
import os
import re
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

RSS_BUDGET_MB = 100.0
IS_LOGIN_BUDGET_S = 0.25
KEY = "2718281828459045"
GUESS_SECONDS = 20.0

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Service:
    """One ovantu-service over a database file; its peak resident memory."""

    def __init__(self, program, database):
        self.process = subprocess.Popen(
            [program, "--port", "0", "--database", database, "--credential-key", KEY],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + 15
        self.port = None
        while time.monotonic() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            match = re.search(r"listening on http://127\.0\.0\.1:(\d+)$", line.strip())
            if match:
                self.port = int(match.group(1))
                break
        if self.port is None:
            self.stop()
            raise RuntimeError("the service did not start")
        # Keep reading its log so it never blocks on a full pipe.
        threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True).start()

    def status_kib(self, field):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def peak_mb(self):
        return self.status_kib("VmHWM") / 1024.0

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(5)


def head(path, extra):
    return (f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n{extra}\r\n\r\n").encode()


def held_connections(program, folder):
    service = Service(program, os.path.join(folder, "held.sqlite"))
    try:
        sockets = []
        body = b"x" * (2 * 1024 * 1024 - 1024)
        for _ in range(200):
            s = socket.create_connection(("127.0.0.1", service.port), timeout=10)
            s.setblocking(False)
            s.sendall(head("/tessorCase/insertTessorCase", "Content-Length: 2097152"))
            sockets.append([s, memoryview(body)])
        deadline = time.monotonic() + 30
        while any(rest for _, rest in sockets) and time.monotonic() < deadline:
            for entry in sockets:
                s, rest = entry
                if not rest:
                    continue
                try:
                    sent = s.send(rest[:256 * 1024])
                    entry[1] = rest[sent:]
                except BlockingIOError:
                    pass
                except OSError:
                    entry[1] = b""  # refused and closed by the service
        time.sleep(1)
        refused = 0
        for s, _ in sockets:
            try:
                if s.recv(64).startswith(b"HTTP/1.1 503"):
                    refused += 1
            except OSError:
                pass
            s.close()
        return service.peak_mb(), refused
    finally:
        service.stop()


def chunk_lines(program, folder):
    service = Service(program, os.path.join(folder, "chunks.sqlite"))
    try:
        chunk = b"1;" + b"e" * 120 + b"\r\nx\r\n"
        piece = chunk * (256 * 1024 // len(chunk))
        total = 0
        connections = 0
        start = time.monotonic()
        while total < 1 << 30 and time.monotonic() - start < 300:
            s = socket.create_connection(("127.0.0.1", service.port), timeout=10)
            connections += 1
            s.sendall(head("/tessorCase/insertTessorCase", "Transfer-Encoding: chunked"))
            s.settimeout(0.5)
            try:
                while total < 1 << 30:
                    s.sendall(piece)
                    total += len(piece)
            except OSError:
                pass  # the service cut the body off and closed
            s.close()
        return service.peak_mb(), total, connections, time.monotonic() - start
    finally:
        service.stop()


def pbkdf2_hash(password, iterations=210000):
    salt = os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, iterations)
    return f"pbkdf2-sha256${iterations}${base64.b64encode(salt).decode()}${base64.b64encode(digest).decode()}"


def post(connection, path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = token
    connection.request("POST", path, body=body, headers=headers)
    reply = connection.getresponse()
    return reply.read()


def password_guessing(program, folder):
    database = os.path.join(folder, "guess.sqlite")
    # The service makes the tables; the accounts and a session go in directly.
    Service(program, database).stop()
    token = base64.urlsafe_b64encode(os.urandom(32)).decode().rstrip("=")
    emails = [f"guessed{i}@example.com" for i in range(30)]
    with sqlite3.connect(database) as db:
        for email in emails + ["watcher@example.com"]:
            db.execute("INSERT INTO users (email, password_hash, created_ms) VALUES (?, ?, 0)",
                       (email, pbkdf2_hash("abc123")))
        watcher = db.execute("SELECT user_id FROM users WHERE email = 'watcher@example.com'").fetchone()[0]
        db.execute("INSERT INTO tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)",
                   (hashlib.sha256(token.encode()).hexdigest(), watcher, 10 ** 15))
    service = Service(program, database)
    try:
        stop = time.monotonic() + GUESS_SECONDS
        guesses = [0] * 6

        def guesser(index):
            connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=10)
            mine = emails[index * 5:(index + 1) * 5]
            n = 0
            while time.monotonic() < stop:
                email = mine[n % len(mine)]
                body = f'{{"password":"guess{n:04d}","email":"{email}"}}'
                try:
                    post(connection, "/userCenter/emailPwdLogin", body)
                except (OSError, http.client.HTTPException):
                    connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=10)
                n += 1
                guesses[index] = n
            connection.close()

        threads = [threading.Thread(target=guesser, args=(i,)) for i in range(6)]
        for thread in threads:
            thread.start()
        times = []
        connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=10)
        time.sleep(0.2)
        while time.monotonic() < stop:
            begin = time.monotonic()
            answer = post(connection, "/userCenter/isLogin", "{}", token)
            times.append(time.monotonic() - begin)
            if b'"code":200' not in answer:
                raise RuntimeError(f"isLogin answered {answer[:200]!r}")
            time.sleep(0.05)
        for thread in threads:
            thread.join()
        times.sort()
        return times[-1], times[int(len(times) * 0.99)], len(times), sum(guesses)
    finally:
        service.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--service", default=os.path.join(top, "build/src/service/server/ovantu-service"))
    args = parser.parse_args()
    over = False
    try:
        with tempfile.TemporaryDirectory() as folder:
            peak, refused = held_connections(args.service, folder)
            over |= peak >= RSS_BUDGET_MB
            print(f"held connections: 200 with unfinished 2 MiB bodies, peak RSS {peak:.1f} MB "
                  f"(budget {RSS_BUDGET_MB:.0f} MB); {refused} refused with 503")
            peak, sent, connections, took = chunk_lines(args.service, folder)
            over |= peak >= RSS_BUDGET_MB
            print(f"chunk lines: {sent / (1 << 30):.2f} GiB of 1-byte chunks with 120-byte extensions over "
                  f"{connections} connections in {took:.1f} s, peak RSS {peak:.1f} MB (budget {RSS_BUDGET_MB:.0f} MB)")
            slowest, p99, asked, guessed = password_guessing(args.service, folder)
            over |= slowest >= IS_LOGIN_BUDGET_S
            print(f"password guessing: six clients, {guessed} guesses in {GUESS_SECONDS:.0f} s; another client's "
                  f"isLogin slowest {slowest * 1000:.0f} ms, p99 {p99 * 1000:.0f} ms over {asked} requests "
                  f"(budget {IS_LOGIN_BUDGET_S * 1000:.0f} ms)")
    except (OSError, RuntimeError) as error:
        print(f"run failed: {error}", file=sys.stderr)
        return 2
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
