#!/usr/bin/python3
"""Writes the six pattern textures data/Help/kuvio1.bmp .. kuvio6.bmp and their
previews kuvio1_sm.bmp .. kuvio6_sm.bmp.

Each texture is a 100 x 100 grey picture saved as a 24-bit BMP: brush strokes,
sponge, rag roll, stipple, linen and plaster. The program tiles it over the
photograph pixel by pixel, so a wall shows it every 100 pixels. To keep that
repeat invisible, every texture is made of detail a few pixels across and
nothing larger:

- the noise is built in the frequency domain on the 100 x 100 torus (an inverse
  discrete Fourier transform of a band of frequencies with random phases), so
  it wraps without a seam, and the band starts at 8 or more cycles per tile,
  so there are no blotches larger than a few pixels;
- the dots of the stipple and the threads of the linen are laid on lattices
  whose cells divide 100, with distances measured around the torus.

The program splits a texture at the middle of its range: the light half shows
the base colour, the dark half the top colour, and every pixel is darkened by
the colours' difference (10 to 110 %) times 255 minus its value. So the range
is narrow and ends at white: a wash shows its two colours with the photograph's
shading, and the texture only deepens the marks a little: by at most 40 levels
times the difference, so 18 levels for a cream and a grey blue and 44 for black
on white, where a range down to 60 turned the top colour near black. After shaping, each texture's values are
mapped by rank onto that range, with a chosen share of pixels in the dark half
(how much top colour shows) and a chosen mean (where in the range the values
lie on average).

The previews are 40 x 26 (the size of the pattern picture beside the pattern
list), 24-bit BMP: a piece of the texture at its real scale, its range spread
over PREVIEW_DARK..PREVIEW_LIGHT, so that the marks show in the small picture.

Plain Python, no packages:

    python3 tools/textures/make_textures.py [output folder]
"""
import cmath
import math
import os
import random
import struct
import sys

N = 100
DARK, LIGHT = 215, 255  # value range of every texture
PREVIEW_DARK, PREVIEW_LIGHT = 60, 250  # the same values as the previews show them
# The split point as the program computes it: o = 255 - T against the middle of
# the range of o, so T <= SPLIT takes the top colour.
SPLIT = 255 - ((255 - LIGHT) + (255 - DARK)) // 2
PREVIEW_W, PREVIEW_H = 40, 26

TWIDDLE = [[cmath.exp(2j * math.pi * k * x / N) for x in range(N)] for k in range(N)]


def signed(k):
    """Frequency index 0..N-1 as cycles per tile, -N/2..N/2-1."""
    return k if k < N // 2 else k - N


def spectral_noise(rng, amplitude):
    """Real noise periodic over N x N with the spectrum amplitude(fx, fy) (cycles
    per tile) and random phases; zero mean and unit deviation."""
    rows = {}
    for ky in range(N):
        terms = []
        for kx in range(N):
            a = amplitude(signed(kx), signed(ky))
            if a > 0:
                terms.append((kx, a * complex(rng.gauss(0, 1), rng.gauss(0, 1))))
        if not terms:
            continue
        row = [0j] * N
        for kx, c in terms:
            tw = TWIDDLE[kx]
            for x in range(N):
                row[x] += c * tw[x]
        rows[ky] = row
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        acc = out[y]
        for ky, row in rows.items():
            w = TWIDDLE[ky][y]
            for x in range(N):
                acc[x] += (w * row[x]).real
    return standardise(out)


def standardise(values):
    flat = [v for row in values for v in row]
    mean = sum(flat) / len(flat)
    sd = math.sqrt(sum((v - mean) ** 2 for v in flat) / len(flat)) or 1.0
    return [[(v - mean) / sd for v in row] for row in values]


def band(lo, hi, soft=2.0):
    """1 between lo and hi cycles per tile, falling off smoothly within `soft`."""

    def gain(f):
        if f < lo - soft or f > hi + soft:
            return 0.0
        if f < lo:
            return 0.5 - 0.5 * math.cos(math.pi * (f - lo + soft) / soft)
        if f > hi:
            return 0.5 + 0.5 * math.cos(math.pi * (f - hi) / soft)
        return 1.0

    return gain


def isotropic(lo, hi, slope=0.0):
    g = band(lo, hi)

    def amplitude(fx, fy):
        f = math.hypot(fx, fy)
        return g(f) * (f ** -slope if f > 0 else 0.0)

    return amplitude


def combine(*layers):
    """Weighted sum of (weight, values) layers."""
    out = [[0.0] * N for _ in range(N)]
    for w, layer in layers:
        for y in range(N):
            for x in range(N):
                out[y][x] += w * layer[y][x]
    return out


