#!/usr/bin/env python3
"""A TCP peer for the TCP transport tests, speaking the framing independently: a 4-byte
big-endian length, then the payload. It connects to the port given and plays one scenario
against a server that echoes every message; it prints one line, the outcome, and exits."""
import socket
import struct
import sys


def frame(payload):
    return struct.pack(">I", len(payload)) + payload


def read_exact(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def read_frames(sock, count):
    out = []
    for _ in range(count):
        (length,) = struct.unpack(">I", read_exact(sock, 4))
        out.append(read_exact(sock, length))
    return out


def closed_by_peer(sock):
    try:
        while True:
            if not sock.recv(65536):
                return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def pattern(n, seed):
    return bytes((seed + i * 7) % 256 for i in range(n))


def main():
    if sys.argv[1] == "serve":
        serve()
        return
    scenario, port = sys.argv[1], int(sys.argv[2])
    sock = socket.create_connection(("127.0.0.1", port), timeout=20)
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    if scenario == "bytewise":
        messages = [b"hello", pattern(1, 3), pattern(16384, 5)]
        for byte in b"".join(frame(m) for m in messages):
            sock.sendall(bytes([byte]))
        print("ok" if read_frames(sock, len(messages)) == messages else "mismatch")
    elif scenario == "batched":
        messages = [pattern(i % 300 + 1, i) for i in range(300)]
        sock.sendall(b"".join(frame(m) for m in messages))
        print("ok" if read_frames(sock, len(messages)) == messages else "mismatch")
    elif scenario == "toolarge":
        sock.sendall(frame(pattern(16384, 1)))
        ok = read_frames(sock, 1) == [pattern(16384, 1)]
        try:
            sock.sendall(frame(pattern(16385, 2)))
        except (BrokenPipeError, ConnectionResetError):
            pass
        print("closed" if ok and closed_by_peer(sock) else "open")
    elif scenario == "huge":
        sock.sendall(struct.pack(">I", 1 << 30) + b"abc")
        print("closed" if closed_by_peer(sock) else "open")
    elif scenario == "burst":
        sock.sendall(b"".join(frame(struct.pack(">I", i)) for i in range(150)))
        print("closed" if closed_by_peer(sock) else "open")
    sock.close()


def serve():
    """The other way round: a one-connection echo server; prints its port, then echoes frames
    until the client closes, and prints how many it echoed."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    print(listener.getsockname()[1], flush=True)
    listener.settimeout(20)
    conn, _ = listener.accept()
    conn.settimeout(20)
    count = 0
    try:
        while True:
            (length,) = struct.unpack(">I", read_exact(conn, 4))
            conn.sendall(frame(read_exact(conn, length)))
            count += 1
    except (EOFError, ConnectionResetError):
        pass
    print(count, flush=True)


if __name__ == "__main__":
    main()
