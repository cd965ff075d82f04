#!/usr/bin/env python3
"""Draws the transfer animation (GIF resource 255) shown while files travel
to and from the masking server: a photograph slides along a dotted path from
the computer to the server, the path behind it turning paint-orange.

227 x 50 pixels, 8 frames of 200 ms, disposal 1, on the dialogs' grey.
Standard library only.

    python3 tools/gif/make_transfer_gif.py resources/gif/255.gif
"""
import math
import struct
import sys

W, H = 227, 50
FRAMES = 8
DELAY = 20  # hundredths of a second
SS = 3  # supersampling per axis

BG = (0xD1, 0xD1, 0xD1)
SLATE = (0x3A, 0x45, 0x52)
SLATE_DARK = (0x2A, 0x32, 0x3C)
SCREEN_SKY = (0x9C, 0xCC, 0xEE)
LAWN = (0x6D, 0xA8, 0x4A)
WALL = (0xF2, 0xE6, 0xC8)
ROOF = (0xC0, 0x4A, 0x32)
DOOR = (0x6B, 0x4A, 0x2E)
WHITE = (0xFF, 0xFF, 0xFF)
DOT = (0x98, 0x98, 0x98)
PAINT = (0xE0, 0x7B, 0x39)
BAY = (0x5C, 0x69, 0x78)
LED_ON = (0x5C, 0xE0, 0x6A)
LED_OFF = (0x2E, 0x5A, 0x34)
SHADOW = (0xB4, 0xB4, 0xB4)


