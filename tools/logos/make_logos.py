#!/usr/bin/python3
"""Draws the firm's and the program's artwork into data/Help/ for every language:
logo1_<code>.jpg (firm logo, main window), logo2_<code>.jpg (feedback button),
logo3_<code>.jpg and print4_<code>.jpg (print page logo), print2_<code>.jpg (footer
slogan), print3_<code>.jpg (program mark), and kestora_icon.png.

    /usr/bin/python3 tools/logos/make_logos.py [out-folder]
    /usr/bin/python3 tools/logos/make_logos.py --check   # lays every text out, writes nothing

Every text is drawn at the largest size up to its own at which it fits; a text that
would have to shrink below MIN_PX pixels to fit one line goes onto two, and one that
cannot be drawn at MIN_PX even so stops the generator.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = sys.argv[1:] == ["--check"]
OUT = sys.argv[1] if len(sys.argv) > 1 and not CHECK else os.path.join(HERE, "..", "..", "data", "Help")
# The smallest type drawn, in pixels of the finished picture: smaller letters cannot be
# read on the screen.
MIN_PX = 10

BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CJK = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"

INK = (38, 52, 72)          # Kestora blue-grey
GREY_BG = (0xD1, 0xD1, 0xD1)  # the main window's background
FAN = [(196, 62, 48), (232, 160, 42), (238, 214, 120), (92, 150, 104), (56, 104, 160), (120, 84, 140)]

TEXTS = {
    # code: (tagline, feedback, feedback line 2, slogan)
    "eng": ("Colours for your home", "Give feedback", "Tell us what you think", "Colour your world"),
    "fin": ("Värejä kotiisi", "Anna palautetta", "Kerro mielipiteesi", "Väritä maailmasi"),
    "swe": ("Färger för ditt hem", "Ge respons", "Berätta vad du tycker", "Färglägg din värld"),
    "ee": ("Värvid sinu koju", "Anna tagasisidet", "Ütle oma arvamus", "Värvi oma maailm"),
    "lv": ("Krāsas jūsu mājām", "Sniedziet atsauksmi", "Pastāstiet savu viedokli", "Iekrāso savu pasauli"),
    "lt": ("Spalvos jūsų namams", "Palikite atsiliepimą", "Pasakykite savo nuomonę", "Nuspalvink savo pasaulį"),
    "rus": ("Цвета для вашего дома", "Оставить отзыв", "Расскажите нам ваше мнение", "Раскрасьте свой мир"),
    "pl": ("Kolory dla Twojego domu", "Wyraź opinię", "Powiedz nam, co myślisz", "Pokoloruj swój świat"),
    "hu": ("Színek az otthonába", "Véleménye számít", "Írja meg nekünk", "Színezze ki a világát"),
    "esp": ("Colores para su hogar", "Envíe su opinión", "Díganos qué le parece", "Colorea tu mundo"),
    "chi": ("为您的家增添色彩", "意见反馈", "告诉我们您的想法", "为您的世界着色"),
}


def font(path, size, code=None):
    if code == "chi" and path != BOLD:
        path = CJK
    return ImageFont.truetype(path, size)


def text_font(size, code, bold=False):
    if code == "chi":
        return ImageFont.truetype(CJK, size)
    return ImageFont.truetype(BOLD if bold else REGULAR, size)


def fit(draw, text, width, size, code, bold=False):
    # largest font size not above `size` at which the text fits the width
    while size > 6:
        f = text_font(size, code, bold)
        if draw.textlength(text, font=f) <= width:
            return f
        size -= 1
    return text_font(size, code, bold)


def fit_lines(draw, text, width, size, code, scale, bold=False):
    """The text as one line, or when that would be smaller than MIN_PX, as two lines
    broken at the blank nearest the middle: (font, lines). Exits when even two lines
    do not fit at MIN_PX."""
    f = fit(draw, text, width, size, code, bold)
    if f.size >= MIN_PX * scale:
        return f, [text]
    blanks = [i for i, c in enumerate(text) if c == " "]
    if blanks:
        cut = min(blanks, key=lambda i: abs(i - len(text) / 2))
        lines = [text[:cut], text[cut + 1:]]
        f = min((fit(draw, line, width, size, code, bold) for line in lines), key=lambda g: g.size)
        if f.size >= MIN_PX * scale:
            return f, lines
    sys.exit("%s: \"%s\" does not fit %d pixels at %d pixels or more" % (code, text, width // scale, MIN_PX))


def draw_fan(img, cx, cy, length, width):
    """A colour card fan: strips turned about a common pivot near their bottom."""
    n = len(FAN)
    for i, col in enumerate(FAN):
        ang = -50 + i * 100 / (n - 1)
        strip = Image.new("RGBA", (width * 4, length * 4), (0, 0, 0, 0))
        d = ImageDraw.Draw(strip)
        d.rounded_rectangle([0, 0, width * 4 - 1, length * 4 - 1], radius=width, fill=col + (255,),
                            outline=(255, 255, 255, 255), width=4)
        d.ellipse([width * 2 - 8, length * 4 - width * 2 - 8, width * 2 + 8, length * 4 - width * 2 + 8],
                  fill=(255, 255, 255, 255))
        strip = strip.resize((width, length), Image.LANCZOS)
        rot = strip.rotate(-ang, resample=Image.BICUBIC, expand=True,
                           center=(width / 2, length - width / 2))
        # pivot sits at (cx, cy)
        r = math.radians(ang)
        px = cx - rot.size[0] / 2
        py = cy - rot.size[1] / 2
        # expand=True rotates about the centre of the strip; move so that the pivot lands on (cx, cy)
        off = (length / 2 - width / 2)
        px += off * math.sin(r)
        py -= off * math.cos(r)
        img.alpha_composite(rot, (int(round(px)), int(round(py))))


def firm_logo(w, h, bg, code, tagline=True):
    scale = 4
    img = Image.new("RGBA", (w * scale, h * scale), bg + (255,))
    H = h * scale
    fan_len = int(H * 0.6)
    draw_fan(img, int(H * 0.55), int(H * 0.8), fan_len, max(8, fan_len // 4))
    d = ImageDraw.Draw(img)
    x = int(H * 1.12)
    size = int(H * (0.42 if tagline else 0.5))
    while size > 8 and d.textlength("Kestora", font=ImageFont.truetype(BOLD, size)) > w * scale - x - 8 * scale:
        size -= 2
    word = ImageFont.truetype(BOLD, size)
    y = int(H * (0.1 if tagline else 0.2))
    d.text((x, y), "Kestora", font=word, fill=INK)
    if tagline:
        f = fit(d, TEXTS[code][0], w * scale - x - 6 * scale, int(H * 0.2), code)
        d.text((x + 2 * scale, int(H * 0.64)), TEXTS[code][0], font=f, fill=(70, 80, 96))
    return img.convert("RGB").resize((w, h), Image.LANCZOS)


def feedback_logo(w, h, code):
    scale = 4
    W, H = w * scale, h * scale
    img = Image.new("RGB", (W, H), GREY_BG)
    d = ImageDraw.Draw(img)
    # speech bubble
    bx0, by0, bx1, by1 = int(H * 0.1), int(H * 0.12), int(H * 0.95), int(H * 0.72)
    d.rounded_rectangle([bx0, by0, bx1, by1], radius=int(H * 0.14), fill=FAN[4])
    d.polygon([(int(H * 0.3), by1 - 4), (int(H * 0.52), by1 - 4), (int(H * 0.26), int(H * 0.92))], fill=FAN[4])
    for i, col in enumerate((FAN[0], FAN[1], FAN[3])):
        cx = int(H * (0.32 + i * 0.2))
        cy = int(H * 0.42)
        r = int(H * 0.07)
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(255, 255, 255))
        d.ellipse([cx - r + 8, cy - r + 8, cx + r - 8, cy + r - 8], fill=col)
    x = int(H * 1.1)
    big, small = TEXTS[code][1], TEXTS[code][2]
    f1, big_lines = fit_lines(d, big, W - x - 8 * scale, int(H * 0.3), code, scale, bold=True)
    f2, small_lines = fit_lines(d, small, W - x - 8 * scale, int(H * 0.19), code, scale)
    if len(big_lines) > 1:
        sys.exit("%s: \"%s\" must fit one line" % (code, big))
    d.text((x, int(H * 0.14)), big, font=f1, fill=INK)
    # One line at 0.58 of the height; two lines share the room from 0.5 down.
    pitch = int(f2.size * 1.15)
    y = int(H * 0.58) if len(small_lines) == 1 else int(H * 0.5)
    for line in small_lines:
        d.text((x, y), line, font=f2, fill=(70, 80, 96))
        y += pitch
    return img.resize((w, h), Image.LANCZOS)


def slogan_banner(w, h, code):
    scale = 3
    W, H = w * scale, h * scale
    img = Image.new("RGB", (W, H), (255, 255, 255))
    d = ImageDraw.Draw(img)
    # colour band along the bottom
    band = H // 10
    n = len(FAN)
    for i, col in enumerate(FAN):
        d.rectangle([i * W // n, H - band, (i + 1) * W // n, H], fill=col)
    # The firm's name in its own Latin face, the slogan in the language's: the CJK face has
    # no Latin letters.
    name, slogan = "Kestora  \u2013  ", TEXTS[code][3]
    size = int(H * 0.5)
    while True:
        fn, fs = ImageFont.truetype(BOLD, size), text_font(size, code, bold=True)
        tw = d.textlength(name, font=fn) + d.textlength(slogan, font=fs)
        if tw <= W * 0.9 or size <= 6:
            break
        size -= 1
    x = (W - tw) / 2
    d.text((x, H * 0.16), name, font=fn, fill=INK)
    d.text((x + d.textlength(name, font=fn), H * 0.16), slogan, font=fs, fill=INK)
    return img.resize((w, h), Image.LANCZOS)


def program_mark(w, h):
    scale = 4
    W, H = w * scale, h * scale
    img = Image.new("RGB", (W, H), (255, 255, 255))
    d = ImageDraw.Draw(img)
    # a house outline half painted
    hx0, hy0, hx1, hy1 = int(H * 0.12), int(H * 0.42), int(H * 0.92), int(H * 0.9)
    d.polygon([(hx0 - 10, hy0), ((hx0 + hx1) // 2, int(H * 0.08)), (hx1 + 10, hy0)], fill=FAN[0])
    d.rectangle([hx0, hy0, (hx0 + hx1) // 2, hy1], fill=FAN[2])
    d.rectangle([(hx0 + hx1) // 2, hy0, hx1, hy1], fill=(225, 225, 222))
    d.rectangle([int(H * 0.44), int(H * 0.6), int(H * 0.6), hy1], fill=FAN[4])
    f = ImageFont.truetype(BOLD, int(H * 0.42))
    d.text((int(H * 1.1), int(H * 0.22)), "Pintavo", font=f, fill=INK)
    return img.resize((w, h), Image.LANCZOS)


def icon(size):
    scale = 8
    S = size * scale
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    draw_fan(img, S // 2, int(S * 0.92), int(S * 0.78), int(S * 0.2))
    return img.resize((size, size), Image.LANCZOS)


def main():
    if CHECK:
        for code in TEXTS:
            firm_logo(200, 66, GREY_BG, code)
            feedback_logo(200, 66, code)
            firm_logo(600, 198, (255, 255, 255), code)
            slogan_banner(640, 90, code)
        print("every text fits at %d pixels or more" % MIN_PX)
        return
    os.makedirs(OUT, exist_ok=True)
    for code in TEXTS:
        firm_logo(200, 66, GREY_BG, code).save(os.path.join(OUT, "logo1_%s.jpg" % code), quality=92)
        feedback_logo(200, 66, code).save(os.path.join(OUT, "logo2_%s.jpg" % code), quality=92)
        firm_logo(600, 198, (255, 255, 255), code).save(os.path.join(OUT, "logo3_%s.jpg" % code), quality=92)
        firm_logo(600, 198, (255, 255, 255), code, tagline=False).save(os.path.join(OUT, "print4_%s.jpg" % code), quality=92)
        slogan_banner(640, 90, code).save(os.path.join(OUT, "print2_%s.jpg" % code), quality=92)
        program_mark(300, 100).save(os.path.join(OUT, "print3_%s.jpg" % code), quality=92)
    icon(64).save(os.path.join(OUT, "kestora_icon.png"))


if __name__ == "__main__":
    main()
