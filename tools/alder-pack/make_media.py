#!/usr/bin/env python3
"""Writes the small binary files of the test content set and of the program's content.

The files are committed; run this again only to change them. Python's standard library only
(zlib and struct for PNG, wave for WAV), and no time stamps, so the output is the same on
every run.
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def png(path, width, height, pixel):
    """An RGBA8 PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    write(path, data)


def wav(path, frequency, seconds, rate=8000, volume=0.4):
    """A mono 16-bit tone that fades out, so it does not click."""
    count = int(rate * seconds)
    samples = b"".join(
        struct.pack("<h", int(32767 * volume * (1 - i / count) * math.sin(2 * math.pi * frequency * i / rate)))
        for i in range(count))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(samples)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def hero(x, y):
    inside = 3 <= x <= 12 and 2 <= y <= 13
    return (40 + 12 * x, 90, 200 - 8 * y, 255) if inside else (0, 0, 0, 0)


def icon(x, y):
    return (255, 200, 0, 255) if (x - 3.5) ** 2 + (y - 3.5) ** 2 <= 12 else (0, 0, 0, 0)


def title(x, y):
    return (20 + x * 3, 30 + y * 6, 90, 255)


def main():
    pack = os.path.join(ROOT, "tests", "data", "pack")
    for version in ("v1", "v2"):
        png(os.path.join(pack, version, "images", "hero.png"), 16, 16, hero)
        png(os.path.join(pack, version, "resources", "UI", "icon.png"), 8, 8, icon)
    # The sound is one of the two bundles that change from v1 to v2.
    wav(os.path.join(pack, "v1", "sounds", "jump.wav"), 660, 0.05)
    wav(os.path.join(pack, "v2", "sounds", "jump.wav"), 880, 0.05)

    content = os.path.join(ROOT, "content")
    png(os.path.join(content, "images", "title.png"), 64, 32, title)
    wav(os.path.join(content, "sounds", "start.wav"), 523, 0.15)


if __name__ == "__main__":
    main()
