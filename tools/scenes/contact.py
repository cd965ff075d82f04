#!/usr/bin/python3
"""Side-by-side sheet of each sample's photograph and mask, for checking by eye.
   contact.py data/Samples out.png [name ...]"""
import os
import sys

from PIL import Image

src, out = sys.argv[1], sys.argv[2]
names = sys.argv[3:] or sorted(f[:-4] for f in os.listdir(src) if f.endswith(".jpg"))
W, H = 480, 360
sheet = Image.new("RGB", (2 * W, H * len(names)), "white")
for i, n in enumerate(names):
    photo = Image.open(os.path.join(src, n + ".jpg")).convert("RGB")
    mpath = os.path.join(src, n + ".ms2")
    if not os.path.exists(mpath):
        mpath = os.path.join(src, n + ".msk")
    mask = Image.open(mpath).convert("RGB")
    sheet.paste(photo.resize((W, H), Image.LANCZOS), (0, i * H))
    sheet.paste(mask.resize((W, H), Image.NEAREST), (W, i * H))
sheet.save(out)
