#!/usr/bin/python3
"""Turns a rendered photograph and mask into the sample files X.jpg, X.ms2/X.msk, X.tbn.

The mask must hold only white and the mask colours of the parts; anything else
means a scene object escaped the mask textures, and the sample is refused.
"""
import os
import sys
from collections import Counter

from PIL import Image

PARTS = {
    (255, 0, 0): "Walls", (0, 255, 0): "Trim", (0, 0, 255): "Window frames",
    (255, 255, 0): "Roof", (255, 0, 255): "Door", (0, 255, 255): "Plinth",
    (128, 0, 0): "Fence", (0, 128, 0): "Porch", (0, 0, 128): "Eaves and gables",
    (128, 128, 0): "Walls (in)", (128, 0, 128): "Ceiling", (0, 128, 128): "Floor",
    (255, 128, 0): "Door (in)", (128, 255, 0): "Skirting and trim",
    (0, 128, 255): "Cabinets", (255, 0, 128): "Feature wall",
}
WHITE = (255, 255, 255)


def thumb_size(w, h):
    # 120 wide, or 100 high when that would be taller (as the program scales its own)
    tw, th = 120, h * 120 // w
    if th > 100:
        th, tw = 100, w * 100 // h
    return tw, th


def save_ms2(mask, path):
    """Writes a mask as the program reads TIFF masks: the file's red, green and blue
    are the part colour's blue, green and red (a part R, G, B is stored as B, G, R)."""
    r, g, b = mask.split()
    Image.merge("RGB", (b, g, r)).save(path, "TIFF", compression="tiff_lzw")


def main():
    photo_png, mask_png, out, name, fmt = sys.argv[1:6]
    name = name.lower()
    photo = Image.open(photo_png).convert("RGB")
    mask = Image.open(mask_png).convert("RGB")
    if photo.size != mask.size:
        sys.exit(f"{name}: photograph {photo.size} and mask {mask.size} differ")
    counts = Counter(mask.getdata())
    bad = {c: n for c, n in counts.items() if c != WHITE and c not in PARTS}
    if bad:
        sys.exit(f"{name}: mask has colours that are no part: {sorted(bad.items())[:10]}")
    parts = {PARTS[c]: n for c, n in counts.items() if c in PARTS}
    os.makedirs(out, exist_ok=True)
    photo.save(os.path.join(out, name + ".jpg"), "JPEG", quality=90, optimize=True)
    if fmt == "ms2":
        save_ms2(mask, os.path.join(out, name + ".ms2"))
    else:
        mask.save(os.path.join(out, name + ".msk"), "BMP")
    photo.resize(thumb_size(*photo.size), Image.LANCZOS).save(
        os.path.join(out, name + ".tbn"), "JPEG", quality=85)
    total = photo.size[0] * photo.size[1]
    print(name, photo.size, ", ".join(f"{k} {100.0 * v / total:.1f}%" for k, v in sorted(parts.items())))


if __name__ == "__main__":
    main()
