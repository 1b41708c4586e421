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
    client's isLogin while six clients guess the passwords of 30 accounts;
  - pipelined requests: its peak resident memory and the slowest answer to
    another client's isLogin while four connections send isLogin requests
    back to back without ever reading an answer;
  - unread replies: the same while four waves of 60 connections each ask
    once for a case list of about 5.7 MiB and never read it, its path
    spelled four ways in turn (plain, with a fragment, with a
    percent-escape, in absolute form), and how many of its sockets are
    still open after the waves;
  - connection floods, paced and unpaced: one thread opening connections
    beside four threads that log in, list and ask isLogin on fresh
    connections: the share of their requests answered, and the most sockets
    the service held;
  - floods beside four clients: 1 and then 4 flooding processes opening
    connections without pause (non-blocking connects, every other one
    sending the start of a head, each keeping its newest 300 open) for 20 s
    beside four client processes that log in, list, save a case and ask
    isLogin, each request on a fresh connection with the application's
    limits (10 s to connect, 10 s for the answer), and then, beside the
    same four clients, one process opening 150 connections that each send
    20,000 isLogin requests back to back (about 1.4 MB) and never read an
    answer: the share answered 200, those reset, closed or timed out, the
    acknowledged saves missing from the database, the connect-to-answer
    times (p50, p95, slowest), beside the connection floods also what came
    of a fifth client's answers, the list of its 2,000 cases (about 1.8 MB)
    and its avatar of 1.5 MB in turn, each on a fresh connection and taken
    32 KiB every 0.1 s, the most sockets the service held, its peak
    resident memory, what its sockets held in the system and the system's
    TCP memory. Every part is a process of its own, so that a run under
    `taskset` shares its cores between them as the system would; the bench
    itself only samples. Each of these figures names the cores it ran on
    and the share of their time that other processes took meanwhile:
    figures taken beside other work measure that work too.

Exits 1 when a figure is over its budget (a request of the four clients
left unanswered, or more sockets than the service's bound; beside the
flooding processes also fewer than 90 % of their requests answered 200, a
connect-to-answer p95 of 1 s or more, or one over the application's 10 s,
an acknowledged save missing, a peak resident memory of 100 MB, or an
answer of the slow reader that did not come whole), 2 when
a run fails. Only loopback addresses are used; every loop is bounded in
count and time.
Usage: service_bench.py [--service PATH] [--floods-only] [--flooders N ...]
  --floods-only: only the floods beside four client processes.
  --flooders: the connection floods' flooding processes (none: no such flood).
"""

import argparse
import base64
import collections
import hashlib
import http.client
import json
import os
import re
import select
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
PIPELINE_SECONDS = 10.0
FLOOD_SECONDS = 10.0
SOCKET_BOUND = 1 + 128 + 16  # the listening socket, the connections read and those ending
CROWD_SECONDS = 20.0
CROWD_HELD = 300           # connections each flooding process keeps open
CLIENT_LIMIT_S = 10.0      # the application's limits to connect and for an answer
CROWD_SHARE_BUDGET = 0.90  # of the clients' requests answered 200, at least
CROWD_P95_BUDGET_S = 1.0
PIPELINES = 150            # connections the pipelining process opens
PIPELINE_REQUESTS = 20000  # isLogin requests each of them sends, about 1.4 MB
READER_CASES = 2000        # cases of the slow reader's account, a list of about 1.8 MB
READER_AVATAR = 1500 * 1000  # bytes of its avatar
READER_STEP = 32 * 1024    # what it takes of an answer at a time,
READER_EVERY_S = 0.1       # once in this while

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


def user_with_session(db, email):
    """Adds a user and a session of theirs to an open database; the user's id and token."""
    token = base64.urlsafe_b64encode(os.urandom(32)).decode().rstrip("=")
    db.execute("INSERT INTO users (email, password_hash, created_ms) VALUES (?, ?, 0)",
               (email, pbkdf2_hash("abc123", 1000)))
    user = db.execute("SELECT user_id FROM users WHERE email = ?", (email,)).fetchone()[0]
    db.execute("INSERT INTO tokens (token_hash, user_id, expires_ms) VALUES (?, ?, ?)",
               (hashlib.sha256(token.encode()).hexdigest(), user, 10 ** 15))
    return user, token


def seeded_database(program, database):
    """A database with one user and a session of theirs; the user's id and token."""
    Service(program, database).stop()  # the service makes the tables
    with sqlite3.connect(database) as db:
        return user_with_session(db, "watcher@example.com")


