#!/usr/bin/python3
"""Writes the six pattern textures data/Help/kuvio1.bmp .. kuvio6.bmp.

Each is a 100 x 100 grey picture saved as a 24-bit BMP: brush strokes, sponge,
rag roll, stipple, linen and plaster. Everything is built from noise that is
periodic over 100 pixels (lattices whose cells divide 100, distances measured
around the torus), so the textures tile without seams. The program splits each
texture at the middle of its range into the base and the top colour and darkens
by 255 minus the value, so the values run from a dark grey up to near white.

    python3 tools/textures/make_textures.py [output folder]
"""
import math
import os
import random
import struct
import sys

N = 100


def lattice_noise(rng, cell_x, cell_y):
    """Smooth value noise with cells of cell_x by cell_y pixels, periodic over N."""
    gx, gy = N // cell_x, N // cell_y
    grid = [[rng.random() for _ in range(gx)] for _ in range(gy)]

    def fade(t):
        return t * t * (3 - 2 * t)

    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        fy, ty = divmod(y / cell_y, 1)
        y0 = int(fy) % gy
        y1 = (y0 + 1) % gy
        sy = fade(ty)
        for x in range(N):
            fx, tx = divmod(x / cell_x, 1)
            x0 = int(fx) % gx
            x1 = (x0 + 1) % gx
            sx = fade(tx)
            a = grid[y0][x0] + (grid[y0][x1] - grid[y0][x0]) * sx
            b = grid[y1][x0] + (grid[y1][x1] - grid[y1][x0]) * sx
            out[y][x] = a + (b - a) * sy
    return out


def fractal(rng, cells, weights):
    out = [[0.0] * N for _ in range(N)]
    for cell, w in zip(cells, weights):
        layer = lattice_noise(rng, cell, cell)
        for y in range(N):
            for x in range(N):
                out[y][x] += w * layer[y][x]
    return out


def torus_distance(ax, ay, bx, by):
    dx = abs(ax - bx)
    dy = abs(ay - by)
    dx = min(dx, N - dx)
    dy = min(dy, N - dy)
    return math.hypot(dx, dy)


def brush_strokes(rng):
    # Long horizontal strokes: cells long in x, short in y, with fine bristle lines.
    out = [[0.0] * N for _ in range(N)]
    for cx, cy, w in ((50, 5, 0.45), (25, 2, 0.35), (20, 1, 0.2)):
        layer = lattice_noise(rng, cx, cy)
        for y in range(N):
            for x in range(N):
                out[y][x] += w * layer[y][x]
    return out


def sponge(rng):
    # Dabs of a sponge: clusters of soft round blots of different sizes.
    out = [[0.0] * N for _ in range(N)]
    for _ in range(70):
        px, py = rng.random() * N, rng.random() * N
        radius = 2 + rng.random() * 6
        strength = 0.3 + rng.random() * 0.7
        for y in range(N):
            for x in range(N):
                d = torus_distance(x, y, px, py)
                if d < radius * 2:
                    out[y][x] += strength * math.exp(-(d / radius) ** 2)
    grain = lattice_noise(rng, 5, 5)
    return [[out[y][x] + 0.3 * grain[y][x] for x in range(N)] for y in range(N)]


def rag_roll(rng):
    # Creases of a rolled rag: ridges where the noise crosses its middle.
    base = fractal(rng, (25, 20, 10), (0.5, 0.3, 0.2))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            v = base[y][x]
            ridge = 1 - min(1.0, abs(v - 0.5) * 6)
            out[y][x] = 0.6 * v + 0.8 * ridge
    return out


def stipple(rng):
    # Many small dots of a stippling brush on an even ground.
    out = [[0.0] * N for _ in range(N)]
    for _ in range(900):
        px, py = rng.random() * N, rng.random() * N
        radius = 0.6 + rng.random() * 1.1
        for y in range(int(py - 3), int(py + 4)):
            for x in range(int(px - 3), int(px + 4)):
                d = torus_distance(x % N, y % N, px, py)
                if d < radius:
                    out[y % N][x % N] += 1.0 - d / radius
    return out


def linen(rng):
    # Woven threads: 25 across and 25 down, each of its own weight and slub.
    warp = [rng.random() for _ in range(25)]
    weft = [rng.random() for _ in range(25)]
    slub = lattice_noise(rng, 25, 2)
    slub2 = lattice_noise(rng, 2, 25)
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            tx = 0.5 + 0.5 * math.cos(2 * math.pi * (x % 4) / 4)
            ty = 0.5 + 0.5 * math.cos(2 * math.pi * (y % 4) / 4)
            # Over-under: the thread on top alternates with the cell.
            over = ((x // 4) + (y // 4)) % 2
            h = tx * (0.6 + 0.4 * warp[x // 4] + 0.3 * slub2[y][x])
            v = ty * (0.6 + 0.4 * weft[y // 4] + 0.3 * slub[y][x])
            out[y][x] = max(h, v) if over else 0.5 * (h + v)
    return out


def plaster(rng):
    # Trowelled plaster: broad soft clouds with a few sharper trowel edges.
    base = fractal(rng, (25, 20, 10, 5), (0.45, 0.3, 0.15, 0.1))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            v = base[y][x]
            edge = 0.15 * (math.floor(v * 6) / 6)
            out[y][x] = v + edge
    return out


def normalise(values, low=60, high=250):
    flat = [v for row in values for v in row]
    lo, hi = min(flat), max(flat)
    span = (hi - lo) or 1
    # Light values mean little darkening: the strongest texture marks are the dark ones.
    return [[int(round(high - (v - lo) / span * (high - low))) for v in row] for row in values]


def write_bmp(path, grey):
    stride = N * 3  # 300 bytes: a multiple of four, no padding
    data = bytearray()
    for y in range(N - 1, -1, -1):  # bottom row first
        for x in range(N):
            g = grey[y][x]
            data += bytes((g, g, g))
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, N, N, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    assert len(data) == stride * N
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "Help")
    os.makedirs(out, exist_ok=True)
    makers = (brush_strokes, sponge, rag_roll, stipple, linen, plaster)
    for i, make in enumerate(makers, 1):
        rng = random.Random(1000 + i)
        write_bmp(os.path.join(out, "kuvio%d.bmp" % i), normalise(make(rng)))
        print("kuvio%d.bmp" % i, make.__name__)


if __name__ == "__main__":
    main()