def box_blur(values, radius):
    """Mean over the (2 radius + 1)^2 square around each pixel, around the torus."""
    size = 2 * radius + 1
    rows = [[sum(row[(x + d) % N] for d in range(-radius, radius + 1)) / size for x in range(N)] for row in values]
    return [[sum(rows[(y + d) % N][x] for d in range(-radius, radius + 1)) / size for x in range(N)] for y in range(N)]


def even_out(values, radius=4):
    """Divides noise by its local deviation, so that its contrast is the same
    everywhere and no region of the tile stands out as calmer or busier."""
    power = box_blur([[v * v for v in row] for row in values], radius)
    return [[values[y][x] / math.sqrt(power[y][x] + 1e-3) for x in range(N)] for y in range(N)]


def torus_distance(ax, ay, bx, by):
    dx = abs(ax - bx) % N
    dy = abs(ay - by) % N
    return math.hypot(min(dx, N - dx), min(dy, N - dy))


def smoothstep(e0, e1, v):
    t = min(1.0, max(0.0, (v - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# --- the six textures: larger values are the marks (darker on the wall) ----------


def brush_strokes(rng):
    # Horizontal strokes: long along x (up to a quarter of the tile), one to three
    # pixels across; a finer layer of bristle lines within them.
    stroke_x, stroke_y = band(0, 7), band(12, 30, 4)
    strokes = spectral_noise(rng, lambda fx, fy: stroke_x(abs(fx)) * stroke_y(abs(fy)) * (1.0 if fx else 0.4))
    bristle_x, bristle_y = band(0, 10), band(30, 50, 3)
    bristles = spectral_noise(rng, lambda fx, fy: bristle_x(abs(fx)) * bristle_y(abs(fy)) * (1.0 if fx else 0.4))
    grain = spectral_noise(rng, isotropic(25, 50))
    return combine((1.0, strokes), (0.55, bristles), (0.25, grain))


def sponge(rng):
    # Sponge dabs: clumps of three to six pixels with ragged edges and holes where
    # the sponge's pores did not touch the wall.
    clumps = even_out(spectral_noise(rng, isotropic(8, 32, 0.8)))
    pores = spectral_noise(rng, isotropic(28, 50))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            v = clumps[y][x] + 0.3 * pores[y][x]
            out[y][x] = smoothstep(0.1, 0.9, v) + 0.15 * pores[y][x]
    return out


def rag_roll(rng):
    # Creases of a rolled rag: the folds are where a band of noise crosses zero,
    # darkest on the crease and lighter towards the middle of each fold, forming an
    # irregular mesh; finer creases run across the folds.
    folds = even_out(spectral_noise(rng, isotropic(8, 20)))
    creases = even_out(spectral_noise(rng, isotropic(16, 32)), 3)
    grain = spectral_noise(rng, isotropic(30, 50))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            ridge = math.exp(-2.0 * abs(folds[y][x]))
            fine = math.exp(-3.0 * abs(creases[y][x]))
            out[y][x] = ridge + 0.45 * fine + 0.05 * grain[y][x]
    return out


def stipple(rng):
    # Small dots of a stippling brush, one chance per 4 x 4 cell so that they lie
    # evenly, on a ground with a faint grain.
    out = [[0.0] * N for _ in range(N)]
    cell = 4
    for cy in range(0, N, cell):
        for cx in range(0, N, cell):
            if rng.random() > 0.55:
                continue
            px, py = cx + rng.random() * cell, cy + rng.random() * cell
            radius = 0.9 + rng.random() * 0.9
            for y in range(int(py) - 3, int(py) + 4):
                for x in range(int(px) - 3, int(px) + 4):
                    d = torus_distance(x % N, y % N, px, py)
                    if d < radius:
                        out[y % N][x % N] += 1.0 - 0.6 * d / radius
    grain = spectral_noise(rng, isotropic(30, 50))
    return [[out[y][x] + 0.08 * grain[y][x] for x in range(N)] for y in range(N)]


def linen(rng):
    # Woven threads, four pixels apart across and down, going over and under by
    # turns. Slubs (thicker stretches of thread) last a few pixels along a thread.
    slub_across = spectral_noise(rng, lambda fx, fy: band(6, 16)(abs(fx)) * band(20, 50)(abs(fy)))
    slub_down = spectral_noise(rng, lambda fx, fy: band(20, 50)(abs(fx)) * band(6, 16)(abs(fy)))
    grain = spectral_noise(rng, isotropic(30, 50))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            tx = 0.5 + 0.5 * math.cos(2 * math.pi * (x % 4) / 4)
            ty = 0.5 + 0.5 * math.cos(2 * math.pi * (y % 4) / 4)
            over = ((x // 4) + (y // 4)) % 2
            h = tx * (0.8 + 0.12 * slub_down[y][x])
            v = ty * (0.8 + 0.12 * slub_across[y][x])
            out[y][x] = (max(h, v) if over else 0.5 * (h + v)) + 0.05 * grain[y][x]
    return out


def plaster(rng):
    # Trowelled plaster: small flat patches with sharp trowel edges between them,
    # and the sand of the plaster on top.
    patches = even_out(spectral_noise(rng, isotropic(8, 36, 1.0)))
    sand = spectral_noise(rng, isotropic(26, 50))
    out = [[0.0] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            v = patches[y][x] * 1.2
            step = math.floor(v)
            terrace = step + smoothstep(0.75, 1.0, v - step)
            out[y][x] = terrace + 0.35 * sand[y][x]
    return out


# Texture makers with the share of pixels that show the top colour and the mean
# value of the texture, as a fraction of the range from DARK (0) to LIGHT (1).
TEXTURES = (
    (brush_strokes, 0.50, 0.48),
    (sponge, 0.25, 0.74),
    (rag_roll, 0.45, 0.43),
    (stipple, 0.12, 0.91),
    (linen, 0.37, 0.53),
    (plaster, 0.42, 0.53),
)


def to_grey(values, top_share, mean_fraction):
    """Maps values by rank onto DARK..LIGHT, the largest to the darkest: the top
    `top_share` of the pixels at or below SPLIT (the top colour), the rest above it,
    with the spread inside each half bent so that the mean comes out at
    `mean_fraction` of the way from DARK to LIGHT."""
    mean = DARK + mean_fraction * (LIGHT - DARK)
    order = sorted(range(N * N), key=lambda i: values[i // N][i % N])
    count = N * N
    dark_count = int(round(top_share * count))
    light_count = count - dark_count

    def grey_at(rank, bend):
        if rank < light_count:  # light half: LIGHT down to SPLIT + 1
            s = rank / max(1, light_count - 1)
            return SPLIT + 1 + (LIGHT - SPLIT - 1) * (1 - s) ** bend
        s = (rank - light_count) / max(1, dark_count - 1)  # dark half: SPLIT down to DARK
        return DARK + (SPLIT - DARK) * (1 - s) ** bend

    def mean_of(bend):
        return sum(int(round(grey_at(r, bend))) for r in range(count)) / count

    lo, hi = 0.05, 20.0  # the mean falls as the bend grows
    for _ in range(40):
        mid = math.sqrt(lo * hi)
        if mean_of(mid) > mean:
            lo = mid
        else:
            hi = mid
    bend = math.sqrt(lo * hi)
    grey = [[0] * N for _ in range(N)]
    for rank, i in enumerate(order):
        grey[i // N][i % N] = int(round(grey_at(rank, bend)))
    return grey


def write_bmp(path, grey):
    """A 24-bit BMP of the grey rows (top row first), stored bottom row first."""
    height, width = len(grey), len(grey[0])
    stride = (width * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for g in grey[y]:
            row += bytes((g, g, g))
        data += row + bytes(stride - len(row))
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def preview(grey):
    """A PREVIEW_W x PREVIEW_H piece of the texture at its own scale, its values
    spread from DARK..LIGHT to PREVIEW_DARK..PREVIEW_LIGHT."""
    return [[preview_value(g) for g in row[:PREVIEW_W]] for row in grey[:PREVIEW_H]]


def preview_value(g):
    return PREVIEW_DARK + (g - DARK) * (PREVIEW_LIGHT - PREVIEW_DARK) // (LIGHT - DARK)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "Help")
    os.makedirs(out, exist_ok=True)
    for i, (make, top_share, mean) in enumerate(TEXTURES, 1):
        rng = random.Random(2000 + i)
        grey = to_grey(make(rng), top_share, mean)
        write_bmp(os.path.join(out, "kuvio%d.bmp" % i), grey)
        write_bmp(os.path.join(out, "kuvio%d_sm.bmp" % i), preview(grey))
        flat = [g for row in grey for g in row]
        print("kuvio%d.bmp %-13s mean %.1f, top colour on %.0f %%" % (
            i, make.__name__, sum(flat) / len(flat), 100.0 * sum(1 for g in flat if g <= SPLIT) / len(flat)))


if __name__ == "__main__":
    main()