class Watcher:
    """Another client asking isLogin every 50 ms on a connection of its own
    (a new one whenever the service closes it); its answer times."""

    def __init__(self, port, token):
        self.port, self.token = port, token
        self.times, self.failures, self.reconnects = [], [], 0
        self.running = True
        self.thread = threading.Thread(target=self.run)
        self.thread.start()

    def run(self):
        connection = None
        while self.running:
            begin = time.monotonic()
            try:
                if connection is None:
                    connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                answer = post(connection, "/userCenter/isLogin", "{}", self.token)
                if b'"code":200' not in answer:
                    self.failures.append(answer[:200])
            except (OSError, http.client.HTTPException):
                # A keep-alive connection closed by the service: asked again on a new one.
                connection = None
                self.reconnects += 1
                continue
            self.times.append(time.monotonic() - begin)
            time.sleep(0.05)

    def stop(self):
        self.running = False
        self.thread.join()
        if not self.times or self.failures:
            raise RuntimeError(f"isLogin answered {self.failures[:1]!r}")
        return max(self.times), len(self.times), self.reconnects


def open_sockets(pid):
    count = 0
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            count += os.readlink(f"/proc/{pid}/fd/{fd}").startswith("socket:")
        except OSError:
            pass
    return count


def pipelined_requests(program, folder):
    database = os.path.join(folder, "pipelined.sqlite")
    _, token = seeded_database(program, database)
    service = Service(program, database)
    try:
        request = b"POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"
        piece = request * 1000
        stop = time.monotonic() + PIPELINE_SECONDS
        sent = [0] * 4

        def flooder(index):
            s = socket.create_connection(("127.0.0.1", service.port), timeout=10)
            s.settimeout(0.2)
            while time.monotonic() < stop:
                try:
                    s.sendall(piece)
                    sent[index] += len(piece)
                except socket.timeout:
                    pass
                except OSError:
                    break  # closed by the service
            s.close()

        time.sleep(0.2)
        watcher = Watcher(service.port, token)
        threads = [threading.Thread(target=flooder, args=(i,)) for i in range(4)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        slowest, asked, _ = watcher.stop()
        return service.peak_mb(), sum(sent) // len(request), slowest, asked
    finally:
        service.stop()


def unread_replies(program, folder):
    database = os.path.join(folder, "unread.sqlite")
    user, token = seeded_database(program, database)
    note = "案" * 800  # with the rest of a case, about 2.9 KB in the list
    with sqlite3.connect(database) as db:
        db.executemany(
            "INSERT INTO cases (user_id, data_type, wen_shi, duan_yu, view_info, case_info, is_flag, created_ms,"
            " updated_ms) VALUES (?, 1, ?, '', NULL, ?, '1', ?, ?)",
            [(user, f"问事{i}", f'{{"note":"{note}"}}', i, i) for i in range(2300)])
    service = Service(program, database)
    try:
        body = b'{"createdTm":1,"pageNo":1,"pageSize":100000,"dataType":1,"wenShi":""}'

        def request(target):
            return (f"POST {target} HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: {token}\r\n"
                    f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n").encode() + body

        # One path, spelled four ways: each is the same answer to the service.
        spellings = [lambda n: "/tessorCase/getTessorCaseList",
                     lambda n: f"/tessorCase/getTessorCaseList#{n}",
                     lambda n: "/tessorCase/get%54essorCaseList",
                     lambda n: f"http://127.0.0.1:{service.port}/tessorCase/getTessorCaseList"]
        probe = socket.create_connection(("127.0.0.1", service.port), timeout=30)
        probe.sendall(request("/tessorCase/getTessorCaseList"))
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += probe.recv(65536)
        length = int(re.search(rb"Content-Length: (\d+)", reply).group(1))
        probe.close()
        watcher = Watcher(service.port, token)
        held = []
        for wave in range(4):
            for n in range(60):
                s = socket.create_connection(("127.0.0.1", service.port), timeout=10)
                s.sendall(request(spellings[n % len(spellings)](wave * 60 + n)))
                held.append(s)
            time.sleep(1)
        time.sleep(2)
        sockets = open_sockets(service.process.pid)
        slowest, asked, reconnects = watcher.stop()
        for s in held:
            s.close()
        return service.peak_mb(), length, sockets, slowest, asked, reconnects
    finally:
        service.stop()


def ask_once(port, request):
    """One request over a fresh connection: the status of its answer and its
    body, or 0 when the connection was reset or closed before a whole answer
    came."""
    try:
        s = socket.create_connection(("127.0.0.1", port), timeout=30)
    except OSError:
        return 0, b""
    answer = b""
    try:
        s.sendall(request)
        while True:
            end = answer.find(b"\r\n\r\n")
            if end >= 0:
                match = re.search(rb"[Cc]ontent-[Ll]ength: *(\d+)", answer[:end])
                length = int(match.group(1)) if match else 0
                if len(answer) >= end + 4 + length:
                    return int(answer[9:12]), answer[end + 4:end + 4 + length]
            data = s.recv(65536)
            if not data:
                return 0, b""
            answer += data
    except OSError:
        return 0, b""
    finally:
        s.close()


def connection_flood(program, folder, name, paced):
    database = os.path.join(folder, f"{name}.sqlite")
    Service(program, database).stop()  # the service makes the tables
    emails = [f"client{i}@example.com" for i in range(4)]
    with sqlite3.connect(database) as db:
        for email in emails:
            db.execute("INSERT INTO users (email, password_hash, created_ms) VALUES (?, ?, 0)",
                       (email, pbkdf2_hash("abc123", 1000)))
    service = Service(program, database)
    try:
        stop = time.monotonic() + FLOOD_SECONDS
        opened = [0]
        counts = {"200": 0, "503": 0, "none": 0, "other": 0}
        lock = threading.Lock()
        partial = b"POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n"

        def flooder():
            held = []
            while time.monotonic() < stop:
                s = socket.socket()
                try:
                    if paced:
                        s.settimeout(0.1)
                        s.connect(("127.0.0.1", service.port))
                    else:
                        s.setblocking(False)
                        s.connect_ex(("127.0.0.1", service.port))
                    opened[0] += 1
                    if opened[0] % 2:
                        s.send(partial)
                except OSError:
                    pass
                held.append(s)
                if len(held) > 300:
                    held.pop(0).close()
                if paced:
                    time.sleep(0.0002)
            for s in held:
                s.close()

        def count(status):
            with lock:
                key = str(status) if status in (200, 503) else "none" if status == 0 else "other"
                counts[key] += 1

        def client(email):
            credentials = f'{{"password":"abc123","email":"{email}"}}'.encode()
            while time.monotonic() < stop:
                status, body = ask_once(service.port, head("/userCenter/emailPwdLogin", f"Content-Length: {len(credentials)}")
                                        + credentials)
                count(status)
                match = re.search(rb'"token":"([^"]+)"', body)
                if not match:
                    continue
                token = match.group(1).decode()
                listing = b'{"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""}'
                count(ask_once(service.port, head("/tessorCase/getTessorCaseList",
                                                  f"Authorization: {token}\r\nContent-Length: {len(listing)}")
                               + listing)[0])
                count(ask_once(service.port, head("/userCenter/isLogin",
                                                  f"Authorization: {token}\r\nContent-Length: 2") + b"{}")[0])

        start = time.monotonic()
        threads = [threading.Thread(target=flooder)] + [threading.Thread(target=client, args=(e,)) for e in emails]
        for thread in threads:
            thread.start()
        most = 0
        while any(thread.is_alive() for thread in threads):
            most = max(most, open_sockets(service.process.pid))
            time.sleep(0.05)
        took = time.monotonic() - start
        return opened[0] / took, counts, most
    finally:
        service.stop()


def flooder_process(port, begin, end):
    """One flooding process, from monotonic time `begin` to `end`: connects
    without waiting or pausing, every other one sending the start of a head,
    its newest CROWD_HELD connections kept open; prints how many it opened."""
    partial = b"POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
    held = collections.deque()
    opened = 0
    while time.monotonic() < begin:
        time.sleep(0.001)
    while time.monotonic() < end:
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect_ex(("127.0.0.1", port))
            opened += 1
            if opened % 2:
                s.send(partial)
        except OSError:
            pass  # not connected yet, or refused
        held.append(s)
        if len(held) > CROWD_HELD:
            held.popleft().close()
    for s in held:
        s.close()
    print(json.dumps({"opened": opened}), flush=True)


def pipeliner_process(port, begin, end):
    """One process keeping PIPELINES connections open from monotonic time
    `begin` to `end`: each sends PIPELINE_REQUESTS isLogin requests back to
    back, as fast as the service takes them, and never reads an answer.
    Prints how many it opened and how many the service ended (closed or
    reset)."""
    pipeline = memoryview(b"POST /userCenter/isLogin HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"
                          * PIPELINE_REQUESTS)
    poller = select.poll()
    open_ = {}  # descriptor -> [socket, bytes sent]
    counts = {"opened": 0, "ended": 0}

    def connect():
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        open_[s.fileno()] = [s, 0]
        poller.register(s, select.POLLOUT | select.POLLRDHUP)
        counts["opened"] += 1

    while time.monotonic() < begin:
        time.sleep(0.001)
    for _ in range(PIPELINES):
        connect()
    while time.monotonic() < end and open_:
        for fd, events in poller.poll(50):
            entry = open_[fd]
            if not events & (select.POLLERR | select.POLLHUP | select.POLLRDHUP):
                try:
                    entry[1] += entry[0].send(pipeline[entry[1]:entry[1] + 256 * 1024])
                    if entry[1] >= len(pipeline):
                        poller.modify(fd, select.POLLRDHUP)  # all sent: only its end is watched
                    continue
                except BlockingIOError:
                    continue
                except OSError:
                    pass  # reset by the service
            poller.unregister(fd)
            entry[0].close()
            del open_[fd]
            counts["ended"] += 1
    for s, _ in open_.values():
        s.close()
    print(json.dumps(counts), flush=True)


def timed_ask(port, request, step=0, every=0.0):
    """One request on a fresh connection with the application's limits: what
    became of it ("200", "503", another status, "reset", "closed" before a
    whole answer, "refused", "connect timeout", "answer timeout"), the
    seconds from the start of the connect to the whole answer, and the
    answer's body. `step`: the answer is taken that many bytes at a time,
    `every` seconds apart."""
    begin = time.monotonic()
    s = socket.socket()
    s.settimeout(CLIENT_LIMIT_S)
    try:
        try:
            s.connect(("127.0.0.1", port))
        except socket.timeout:
            return "connect timeout", time.monotonic() - begin, b""
        except ConnectionRefusedError:
            return "refused", time.monotonic() - begin, b""
        answer = bytearray()
        s.sendall(request)
        taken = 0  # of this step
        while True:
            end = answer.find(b"\r\n\r\n")
            if end >= 0:
                match = re.search(rb"[Cc]ontent-[Ll]ength: *(\d+)", answer[:end])
                length = int(match.group(1)) if match else 0
                if len(answer) >= end + 4 + length:
                    return answer[9:12].decode(), time.monotonic() - begin, bytes(answer[end + 4:end + 4 + length])
            if step and taken >= step:
                time.sleep(every)
                taken = 0
            try:
                data = s.recv(step - taken if step else 65536)
            except socket.timeout:
                return "answer timeout", time.monotonic() - begin, b""
            if not data:
                return "closed", time.monotonic() - begin, b""
            answer += data
            taken += len(data)
    except ConnectionResetError:
        return "reset", time.monotonic() - begin, b""
    except OSError as error:
        return f"error {error.errno}", time.monotonic() - begin, b""
    finally:
        s.close()


def client_process(port, email, begin, end):
    """One client from `begin` to `end` (monotonic times): logs in, lists its
    cases, saves one and asks isLogin, each on a fresh connection, round
    after round; prints each request's name, outcome and seconds, and the
    cases whose saving the service acknowledged."""
    credentials = f'{{"password":"abc123","email":"{email}"}}'.encode()
    listing = b'{"createdTm":1,"pageNo":1,"pageSize":10,"dataType":1,"wenShi":""}'
    results = []
    saved = []
    while time.monotonic() < begin:
        time.sleep(0.001)
    n = 0
    while time.monotonic() < end:
        outcome, took, body = timed_ask(port, head("/userCenter/emailPwdLogin", f"Content-Length: {len(credentials)}")
                                        + credentials)
        results.append(("login", outcome, took))
        match = re.search(rb'"token":"([^"]+)"', body)
        if not match:
            continue
        token = match.group(1).decode()
        question = f"问事{n}"
        case = json.dumps({"dataType": 1, "wenShi": question, "duanYu": "", "caseInfo": {"note": "记"}},
                          ensure_ascii=False).encode()
        n += 1
        for name, path, body in (("list", "/tessorCase/getTessorCaseList", listing),
                                 ("save", "/tessorCase/insertTessorCase", case),
                                 ("isLogin", "/userCenter/isLogin", b"{}")):
            if time.monotonic() >= end:
                break
            outcome, took, answer = timed_ask(port, head(path, f"Authorization: {token}\r\nContent-Length: {len(body)}")
                                              + body)
            results.append((name, outcome, took))
            if name == "save" and outcome == "200" and b'"code":200' in answer:
                saved.append(question)
    print(json.dumps({"results": results, "saved": saved}, ensure_ascii=False), flush=True)


def seeded_reader(database):
    """Adds the slow reader's account to a database the service made: its
    READER_CASES cases, its avatar and a session; its token and the key of
    its avatar."""
    key = "user/avatar/reader.jpg"
    with sqlite3.connect(database) as db:
        user, token = user_with_session(db, "reader@example.com")
        note = json.dumps({"note": "n" * 700})
        db.executemany(
            "INSERT INTO cases (user_id, data_type, wen_shi, duan_yu, view_info, case_info, is_flag, created_ms,"
            " updated_ms) VALUES (?, 1, ?, '', NULL, ?, '1', ?, ?)",
            [(user, f"问事{i}", note, i, i) for i in range(READER_CASES)])
        db.execute("INSERT INTO objects (object_key, user_id, content_type, content) VALUES (?, ?, 'image/png', ?)",
                   (key, user, b"\x89PNG\r\n\x1a\n" + b"p" * READER_AVATAR))
    return token, key


def reader_process(port, token, key, begin, end):
    """The slow reader from `begin` to `end` (monotonic times): its case
    list and its avatar in turn, each on a fresh connection and taken at its
    pace, a new one asked only while there is time for it at that pace;
    prints each answer's name, outcome, bytes and seconds."""
    listing = f'{{"createdTm":1,"pageNo":1,"pageSize":{READER_CASES},"dataType":1,"wenShi":""}}'.encode()
    asks = [("list", head("/tessorCase/getTessorCaseList", f"Authorization: {token}\r\nContent-Length: {len(listing)}")
             + listing, 1.8e6),
            ("avatar", f"GET /oss/{key} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n".encode(), READER_AVATAR)]
    pace = READER_STEP / READER_EVERY_S  # bytes a second, at most
    results = []
    while time.monotonic() < begin:
        time.sleep(0.001)
    n = 0
    while time.monotonic() + asks[n % 2][2] / pace < end:
        name, request, _ = asks[n % 2]
        outcome, took, body = timed_ask(port, request, READER_STEP, READER_EVERY_S)
        results.append((name, outcome, len(body), took))
        n += 1
    print(json.dumps({"answers": results}), flush=True)


def listen_drops():
    """Connects the system dropped at a full listening queue, on the whole
    machine (TcpExt ListenDrops), or None where it cannot be read."""
    try:
        with open("/proc/net/netstat") as netstat:
            lines = [line.split() for line in netstat if line.startswith("TcpExt:")]
        return int(lines[1][lines[0].index("ListenDrops")])
    except (OSError, ValueError, IndexError):
        return None


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))] if ordered else 0.0


