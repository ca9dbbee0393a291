#!/usr/bin/env python3
"""Draws the bundled cross-promotion picture (a 128x64 PNG) so the offline ad configuration has
a campaign image of our own. Usage: make_campaign_picture.py OUT.png"""
import struct
import sys
import zlib

W, H = 128, 64


def pixel(x, y):
    # Night-red gradient, a pale frame, and a crude moon over a skyline of blocks.
    if x < 2 or y < 2 or x >= W - 2 or y >= H - 2:
        return (230, 220, 200)
    if (x - 96) ** 2 + (y - 18) ** 2 < 100:
        return (240, 235, 190)
    skyline = 44 - 10 * ((x // 12) % 3) + ((x // 5) % 2) * 4
    if y > skyline:
        return (20, 14, 18)
    shade = 40 + y * 2
    return (min(255, shade + 60), shade // 3, shade // 4)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = bytearray()
    for y in range(H):
        rows.append(0)  # filter: none
        for x in range(W):
            rows.extend(pixel(x, y))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
