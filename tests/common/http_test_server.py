#!/usr/bin/env python3
"""A one-connection HTTP test server on 127.0.0.1.

Usage: http_test_server.py MODE RECORD_FILE [PORT]
Prints the port it listens on as its first line, serves one connection in the
given mode, writes the request bytes it received to RECORD_FILE and exits.
"""
import socket
import struct
import sys
import time


# Upper bound for a client that has stopped: only a hang reaches it, never a
# slow machine.
HANG_SECONDS = 60


def read_request(conn):
    data = b""
    conn.settimeout(HANG_SECONDS)
    while b"\r\n\r\n" not in data:
        part = conn.recv(65536)
        if not part:
            return data
        data += part
    head, _, body = data.partition(b"\r\n\r\n")
    length = None
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":", 1)[1])
    if length is not None:
        # A counted body is followed by the client's CR LF trailer.
        while len(body) < length + 2:
            part = conn.recv(65536)
            if not part:
                break
            body += part
            data += part
    conn.settimeout(None)  # sending waits for the client, however slow it is
    return data


def pattern(size):
    """Bytes 1, 2, ..., 250, 1, 2, ...: no zero byte."""
    return (bytes(range(1, 251)) * (size // 250 + 1))[:size]


def main():
    mode, record = sys.argv[1], sys.argv[2]
    port = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(1)
    print(server.getsockname()[1], flush=True)
    conn, _ = server.accept()
    if mode == "reset":
        # Only once the request is on its way: an earlier reset could meet the
        # client still connecting, on a machine slow enough.
        conn.settimeout(HANG_SECONDS)
        conn.recv(65536)
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()
        return
    request = read_request(conn)
    with open(record, "wb") as out:
        out.write(request)
    if mode == "record":
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nHallo")
    elif mode == "chunked":
        body = pattern(40000)
        for start in range(0, len(body), 7000):
            conn.sendall(body[start:start + 7000])
            time.sleep(0.05)
    elif mode == "zero":
        conn.sendall(b"AB\x00CD")
        time.sleep(0.5)
        conn.sendall(b"EF")
    elif mode == "big":
        conn.settimeout(None)  # a client slowed by a busy machine must not cut the answer short
        try:
            conn.sendall(pattern((32 << 20) + 100000))
        except OSError:
            pass  # the client stops reading at its cap
    elif mode == "drip":
        try:
            for byte in pattern(100):
                conn.sendall(bytes([byte]))
                time.sleep(0.1)
        except OSError:
            pass  # the client gave up at its deadline
    elif mode == "silent":
        time.sleep(30)
    conn.close()


if __name__ == "__main__":
    main()