class CoreSharing:
    """The processor time that processes other than the bench's own (the
    bench, the service, the flooding and client processes) spent on the
    cores the bench runs on, from /proc/stat, between start and share()."""

    def __init__(self):
        self.cores = sorted(os.sched_getaffinity(0))
        self.begin = (self.busy(), self.own(), time.monotonic())

    def busy(self):
        total = 0
        with open("/proc/stat") as stat:
            for line in stat:
                name, *fields = line.split()
                if name[:3] == "cpu" and name[3:].isdigit() and int(name[3:]) in self.cores:
                    total += sum(int(value) for value in fields[:3])  # user, nice, system
        return total / os.sysconf("SC_CLK_TCK")

    @staticmethod
    def own():
        times = os.times()
        return times.user + times.system + times.children_user + times.children_system

    def share(self):
        """Of the cores' time meanwhile, the share other processes took (the
        bench's own processes are reaped by then, so theirs is counted)."""
        busy, own, now = self.busy(), self.own(), time.monotonic()
        others = (busy - self.begin[0]) - (own - self.begin[1])
        return max(0.0, others / max((now - self.begin[2]) * len(self.cores), 1e-9))

    def describe(self):
        return (f"on cores {','.join(map(str, self.cores))} ({len(self.cores)} of {os.cpu_count()}), "
                f"{100 * self.share():.0f} % of their time taken by other processes meanwhile")


