#!/usr/bin/python3
"""Writes the help pages HELP_<code>.HTM and the screen calibration pages
CALIBRATE_<code>.HTM into data/Help/ from the texts in help_texts.py.

    /usr/bin/python3 tools/help/make_help.py [out-folder]
"""
import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from help_texts import TEXTS  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "Help")

STYLE = """
body { font-family: Arial, "Liberation Sans", sans-serif; font-size: 15px; color: #263448;
       background: #f4f4f2; margin: 0; }
.page { max-width: 820px; margin: 0 auto; padding: 18px 28px 40px; background: #ffffff; }
.top { display: flex; align-items: center; justify-content: space-between; border-bottom: 3px solid #e6e6e4; }
.top img { height: 66px; }
h1 { font-size: 26px; margin: 18px 0 8px; }
h2 { font-size: 18px; margin: 24px 0 6px; color: #38689f; }
p, li { line-height: 1.5; }
.note { background: #fff6dc; border-left: 4px solid #e8a02a; padding: 8px 12px; }
.fan { display: flex; height: 6px; margin: 10px 0 0; }
.fan span { flex: 1; }
.close { margin-top: 32px; text-align: right; }
.close a { background: #38689f; color: #fff; padding: 7px 16px; border-radius: 4px; text-decoration: none; }
table.steps { border-collapse: collapse; margin: 8px 0 4px; border: 6px solid #7f7f7f; }
table.steps td { width: 44px; height: 44px; font-size: 11px; text-align: center; vertical-align: bottom; }
.near td { width: 88px; height: 70px; }
"""

FAN = ("#c43e30", "#e8a02a", "#eed678", "#5c9668", "#38689f", "#78548c")


def head(code, title):
    t = TEXTS[code]
    lang = t["html_lang"]
    fan = "".join('<span style="background:%s"></span>' % c for c in FAN)
    return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>%s</style>\n</head>\n<body>\n<div class=\"page\">\n"
            "<div class=\"top\"><img src=\"logo3_%s.jpg\" alt=\"Kestora\"><img src=\"print3_%s.jpg\" alt=\"Pintavo\"></div>\n"
            "<div class=\"fan\">%s</div>\n<h1>%s</h1>\n") % (lang, html.escape(title), STYLE, code, code, fan, html.escape(title))


def tail(code):
    t = TEXTS[code]
    return ("<p class=\"close\"><a href=\"app:ok\">%s</a></p>\n</div>\n</body>\n</html>\n"
            % html.escape(t["close"]))


def help_page(code):
    t = TEXTS[code]
    out = [head(code, t["help_title"])]
    out.append("<p>%s</p>\n" % t["help_intro"])
    for title, paras in t["sections"]:
        out.append("<h2>%s</h2>\n" % html.escape(title))
        for p in paras:
            if isinstance(p, list):
                out.append("<ul>\n" + "".join("<li>%s</li>\n" % i for i in p) + "</ul>\n")
            else:
                out.append("<p>%s</p>\n" % p)
    out.append("<p class=\"note\">%s</p>\n" % t["note"])
    out.append(tail(code))
    return "".join(out)


def steps_row(colours, labels=True):
    cells = []
    for c in colours:
        r, g, b = c
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        ink = "#ffffff" if lum < 110 else "#000000"
        label = str(int(round((r + g + b) / 3))) if labels else ""
        cells.append('<td style="background:#%02x%02x%02x;color:%s">%s</td>' % (r, g, b, ink, label))
    return "<tr>" + "".join(cells) + "</tr>\n"


def calibrate_page(code):
    t = TEXTS[code]
    out = [head(code, t["cal_title"])]
    out.append("<p>%s</p>\n" % t["cal_intro"])
    out.append("<h2>%s</h2>\n<p>%s</p>\n" % (html.escape(t["cal_grey"]), t["cal_grey_text"]))
    greys = [min(255, i * 16) for i in range(17)]
    out.append('<table class="steps">' + steps_row([(g, g, g) for g in greys]) + "</table>\n")
    out.append("<p>%s</p>\n" % t["cal_near"])
    out.append('<table class="steps near">' + steps_row([(0, 0, 0), (8, 8, 8), (16, 16, 16), (24, 24, 24)])
               + "</table>\n")
    out.append('<table class="steps near">'
               + steps_row([(231, 231, 231), (239, 239, 239), (247, 247, 247), (255, 255, 255)]) + "</table>\n")
    out.append("<h2>%s</h2>\n<p>%s</p>\n" % (html.escape(t["cal_colour"]), t["cal_colour_text"]))
    out.append('<table class="steps">')
    for base in ((1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 1, 1), (1, 0, 1), (1, 1, 0)):
        row = []
        for i in range(1, 9):
            v = i * 32 - 1
            row.append(tuple(v * k for k in base))
        for i in range(1, 5):
            w = i * 48
            row.append(tuple(255 if k else w for k in base))
        out.append(steps_row(row, labels=False))
    out.append("</table>\n")
    out.append("<h2>%s</h2>\n" % html.escape(t["cal_steps_title"]))
    out.append("<ol>\n" + "".join("<li>%s</li>\n" % s for s in t["cal_steps"]) + "</ol>\n")
    out.append("<p class=\"note\">%s</p>\n" % t["note"])
    out.append(tail(code))
    return "".join(out)


def main():
    os.makedirs(OUT, exist_ok=True)
    for code in TEXTS:
        for name, page in (("HELP_%s.HTM", help_page), ("CALIBRATE_%s.HTM", calibrate_page)):
            with open(os.path.join(OUT, name % code), "w", encoding="utf-8", newline="\r\n") as f:
                f.write(page(code))


if __name__ == "__main__":
    main()
