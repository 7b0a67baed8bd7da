#!/usr/bin/env python3
"""The sample server's memory under oversized and hostile inputs.

Starts build/lanyi-sample-server on a free port with a fresh state folder, reads its resident
memory (VmRSS) and peak (VmHWM) from /proc, sends each kind of input and reads them again:
  - 20 feedback texts of 9 MB each (one after another), refused as too large;
  - 64 uploads of a 4 MB picture at once from a signed-in patient (the largest accepted);
  - 64 bodies at once that claim 1 GB and send 1 MB, refused before they are read;
  - 2,000 SMS code requests for different numbers (codes pending at once are bounded).
Run: python3 bench/server_memory.py  (after ninja -C build lanyi-sample-server)
"""
import hashlib
import http.client
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import urllib.parse

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.path.join(ROOT, "build", "lanyi-sample-server")
KEY = os.environ.get("LANYI_CLIENT_KEY", "6A1F3C9E0B7D4E2A8C5F1D3B9E7A0C4D")


def memory(pid):
    status = open(f"/proc/{pid}/status").read()
    get = lambda name: int(re.search(rf"{name}:\s+(\d+) kB", status).group(1)) / 1024
    return get("VmRSS"), get("VmHWM")


def post(port, body, content_type, key=True, length=None):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    headers = {"Content-Type": content_type}
    if key:
        headers["K"] = KEY
    if length is not None:
        conn.putrequest("POST", "/api/exec/1.htm")
        for k, v in {**headers, "Content-Length": str(length)}.items():
            conn.putheader(k, v)
        conn.endheaders()
        try:
            conn.send(body)
        except OSError:
            pass
    else:
        conn.request("POST", "/api/exec/1.htm", body=body, headers=headers)
    try:
        reply = json.loads(conn.getresponse().read() or b"{}")
    except (OSError, http.client.HTTPException, ValueError):
        reply = {}
    conn.close()
    return reply


def form(envelope):
    return ("requestData=" + urllib.parse.quote(json.dumps(envelope))).encode()


def upload(port, session, picture):
    envelope = json.dumps({"TX": "TEST", "T": "3", "V": "100", "S": session, "file_count": "1"})
    body = (b"--AaB03x\r\nContent-Disposition: form-data; name=\"requestData\"\r\n\r\n" + envelope.encode()
            + b"\r\n--AaB03x\r\nContent-Disposition: form-data; name=\"attachment_1\"; filename=\"tavik.jpg\"\r\n"
            + b"Content-Type: image/jpg\r\n\r\n" + picture + b"\r\n--AaB03x--")
    return post(port, body, "multipart/form-data; boundary=AaB03x", key=False)


def at_once(count, fn):
    results = [None] * count
    def run(i):
        results[i] = fn(i)
    threads = [threading.Thread(target=run, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results


def main():
    state = tempfile.mkdtemp(prefix="lanyi-state-")
    server = subprocess.Popen([BINARY, "--port", "0", "--state", state], stderr=subprocess.PIPE, text=True)
    port = None
    for line in server.stderr:
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if m:
            port = int(m.group(1))
            break
    threading.Thread(target=lambda: [None for _ in server.stderr], daemon=True).start()
    rows = []
    def note(what, replies):
        rss, hwm = memory(server.pid)
        codes = sorted({r.get("R") for r in replies if isinstance(r, dict)}, key=str)
        rows.append((what, codes, rss, hwm))

    try:
        note("started", [])
        big = "x" * (9 * 1024 * 1024)
        note("20 feedback texts of 9 MB", [post(port, form({"TX": "Z011001", "content": big, "contact_way": "a@b.cn"}),
                                                "application/x-www-form-urlencoded") for _ in range(20)])
        login = post(port, form({"TX": "U001003", "login_name": "13800138000",
                                 "password": hashlib.sha256(b"lanyi123").hexdigest()}), "application/x-www-form-urlencoded")
        picture = b"\x89PNG\r\n\x1a\n" + os.urandom(4 * 1024 * 1024 - 8)
        # No upload code is registered yet in the sample data: the picture is still read,
        # checked and refused, which is the memory path that counts.
        note("64 uploads of a 4 MB picture at once", at_once(64, lambda i: upload(port, login.get("S", ""), picture)))
        chunk = b"requestData=" + b"x" * (1024 * 1024)
        note("64 bodies claiming 1 GB at once", at_once(64, lambda i: post(port, chunk, "application/x-www-form-urlencoded",
                                                                          length=1_000_000_000)))
        note("2,000 SMS codes for new numbers", [post(port, form({"TX": "U001001", "phone": f"137{i:08d}"}),
                                                      "application/x-www-form-urlencoded") for i in range(2000)])
    finally:
        server.terminate()
        server.wait()

    print(f"{'input':40} {'replies (R)':18} {'VmRSS MiB':>10} {'VmHWM MiB':>10}")
    for what, codes, rss, hwm in rows:
        print(f"{what:40} {','.join(map(str, codes)):18} {rss:10.1f} {hwm:10.1f}")


if __name__ == "__main__":
    sys.exit(main())