def tcp_memory_pages():
    """Pages of memory the system's TCP sockets hold (on the whole machine)."""
    try:
        with open("/proc/net/sockstat") as sockstat:
            for line in sockstat:
                if line.startswith("TCP:"):
                    fields = line.split()
                    return int(fields[fields.index("mem") + 1])
    except (OSError, ValueError, IndexError):
        pass
    return 0


def socket_queues(port):
    """Bytes the service's sockets on `port` hold in the system: written and
    not yet taken by their clients, and received and not yet read by the
    service (from /proc/net/tcp)."""
    unsent = unread = 0
    try:
        with open("/proc/net/tcp") as table:
            next(table)
            for line in table:
                fields = line.split()
                if int(fields[1].split(":")[1], 16) == port and fields[3] != "0A":  # not the listening socket
                    tx, rx = fields[4].split(":")
                    unsent += int(tx, 16)
                    unread += int(rx, 16)
    except (OSError, ValueError, IndexError, StopIteration):
        pass
    return unsent, unread


class Crowd:
    """What one hostile crowd beside four clients came to."""

    def __init__(self):
        self.rate = 0.0       # connections a second the hostile processes opened
        self.ended = 0        # of them, those the service ended (pipelines)
        self.results = []     # (request, outcome, seconds) of the four clients
        self.saved = 0        # saves the service acknowledged
        self.lost = []        # of them, those missing from the database
        self.most = 0         # sockets the service held at most
        self.drops = None     # connects dropped at a full listening queue
        self.peak_mb = 0.0    # the service's peak resident memory
        self.tcp_pages = (0, 0)  # the system's TCP memory before and at most, in pages
        self.queues = None    # bytes the service's sockets held at most, untaken and unread, where sampled
        self.reader = None    # (answer, outcome, bytes, seconds) of the slow reader, where it ran
        self.sharing = ""     # the cores and what else ran on them


