#!/usr/bin/python3
"""Rewrites .ms2 masks saved with the part colours in their natural channel order
(red in the file's red) in the order the program reads TIFF masks (red in the
file's blue), through finish.py's own writer. Each part keeps its colour. Run it
once on masks of the old order: the check below catches most, not all, masks that
are already in the new one.

    tools/scenes/reencode_ms2.py data/Samples/*.ms2
"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from finish import PARTS, WHITE, save_ms2  # noqa: E402


def main():
    for path in sys.argv[1:]:
        mask = Image.open(path).convert("RGB")
        colours = {c for _, c in mask.getcolors(1 << 24)}
        stray = colours - set(PARTS) - {WHITE}
        if stray:
            sys.exit(f"{path}: not in natural order, colours that are no part: {sorted(stray)[:5]}")
        save_ms2(mask, path)
        print(path, mask.size, len(colours - {WHITE}), "parts")


if __name__ == "__main__":
    main()
