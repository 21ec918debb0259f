#!/usr/bin/env python3
"""Draws the page's icons: a wall of bevelled bricks on black, as the editor's grid shows
them, at each size the web app manifest names.
    make_icons.py OUTPUT_FOLDER"""
import os
import struct
import sys
import zlib

# Brick colours by row, top to bottom (red, gold, green, blue).
ROWS = [(200, 40, 40), (220, 170, 30), (40, 170, 60), (40, 90, 210)]


def pixel(x, y, size):
    margin = size // 8
    inner = size - 2 * margin
    if not (margin <= x < size - margin and margin <= y < size - margin):
        return (0, 0, 0)
    u, v = x - margin, y - margin
    row_height = inner // len(ROWS)
    row = min(v // row_height, len(ROWS) - 1)
    width = inner // 2
    offset = width // 2 if row % 2 else 0
    bx = (u + offset) % width
    by = v - row * row_height
    gap = max(1, size // 64)
    if bx < gap or by < gap:
        return (0, 0, 0)
    bevel = max(1, size // 48)
    r, g, b = ROWS[row]
    if bx < gap + bevel or by < gap + bevel:
        return tuple(min(255, c + 70) for c in (r, g, b))
    if bx >= width - bevel or by >= row_height - bevel:
        return tuple(c // 2 for c in (r, g, b))
    return (r, g, b)


def png(size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw.extend(pixel(x, y, size))

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for size in (192, 512):
        data = png(size)
        path = os.path.join(folder, 'icon-%d.png' % size)
        if not os.path.isfile(path) or open(path, 'rb').read() != data:
            with open(path, 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
