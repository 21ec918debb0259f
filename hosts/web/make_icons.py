#!/usr/bin/env python3
"""Draws the page's icons: the program's icon (tools/make_icons.cpp), the sample library's
red brick upright on a square of 34 x 34 brick pixels, at the sizes the web app manifest
names. Each icon pixel is the average of 8 x 8 samples of the brick; where samples fall
beside it the pixel is as transparent as their share.
    make_icons.py BRICK.bmp OUTPUT_FOLDER"""
import os
import struct
import sys
import zlib

SIZES = (192, 512)
SQUARE, LEFT, TOP, SAMPLES = 34, 1, 9, 8


def read_brick(path):
    """The 32 x 16 pixels of a brick bitmap as the loader reads them: from byte 54, three
    bytes a pixel (blue, green, red), the file's first row at the top."""
    with open(path, 'rb') as f:
        data = f.read()
    pixels = data[54:54 + 32 * 16 * 3]
    if len(pixels) < 32 * 16 * 3:
        sys.exit('%s: shorter than a 32 x 16 brick' % path)
    return [(pixels[3 * i + 2], pixels[3 * i + 1], pixels[3 * i]) for i in range(32 * 16)]


def samples_along(size, offset, length):
    """For each icon pixel along one axis: {brick pixel: how many of its samples fall there}."""
    along = []
    for p in range(size):
        counts = {}
        for s in range(SAMPLES):
            t = (p + (s + 0.5) / SAMPLES) * SQUARE / size - offset
            if 0 <= t < length:
                counts[int(t)] = counts.get(int(t), 0) + 1
        along.append(counts)
    return along


def icon(brick, size):
    across, down = samples_along(size, LEFT, 32), samples_along(size, TOP, 16)
    rows = []
    for vs in down:
        row = bytearray([0])
        for us in across:
            r = g = b = inside = 0
            for v, nv in vs.items():
                for u, nu in us.items():
                    c, n = brick[v * 32 + u], nv * nu
                    r, g, b, inside = r + n * c[0], g + n * c[1], b + n * c[2], inside + n
            if inside:
                row += bytes((r // inside, g // inside, b // inside,
                              inside * 255 // (SAMPLES * SAMPLES)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b''.join(rows)


def png(size, raw):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(brick_path, folder):
    brick = read_brick(brick_path)
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        data = png(size, icon(brick, size))
        path = os.path.join(folder, 'icon-%d.png' % size)
        if not os.path.isfile(path) or open(path, 'rb').read() != data:
            with open(path, 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
