#!/usr/bin/env python3
"""An update server on 127.0.0.1 port 80 for the manager's tests.

Usage: update_server.py MODE FOLDER LOG
Serves FOLDER as a plain HTTP/1.0 server would (the layout of
scripts/update_server_layout.py), writes each request line to LOG and prints
"ready" once it listens. Modes that misbehave:
  plain      every file of FOLDER, 404 for others
  silent     never answers the averages request; closes the others unanswered
  huge       answers every request with a header and 100 MiB
  vanish     serves each description once; later requests for it are closed unanswered
  barelf     as plain, with header lines that end in a bare LF
"""
import os
import socket
import sys
import threading
import time

mode, folder, log = sys.argv[1], sys.argv[2], sys.argv[3]
lock = threading.Lock()
served = set()
connections = 0


def request_path(conn):
    data = b""
    conn.settimeout(5)
    while b"\r\n\r\n" not in data:
        part = conn.recv(4096)
        if not part:
            break
        data += part
    line = data.split(b"\r\n", 1)[0].decode("latin-1")
    with lock, open(log, "a") as out:
        out.write(line + "\n")
    parts = line.split(" ")
    return parts[1].lstrip("/") if len(parts) > 1 else ""


def serve(conn, number):
    try:
        path = request_path(conn)
        if mode == "silent":
            if path == "quendalor/spiele/schnitt":
                time.sleep(60)
            return
        if mode == "huge":
            conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
            block = b"<?xml VERSION 1" * 65536
            for _ in range(100 * 1024 * 1024 // len(block)):
                conn.sendall(block)
            return
        if mode == "vanish" and path.endswith(".xml"):
            with lock:
                again = path in served
                served.add(path)
            if again:
                return
        file = os.path.join(folder, path)
        if ".." in path.split("/") or not os.path.isfile(file):
            conn.sendall(b"HTTP/1.0 404 Not Found\r\n\r\nnot found")
            return
        with open(file, "rb") as f:
            body = f.read()
        header = b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body)
        if mode == "barelf":
            header = header.replace(b"\r\n", b"\n")
        conn.sendall(header + body)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    global connections
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind(("127.0.0.1", 80))
    except OSError as error:
        print("cannot listen: %s" % error, flush=True)
        sys.exit(2)
    server.listen(16)
    print("ready", flush=True)
    while True:
        conn, _ = server.accept()
        connections += 1
        threading.Thread(target=serve, args=(conn, connections), daemon=True).start()


if __name__ == "__main__":
    main()