def crowd_beside_clients(program, folder, name, hostile, queues=False, reader=False):
    """Four client processes beside the hostile processes started with the
    bench's own arguments `hostile` (each followed by the service's port and
    the crowd's start and end times), for CROWD_SECONDS; `queues`: what the
    service's sockets hold in the system is sampled too (reading every
    socket of the machine, too costly beside a connection flood); `reader`:
    the slow reader runs beside them too."""
    sharing = CoreSharing()
    crowd = Crowd()
    crowd.queues = (0, 0) if queues else None
    database = os.path.join(folder, f"{name}.sqlite")
    Service(program, database).stop()  # the service makes the tables
    emails = [f"crowd{i}@example.com" for i in range(4)]
    with sqlite3.connect(database) as db:
        for email in emails:
            db.execute("INSERT INTO users (email, password_hash, created_ms) VALUES (?, ?, 0)",
                       (email, pbkdf2_hash("abc123", 1000)))
    reading = seeded_reader(database) if reader else None
    service = Service(program, database)
    try:
        me = [sys.executable, os.path.abspath(__file__)]
        # Started a moment ahead, so that every process is running when the
        # flood begins; the clients start a second into it.
        begin = time.monotonic() + 1.0
        end = begin + CROWD_SECONDS
        window = [str(service.port), repr(begin), repr(end)]
        # Each process reports in a file of its own: a report larger than a
        # pipe holds would keep it from ending while nobody reads the pipe.
        reports = []

        def start(arguments):
            reports.append(os.path.join(folder, f"{name}-{len(reports)}.json"))
            with open(reports[-1], "w") as report:
                return subprocess.Popen(me + arguments, stdout=report, text=True)

        floods = [start(argument + window) for argument in hostile]
        clients = [start(["--client", email] + window[:1] + [repr(begin + 1.0), repr(end)]) for email in emails]
        if reading:
            clients.append(start(["--reader", *reading] + window[:1] + [repr(begin + 1.0), repr(end)]))
        tcp_before = tcp_memory_pages()
        tcp_most = tcp_before
        drops_before = listen_drops()
        deadline = end + 2 * CLIENT_LIMIT_S + 10
        while any(p.poll() is None for p in floods + clients) and time.monotonic() < deadline:
            if time.monotonic() >= begin:
                crowd.most = max(crowd.most, open_sockets(service.process.pid))
                tcp_most = max(tcp_most, tcp_memory_pages())
                if crowd.queues:
                    unsent, unread = socket_queues(service.port)
                    crowd.queues = (max(crowd.queues[0], unsent), max(crowd.queues[1], unread))
            time.sleep(0.05)
        for p in floods + clients:
            if p.poll() is None:
                p.kill()
                raise RuntimeError("a flooding or client process did not end")
        drops_after = listen_drops()
        crowd.drops = None if drops_before is None or drops_after is None else drops_after - drops_before
        crowd.tcp_pages = (tcp_before, tcp_most)
        told = []
        for path in reports:
            with open(path) as report:
                told.append(json.load(report))
        counts, clients_told = told[:len(floods)], told[len(floods):len(floods) + len(emails)]
        if reading:
            crowd.reader = told[-1]["answers"]
        crowd.rate = sum(c["opened"] for c in counts) / CROWD_SECONDS
        crowd.ended = sum(c.get("ended", 0) for c in counts)
        saved = []
        for email, report in zip(emails, clients_told):
            crowd.results += report["results"]
            saved += [(email, question) for question in report["saved"]]
        crowd.peak_mb = service.peak_mb()
    finally:
        service.stop()
    with sqlite3.connect(database) as db:
        stored = set(db.execute("SELECT u.email, c.wen_shi FROM cases c JOIN users u USING (user_id)").fetchall())
    crowd.saved = len(saved)
    crowd.lost = [entry for entry in saved if tuple(entry) not in stored]
    crowd.sharing = sharing.describe()
    return crowd