class Canvas:
    def __init__(self):
        self.w, self.h = W * SS, H * SS
        self.px = [BG] * (self.w * self.h)

    def _span(self, x0, x1, y0, y1):
        return (max(0, int(math.floor(x0 * SS))), min(self.w, int(math.ceil(x1 * SS))),
                max(0, int(math.floor(y0 * SS))), min(self.h, int(math.ceil(y1 * SS))))

    def shape(self, bbox, inside, colour):
        """Fills every sample whose centre satisfies inside(x, y) (pixel units)."""
        sx0, sx1, sy0, sy1 = self._span(*bbox)
        for sy in range(sy0, sy1):
            y = (sy + 0.5) / SS
            row = sy * self.w
            for sx in range(sx0, sx1):
                if inside((sx + 0.5) / SS, y):
                    self.px[row + sx] = colour

    def rect(self, x0, y0, x1, y1, colour, radius=0.0):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.shape((x0, x1, y0, y1), inside, colour)

    def circle(self, cx, cy, r, colour):
        self.shape((cx - r, cx + r, cy - r, cy + r),
                   lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def polygon(self, pts, colour):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.shape((min(xs), max(xs), min(ys), max(ys)), inside, colour)

    def pixels(self):
        """Averages the samples down to the picture's pixels."""
        out = []
        n = SS * SS
        for y in range(H):
            for x in range(W):
                r = g = b = 0
                for sy in range(y * SS, y * SS + SS):
                    row = sy * self.w
                    for sx in range(x * SS, x * SS + SS):
                        p = self.px[row + sx]
                        r += p[0]
                        g += p[1]
                        b += p[2]
                out.append(((r + n // 2) // n, (g + n // 2) // n, (b + n // 2) // n))
        return out


def house(c, x, y, w, h):
    """A little house photograph: sky, lawn, wall, roof and door."""
    c.rect(x, y, x + w, y + h, SCREEN_SKY)
    c.rect(x, y + h * 0.72, x + w, y + h, LAWN)
    wx0, wx1 = x + w * 0.28, x + w * 0.72
    wy0, wy1 = y + h * 0.45, y + h * 0.80
    c.rect(wx0, wy0, wx1, wy1, WALL)
    c.polygon([(wx0 - w * 0.08, wy0 + 0.2), (x + w * 0.5, y + h * 0.16), (wx1 + w * 0.08, wy0 + 0.2)], ROOF)
    c.rect(x + w * 0.45, y + h * 0.60, x + w * 0.55, wy1, DOOR)


def computer(c):
    c.rect(9, 11, 49, 37, (0xB8, 0xB8, 0xB8), 3)  # soft shadow
    c.rect(7, 9, 47, 35, SLATE, 3)
    house(c, 10, 12, 34, 20)
    c.polygon([(23, 35), (31, 35), (33, 41), (21, 41)], SLATE_DARK)
    c.rect(16, 40, 38, 43, SLATE, 1.2)


def server(c, frame):
    c.rect(189, 7, 221, 47, (0xB8, 0xB8, 0xB8), 3)
    c.rect(187, 5, 219, 45, SLATE, 3)
    for i, top in enumerate((10, 20, 30)):
        c.rect(191, top, 215, top + 6, BAY, 1.5)
        lit = frame == FRAMES - 1 or i == frame % 3  # a chase, all lit on arrival
        c.circle(211, top + 3, 1.6, LED_ON if lit else LED_OFF)
        c.rect(194, top + 2.4, 204, top + 3.6, SLATE_DARK)


DOT_XS = [56 + 8 * i for i in range(16)]  # 56 .. 176


def path(c, reached):
    for x in DOT_XS:
        done = x <= reached
        c.circle(x, 26, 1.9 if done else 1.5, PAINT if done else DOT)


def photo(c, cx):
    """A photograph in a white frame, tilted a little, centred at cx."""
    w, h = 20, 16
    x0, y0 = cx - w / 2, 26 - h / 2 - 1
    c.rect(x0 + 1.5, y0 + 1.5, x0 + w + 1.5, y0 + h + 1.5, SHADOW, 1)
    c.rect(x0, y0, x0 + w, y0 + h, WHITE, 1)
    house(c, x0 + 2, y0 + 2, w - 4, h - 5)


def draw_frame(i):
    c = Canvas()
    cx = 62 + i * (166 - 62) / (FRAMES - 1)
    path(c, cx - 12)
    computer(c)
    server(c, i)
    photo(c, cx)
    return c.pixels()


def build_palette(frames):
    counts = {}
    for f in frames:
        for p in f:
            counts[p] = counts.get(p, 0) + 1
    ranked = sorted(counts, key=lambda p: -counts[p])
    keep = ranked[:256]
    mapping = {p: i for i, p in enumerate(keep)}
    for p in ranked[256:]:
        mapping[p] = min(range(len(keep)),
                         key=lambda k: sum((a - b) ** 2 for a, b in zip(p, keep[k])))
    while len(keep) < 256:
        keep.append((0, 0, 0))
    return keep, mapping


def lzw(indices, min_code):
    out = bytearray()
    acc = bits = 0
    size = min_code + 1
    clear = 1 << min_code
    nxt = clear + 2
    table = {}

    def put(code):
        nonlocal acc, bits
        acc |= code << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    put(clear)
    w = indices[0]
    for k in indices[1:]:
        key = (w, k)
        if key in table:
            w = table[key]
            continue
        put(w)
        if nxt < 4096:
            table[key] = nxt
            if nxt == (1 << size) and size < 12:
                size += 1
            nxt += 1
        else:
            put(clear)
            table = {}
            size = min_code + 1
            nxt = clear + 2
        w = k
    put(w)
    put(clear + 1)
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "resources/gif/255.gif"
    frames = [draw_frame(i) for i in range(FRAMES)]
    palette, mapping = build_palette(frames)
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", W, H, 0xF7, 0, 0)  # global table of 256, 8 bits per primary
    for r, g, b in palette:
        gif += bytes((r, g, b))
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for f in frames:
        gif += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 1 << 2, DELAY, 0, 0)
        gif += struct.pack("<BHHHHB", 0x2C, 0, 0, W, H, 0)
        gif.append(8)
        gif += sub_blocks(lzw([mapping[p] for p in f], 8))
    gif.append(0x3B)
    with open(target, "wb") as fh:
        fh.write(gif)
    print(f"{target}: {len(gif)} bytes, {len(set(mapping.values()))} colours")


if __name__ == "__main__":
    main()