def report_crowd(title, crowd, hostile_figures):
    """Prints one crowd's figures; True when one is over its budget."""
    results = crowd.results
    asked = len(results)
    outcomes = collections.Counter(outcome for _, outcome, _ in results)
    times = [took for _, outcome, took in results]
    answered = [took for _, outcome, took in results if outcome.isdigit()]
    ok = outcomes["200"]
    unanswered = asked - len(answered)
    by_kind = collections.Counter(name for name, _, _ in results)
    slowest = max(times, default=0.0)
    p95 = percentile(times, 0.95)
    reader_outcomes = collections.Counter(outcome for _, outcome, _, _ in crowd.reader or [])
    reader_whole = reader_outcomes["200"]
    print(f"{title}: {hostile_figures}; of {asked} requests "
          f"({', '.join(f'{by_kind[k]} {k}' for k in ('login', 'list', 'save', 'isLogin'))}) "
          f"{ok} answered 200 ({100.0 * ok / max(asked, 1):.1f} %, budget {100 * CROWD_SHARE_BUDGET:.0f} %), "
          f"{outcomes['503']} 503, {unanswered} unanswered "
          f"({', '.join(f'{n} {o}' for o, n in sorted(outcomes.items()) if not o.isdigit()) or 'none'}; "
          f"budget none); {len(crowd.lost)} of {crowd.saved} acknowledged saves missing from the database (budget none); "
          f"connect to answer p50 {percentile(times, 0.5) * 1000:.0f} ms, "
          f"p95 {p95 * 1000:.0f} ms (budget {CROWD_P95_BUDGET_S * 1000:.0f} ms), slowest {slowest * 1000:.0f} ms "
          f"(budget {CLIENT_LIMIT_S * 1000:.0f} ms); at most {crowd.most} sockets open (budget {SOCKET_BOUND}); "
          f"peak RSS {crowd.peak_mb:.1f} MB (budget {RSS_BUDGET_MB:.0f} MB); "
          + (f"its sockets held at most {crowd.queues[0] / (1 << 20):.1f} MiB of answers untaken and "
             f"{crowd.queues[1] / (1 << 20):.1f} MiB of requests unread; " if crowd.queues else "")
          + (f"a slow reader taking its {READER_CASES}-case list and {READER_AVATAR / 1e6:.1f} MB avatar "
             f"{READER_STEP // 1024} KiB every {READER_EVERY_S:g} s beside them: {reader_whole} of "
             f"{len(crowd.reader)} answers whole (budget all; "
             f"{', '.join(f'{n} {o}' for o, n in sorted(reader_outcomes.items()) if o != '200') or 'none other'}), "
             f"the slowest in {max((a[3] for a in crowd.reader), default=0.0):.1f} s; " if crowd.reader is not None else "")
          + f"the system's TCP memory {crowd.tcp_pages[0]} pages before, at most "
          f"{crowd.tcp_pages[1]} (the hostile processes' own buffers included); "
          f"{'?' if crowd.drops is None else crowd.drops} connects dropped at a full listening queue meanwhile "
          f"(on the whole machine); {crowd.sharing}")
    return (asked == 0 or ok < CROWD_SHARE_BUDGET * asked or ok * 2 <= asked or unanswered > 0 or crowd.lost
            or p95 >= CROWD_P95_BUDGET_S or slowest > CLIENT_LIMIT_S or crowd.most > SOCKET_BOUND
            or crowd.peak_mb >= RSS_BUDGET_MB
            or (crowd.reader is not None and (not crowd.reader or reader_whole < len(crowd.reader))))


def main():
    # The bench's own processes: a flooder and a client.
    if len(sys.argv) == 5 and sys.argv[1] == "--flooder":
        flooder_process(int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]))
        return 0
    if len(sys.argv) == 5 and sys.argv[1] == "--pipeliner":
        pipeliner_process(int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]))
        return 0
    if len(sys.argv) == 7 and sys.argv[1] == "--reader":
        reader_process(int(sys.argv[4]), sys.argv[2], sys.argv[3], float(sys.argv[5]), float(sys.argv[6]))
        return 0
    if len(sys.argv) == 6 and sys.argv[1] == "--client":
        client_process(int(sys.argv[3]), sys.argv[2], float(sys.argv[4]), float(sys.argv[5]))
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--service", default=os.path.join(top, "build/src/service/server/ovantu-service"))
    parser.add_argument("--floods-only", action="store_true",
                        help="only the floods beside four client processes (connections, then pipelines)")
    parser.add_argument("--flooders", type=int, nargs="*", default=[1, 4],
                        help="flooding processes of each flood beside the clients (none: no such flood)")
    args = parser.parse_args()
    over = False
    try:
        with tempfile.TemporaryDirectory() as folder:
            for flooders in args.flooders:
                crowd = crowd_beside_clients(args.service, folder, f"crowd{flooders}", [["--flooder"]] * flooders,
                                             reader=True)
                over |= report_crowd(f"flood beside four clients, {flooders} flooding process"
                                     f"{'es' if flooders > 1 else ''}", crowd,
                                     f"{crowd.rate:.0f} connections a second for {CROWD_SECONDS:.0f} s")
            crowd = crowd_beside_clients(args.service, folder, "pipelines", [["--pipeliner"]], queues=True)
            over |= report_crowd("pipelines beside four clients", crowd,
                                 f"{PIPELINES} connections sending {PIPELINE_REQUESTS} isLogin requests each "
                                 f"without reading, {crowd.ended} of them ended by the service within "
                                 f"{CROWD_SECONDS:.0f} s")
            if args.floods_only:
                return 1 if over else 0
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
            peak, requests, slowest, asked = pipelined_requests(args.service, folder)
            over |= peak >= RSS_BUDGET_MB or slowest >= IS_LOGIN_BUDGET_S
            print(f"pipelined requests: four connections sent {requests} isLogin requests in "
                  f"{PIPELINE_SECONDS:.0f} s without reading, peak RSS {peak:.1f} MB (budget {RSS_BUDGET_MB:.0f} MB); "
                  f"another client's isLogin slowest {slowest * 1000:.0f} ms over {asked} requests "
                  f"(budget {IS_LOGIN_BUDGET_S * 1000:.0f} ms)")
            peak, length, sockets, slowest, asked, reconnects = unread_replies(args.service, folder)
            over |= peak >= RSS_BUDGET_MB or slowest >= IS_LOGIN_BUDGET_S
            print(f"unread replies: 4 waves of 60 connections asking for a {length / (1 << 20):.1f} MiB case list "
                  f"(its path spelled four ways) without reading, peak RSS {peak:.1f} MB (budget {RSS_BUDGET_MB:.0f} MB), {sockets} sockets open "
                  f"after them; another client's isLogin slowest {slowest * 1000:.0f} ms over {asked} requests "
                  f"(budget {IS_LOGIN_BUDGET_S * 1000:.0f} ms), {reconnects} reconnections")
            for name, paced in (("paced", True), ("unpaced", False)):
                rate, counts, most = connection_flood(args.service, folder, name, paced)
                asked = sum(counts.values())
                over |= counts["none"] > 0 or counts["other"] > 0 or most > SOCKET_BOUND
                print(f"connection flood, {name}: {rate:.0f} connections a second for {FLOOD_SECONDS:.0f} s; of {asked} "
                      f"requests of four other clients {counts['200']} answered 200 "
                      f"({100.0 * counts['200'] / max(asked, 1):.1f} %), {counts['503']} 503, "
                      f"{counts['none']} without an answer, {counts['other']} otherwise (budget none); "
                      f"at most {most} sockets open (budget {SOCKET_BOUND})")
    except (OSError, RuntimeError) as error:
        print(f"run failed: {error}", file=sys.stderr)
        return 2
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
