#!/usr/bin/env python3
"""Generates the colour databases Kantavo_<code>.xml, the colour card files and
the combination card files in data/DataBase/.

Everything that is shown to the user (names of parts, cards, colours,
categories, combinations) comes from the per-language tables in LANGUAGES;
adding a language is adding one more table there. Colours themselves are the
same in every language.

Sample photographs are listed by tools/colordb/samples_<code>.xml: when that
file exists, its raw XML content goes into the firm's <samples> element.

Usage: python3 tools/colordb/generate.py [--out data/DataBase]
"""
import argparse
import colorsys
import os
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIRM = "Kestora"
CODE_PREFIX = "KSR"

# --------------------------------------------------------------------------------------------
# Colour cards. Each card has heading groups; each group holds colour families; a family is a
# hue and saturation stepped through the card's lightness range. Family keys name the family
# in the language tables below.

# card key: (card number, code base, lightness from, lightness to, steps per family, groups)
# groups: [(group key, [(family key, hue degrees, saturation)])]
CARDS = [
    ("facade", 1, 1000, 0.90, 0.30, 8, [
        ("whites", [("linen", 40, 0.30), ("sand", 36, 0.26)]),
        ("yellows", [("ochre", 42, 0.50), ("straw", 50, 0.45)]),
        ("greens", [("sage", 95, 0.16), ("moss", 75, 0.22)]),
        ("blues", [("slate", 210, 0.18), ("fjord", 198, 0.28)]),
        ("reds", [("clay", 18, 0.32), ("brick", 8, 0.45)]),
        ("greys", [("stone", 40, 0.05), ("graphite", 220, 0.05)]),
    ]),
    ("wood", 2, 2000, 0.94, 0.14, 8, [
        ("whites", [("chalk", 45, 0.22), ("ivory", 48, 0.40)]),
        ("greys", [("pearl", 200, 0.06), ("tar", 30, 0.06)]),
        ("blues", [("sky", 205, 0.35)]),
        ("greens", [("pine", 140, 0.30)]),
        ("reds", [("falu", 5, 0.55), ("umber", 25, 0.40)]),
    ]),
    ("roof", 3, 3000, 0.46, 0.10, 6, [
        ("blacks", [("coal", 0, 0.00), ("roofslate", 215, 0.08)]),
        ("reds", [("tile", 8, 0.50), ("rust", 22, 0.45)]),
        ("greens", [("forest", 145, 0.30), ("nightblue", 220, 0.35)]),
    ]),
    ("plinth", 4, 3500, 0.62, 0.16, 6, [
        ("greys", [("concrete", 40, 0.04), ("granite", 10, 0.06), ("basalt", 210, 0.06)]),
        ("browns", [("earth", 28, 0.30), ("sandstone", 35, 0.28)]),
    ]),
    ("heritage", 5, 4000, 0.86, 0.22, 8, [
        ("reds", [("faluheritage", 4, 0.58)]),
        ("yellows", [("yellowochre", 40, 0.58)]),
        ("greens", [("manorgreen", 110, 0.24)]),
        ("greys", [("manorgrey", 45, 0.08), ("limewash", 42, 0.25)]),
        ("blues", [("linseedblue", 205, 0.24)]),
    ]),
    ("walls", 6, 5000, 0.95, 0.36, 10, [
        ("whites", [("snow", 50, 0.20), ("porcelain", 200, 0.12)]),
        ("neutrals", [("oat", 38, 0.25), ("greige", 35, 0.10), ("pebble", 30, 0.05)]),
        ("warm", [("terracotta", 16, 0.45), ("apricot", 28, 0.60), ("honey", 42, 0.60)]),
        ("greens", [("eucalyptus", 130, 0.18), ("olive", 70, 0.25)]),
        ("blues", [("seamist", 185, 0.22), ("cornflower", 220, 0.35)]),
        ("violets", [("rose", 350, 0.35), ("lilac", 275, 0.22)]),
    ]),
    ("ceiling", 7, 6000, 0.985, 0.86, 6, [
        ("whites", [("ceilingwhite", 45, 0.25), ("cloud", 210, 0.15), ("cream", 48, 0.60)]),
        ("tints", [("mist", 40, 0.06), ("ice", 195, 0.35)]),
    ]),
    ("floor", 8, 6500, 0.76, 0.16, 8, [
        ("woods", [("oak", 34, 0.40), ("walnut", 24, 0.35), ("deck", 20, 0.25)]),
        ("greys", [("floorconcrete", 45, 0.04), ("ash", 210, 0.06)]),
        ("reds", [("terrafloor", 14, 0.40)]),
    ]),
    ("joinery", 9, 7000, 0.93, 0.14, 10, [
        ("whites", [("cabinetwhite", 45, 0.15), ("putty", 40, 0.18)]),
        ("greys", [("dove", 30, 0.05), ("charcoal", 210, 0.07)]),
        ("colours", [("navy", 222, 0.40), ("bottle", 150, 0.30)]),
    ]),
    ("feature", 10, 8000, 0.80, 0.20, 8, [
        ("warm", [("gold", 43, 0.65), ("coral", 10, 0.65), ("plum", 320, 0.35)]),
        ("cool", [("emerald", 150, 0.50), ("teal", 180, 0.50), ("ink", 225, 0.50)]),
    ]),
]

# --------------------------------------------------------------------------------------------
# Parts, fixed project-wide: (key, group, R, G, B, card keys offered in order)

PARTS = [
    ("walls", "outdoor", 255, 0, 0, ["facade", "heritage"]),
    ("trim", "outdoor", 0, 255, 0, ["wood", "heritage", "facade"]),
    ("windows", "outdoor", 0, 0, 255, ["wood", "heritage"]),
    ("roof", "outdoor", 255, 255, 0, ["roof"]),
    ("door", "outdoor", 255, 0, 255, ["wood", "heritage", "feature"]),
    ("plinth", "outdoor", 0, 255, 255, ["plinth", "roof"]),
    ("fence", "outdoor", 128, 0, 0, ["wood", "heritage", "facade"]),
    ("porch", "outdoor", 0, 128, 0, ["wood", "heritage", "floor"]),
    ("eaves", "outdoor", 0, 0, 128, ["wood", "facade", "heritage"]),
    ("iwalls", "indoor", 128, 128, 0, ["walls", "feature", "ceiling"]),
    ("iceiling", "indoor", 128, 0, 128, ["ceiling", "walls"]),
    ("ifloor", "indoor", 0, 128, 128, ["floor"]),
    ("idoor", "indoor", 255, 128, 0, ["joinery", "walls"]),
    ("iskirting", "indoor", 128, 255, 0, ["joinery", "ceiling", "walls"]),
    ("icabinets", "indoor", 0, 128, 255, ["joinery", "feature"]),
    ("ifeature", "indoor", 255, 0, 128, ["feature", "walls"]),
]

# Products and which of them stand in for each other on a card (the substitutes text).
CARD_PRODUCTS = {
    "facade": ["talo", "akryl"],
    "wood": ["puu", "listamaali"],
    "roof": ["katto"],
    "plinth": ["sokkeli"],
    "heritage": ["perinne", "talo"],
    "walls": ["seina", "seinahelmi"],
    "ceiling": ["kattovalko"],
    "floor": ["lattia"],
    "joinery": ["kaluste", "listamaali"],
    "feature": ["seina", "kaluste"],
}

# --------------------------------------------------------------------------------------------
# Combination cards: (key, type, [(combination key, {part key: (card key, family key, step)})])
# type 1 = outdoor samples / outdoor parts, 2 = indoor. Every entry names a colour of a card.

OUTDOOR_COMBOS = [
    ("nordic", 1, [
        ("redcottage", {"walls": ("heritage", "faluheritage", 4), "trim": ("wood", "chalk", 0),
                        "windows": ("wood", "chalk", 0), "roof": ("roof", "coal", 3),
                        "door": ("heritage", "manorgreen", 5), "plinth": ("plinth", "concrete", 2),
                        "fence": ("heritage", "faluheritage", 4), "porch": ("wood", "chalk", 1),
                        "eaves": ("wood", "chalk", 0)}),
        ("yellowmanor", {"walls": ("heritage", "yellowochre", 2), "trim": ("wood", "chalk", 0),
                         "windows": ("wood", "chalk", 0), "roof": ("roof", "tile", 2),
                         "door": ("heritage", "faluheritage", 5), "plinth": ("plinth", "granite", 2),
                         "fence": ("wood", "chalk", 1), "porch": ("wood", "ivory", 1),
                         "eaves": ("wood", "chalk", 0)}),
        ("greyvilla", {"walls": ("heritage", "manorgrey", 2), "trim": ("wood", "chalk", 0),
                       "windows": ("wood", "chalk", 0), "roof": ("roof", "roofslate", 2),
                       "door": ("heritage", "linseedblue", 5), "plinth": ("plinth", "basalt", 3),
                       "fence": ("heritage", "manorgrey", 2), "porch": ("wood", "chalk", 1),
                       "eaves": ("wood", "chalk", 0)}),
        ("bluecottage", {"walls": ("heritage", "linseedblue", 2), "trim": ("wood", "chalk", 0),
                         "windows": ("wood", "chalk", 0), "roof": ("roof", "coal", 2),
                         "door": ("heritage", "faluheritage", 5), "plinth": ("plinth", "concrete", 3),
                         "fence": ("wood", "chalk", 0), "porch": ("wood", "chalk", 1),
                         "eaves": ("wood", "chalk", 0)}),
    ]),
    ("modern", 1, [
        ("graphitewhite", {"walls": ("facade", "graphite", 6), "trim": ("wood", "chalk", 0),
                           "windows": ("wood", "tar", 6), "roof": ("roof", "coal", 4),
                           "door": ("feature", "gold", 3), "plinth": ("plinth", "basalt", 4),
                           "fence": ("facade", "graphite", 6), "porch": ("floor", "oak", 3),
                           "eaves": ("wood", "tar", 6)}),
        ("whiteblack", {"walls": ("facade", "stone", 0), "trim": ("wood", "tar", 7),
                        "windows": ("wood", "tar", 7), "roof": ("roof", "coal", 5),
                        "door": ("wood", "umber", 5), "plinth": ("plinth", "basalt", 5),
                        "fence": ("wood", "tar", 7), "porch": ("floor", "walnut", 3),
                        "eaves": ("wood", "tar", 7)}),
        ("sandstone", {"walls": ("facade", "sand", 2), "trim": ("wood", "pearl", 3),
                       "windows": ("wood", "tar", 5), "roof": ("roof", "roofslate", 3),
                       "door": ("wood", "umber", 4), "plinth": ("plinth", "sandstone", 3),
                       "fence": ("wood", "umber", 4), "porch": ("floor", "deck", 3),
                       "eaves": ("wood", "pearl", 3)}),
        ("greenstone", {"walls": ("facade", "sage", 3), "trim": ("wood", "chalk", 1),
                        "windows": ("wood", "chalk", 1), "roof": ("roof", "forest", 3),
                        "door": ("wood", "pine", 5), "plinth": ("plinth", "granite", 3),
                        "fence": ("facade", "sage", 4), "porch": ("wood", "chalk", 2),
                        "eaves": ("wood", "chalk", 1)}),
    ]),
    ("coastal", 1, [
        ("seaside", {"walls": ("facade", "fjord", 2), "trim": ("wood", "chalk", 0),
                     "windows": ("wood", "chalk", 0), "roof": ("roof", "nightblue", 3),
                     "door": ("wood", "sky", 5), "plinth": ("plinth", "concrete", 2),
                     "fence": ("wood", "chalk", 0), "porch": ("wood", "pearl", 1),
                     "eaves": ("wood", "chalk", 0)}),
        ("driftwood", {"walls": ("facade", "stone", 2), "trim": ("wood", "chalk", 0),
                       "windows": ("wood", "pearl", 4), "roof": ("roof", "roofslate", 2),
                       "door": ("wood", "sky", 6), "plinth": ("plinth", "basalt", 2),
                       "fence": ("facade", "stone", 2), "porch": ("floor", "ash", 2),
                       "eaves": ("wood", "chalk", 0)}),
        ("harbour", {"walls": ("facade", "slate", 4), "trim": ("wood", "ivory", 0),
                     "windows": ("wood", "ivory", 0), "roof": ("roof", "coal", 3),
                     "door": ("wood", "falu", 4), "plinth": ("plinth", "granite", 3),
                     "fence": ("wood", "ivory", 1), "porch": ("wood", "ivory", 1),
                     "eaves": ("wood", "ivory", 0)}),
    ]),
    ("country", 1, [
        ("farmhouse", {"walls": ("facade", "ochre", 3), "trim": ("wood", "chalk", 0),
                       "windows": ("wood", "chalk", 0), "roof": ("roof", "tile", 3),
                       "door": ("wood", "pine", 5), "plinth": ("plinth", "earth", 3),
                       "fence": ("wood", "falu", 4), "porch": ("wood", "chalk", 1),
                       "eaves": ("wood", "chalk", 0)}),
        ("brickbarn", {"walls": ("facade", "brick", 4), "trim": ("wood", "ivory", 1),
                       "windows": ("wood", "ivory", 1), "roof": ("roof", "rust", 3),
                       "door": ("wood", "umber", 5), "plinth": ("plinth", "earth", 4),
                       "fence": ("facade", "brick", 4), "porch": ("floor", "deck", 4),
                       "eaves": ("wood", "ivory", 1)}),
        ("meadow", {"walls": ("facade", "straw", 2), "trim": ("wood", "chalk", 0),
                    "windows": ("wood", "pine", 5), "roof": ("roof", "forest", 4),
                    "door": ("wood", "pine", 5), "plinth": ("plinth", "concrete", 3),
                    "fence": ("wood", "chalk", 0), "porch": ("wood", "chalk", 1),
                    "eaves": ("wood", "chalk", 0)}),
        ("mossgreen", {"walls": ("facade", "moss", 4), "trim": ("wood", "ivory", 0),
                       "windows": ("wood", "ivory", 0), "roof": ("roof", "coal", 3),
                       "door": ("heritage", "faluheritage", 5), "plinth": ("plinth", "granite", 3),
                       "fence": ("facade", "moss", 4), "porch": ("wood", "ivory", 1),
                       "eaves": ("wood", "ivory", 0)}),
    ]),
]

INDOOR_COMBOS = [
    ("calm", 2, [
        ("linenrest", {"iwalls": ("walls", "oat", 2), "iceiling": ("ceiling", "ceilingwhite", 0),
                       "ifloor": ("floor", "oak", 2), "idoor": ("joinery", "cabinetwhite", 0),
                       "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "putty", 2),
                       "ifeature": ("walls", "greige", 5)}),
        ("greysoft", {"iwalls": ("walls", "pebble", 2), "iceiling": ("ceiling", "cloud", 0),
                      "ifloor": ("floor", "ash", 2), "idoor": ("joinery", "cabinetwhite", 0),
                      "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "dove", 4),
                      "ifeature": ("walls", "seamist", 5)}),
        ("snowlight", {"iwalls": ("walls", "snow", 1), "iceiling": ("ceiling", "ceilingwhite", 0),
                       "ifloor": ("floor", "oak", 1), "idoor": ("joinery", "cabinetwhite", 0),
                       "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "cabinetwhite", 1),
                       "ifeature": ("walls", "eucalyptus", 4)}),
    ]),
    ("warmliving", 2, [
        ("honeyhome", {"iwalls": ("walls", "honey", 1), "iceiling": ("ceiling", "cream", 0),
                       "ifloor": ("floor", "walnut", 3), "idoor": ("joinery", "putty", 1),
                       "iskirting": ("joinery", "putty", 1), "icabinets": ("joinery", "putty", 4),
                       "ifeature": ("walls", "terracotta", 5)}),
        ("apricotglow", {"iwalls": ("walls", "apricot", 1), "iceiling": ("ceiling", "cream", 1),
                         "ifloor": ("floor", "oak", 3), "idoor": ("joinery", "cabinetwhite", 1),
                         "iskirting": ("joinery", "cabinetwhite", 1), "icabinets": ("joinery", "bottle", 6),
                         "ifeature": ("walls", "terracotta", 6)}),
        ("roseevening", {"iwalls": ("walls", "rose", 1), "iceiling": ("ceiling", "ceilingwhite", 1),
                         "ifloor": ("floor", "walnut", 2), "idoor": ("joinery", "dove", 2),
                         "iskirting": ("joinery", "dove", 2), "icabinets": ("joinery", "charcoal", 6),
                         "ifeature": ("feature", "plum", 4)}),
    ]),
    ("fresh", 2, [
        ("kitchenmint", {"iwalls": ("walls", "eucalyptus", 1), "iceiling": ("ceiling", "ceilingwhite", 0),
                         "ifloor": ("floor", "floorconcrete", 2), "idoor": ("joinery", "cabinetwhite", 0),
                         "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "bottle", 5),
                         "ifeature": ("feature", "emerald", 4)}),
        ("bathroomblue", {"iwalls": ("walls", "seamist", 1), "iceiling": ("ceiling", "ice", 0),
                          "ifloor": ("floor", "ash", 3), "idoor": ("joinery", "cabinetwhite", 0),
                          "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "navy", 6),
                          "ifeature": ("feature", "teal", 4)}),
        ("lilacmorning", {"iwalls": ("walls", "lilac", 1), "iceiling": ("ceiling", "cloud", 0),
                          "ifloor": ("floor", "oak", 1), "idoor": ("joinery", "cabinetwhite", 0),
                          "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "dove", 3),
                          "ifeature": ("walls", "cornflower", 5)}),
    ]),
    ("bold", 2, [
        ("inkstudy", {"iwalls": ("walls", "porcelain", 1), "iceiling": ("ceiling", "cloud", 0),
                      "ifloor": ("floor", "walnut", 3), "idoor": ("joinery", "navy", 6),
                      "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "navy", 6),
                      "ifeature": ("feature", "ink", 5)}),
        ("goldenolive", {"iwalls": ("walls", "olive", 2), "iceiling": ("ceiling", "cream", 0),
                         "ifloor": ("floor", "oak", 3), "idoor": ("joinery", "putty", 2),
                         "iskirting": ("joinery", "putty", 2), "icabinets": ("joinery", "charcoal", 7),
                         "ifeature": ("feature", "gold", 3)}),
        ("coralroom", {"iwalls": ("walls", "snow", 2), "iceiling": ("ceiling", "ceilingwhite", 0),
                       "ifloor": ("floor", "ash", 2), "idoor": ("joinery", "cabinetwhite", 0),
                       "iskirting": ("joinery", "cabinetwhite", 0), "icabinets": ("joinery", "dove", 5),
                       "ifeature": ("feature", "coral", 3)}),
    ]),
]

# --------------------------------------------------------------------------------------------
# Language tables: everything shown to the user.

ENGLISH = {
    "software_name": "Pintavo",
    "categories": [
        ("Outdoor", ["Wooden houses", "Plaster and brick houses", "Cottages and terraced houses"]),
        ("Indoor", ["Living spaces", "Kitchens and bathrooms", "Bedrooms and children's rooms"]),
    ],
    "parts": {
        "walls": "Walls", "trim": "Trim and corner boards", "windows": "Window frames", "roof": "Roof",
        "door": "Door", "plinth": "Plinth", "fence": "Fence", "porch": "Porch", "eaves": "Eaves and gables",
        "iwalls": "Walls", "iceiling": "Ceiling", "ifloor": "Floor", "idoor": "Door",
        "iskirting": "Skirting and trim", "icabinets": "Cabinets", "ifeature": "Feature wall",
    },
    "cards": {
        "facade": "Facade colours", "wood": "Wood and trim colours", "roof": "Roof colours",
        "plinth": "Plinth colours", "heritage": "Heritage colours", "walls": "Interior wall colours",
        "ceiling": "Ceiling colours", "floor": "Floor colours", "joinery": "Doors and cabinets",
        "feature": "Feature colours",
    },
    "groups": {
        "whites": "Whites and creams", "yellows": "Yellows and ochres", "greens": "Greens",
        "blues": "Blues", "reds": "Reds and browns", "greys": "Greys", "blacks": "Blacks and greys",
        "browns": "Browns", "neutrals": "Neutrals", "warm": "Warm tones", "violets": "Pinks and violets",
        "tints": "Tinted whites", "woods": "Wood tones", "colours": "Deep colours", "cool": "Cool tones",
    },
    "families": {
        "linen": "Linen", "sand": "Sand", "ochre": "Ochre", "straw": "Straw", "sage": "Sage", "moss": "Moss",
        "slate": "Slate Blue", "fjord": "Fjord", "clay": "Clay", "brick": "Brick", "stone": "Stone",
        "graphite": "Graphite", "chalk": "Chalk", "ivory": "Ivory", "pearl": "Pearl Grey", "tar": "Tar",
        "sky": "Sky", "pine": "Pine", "falu": "Red Ochre", "umber": "Umber", "coal": "Coal",
        "roofslate": "Roof Slate", "tile": "Tile Red", "rust": "Rust", "forest": "Forest",
        "nightblue": "Night Blue", "concrete": "Concrete", "granite": "Granite", "basalt": "Basalt",
        "earth": "Earth", "sandstone": "Sandstone", "faluheritage": "Falu Red", "yellowochre": "Yellow Ochre",
        "manorgreen": "Manor Green", "manorgrey": "Manor Grey", "limewash": "Limewash",
        "linseedblue": "Linseed Blue", "snow": "Snow", "porcelain": "Porcelain", "oat": "Oat",
        "greige": "Greige", "pebble": "Pebble", "terracotta": "Terracotta", "apricot": "Apricot",
        "honey": "Honey", "eucalyptus": "Eucalyptus", "olive": "Olive", "seamist": "Sea Mist",
        "cornflower": "Cornflower", "rose": "Rose", "lilac": "Lilac", "ceilingwhite": "Ceiling White",
        "cloud": "Cloud", "cream": "Cream", "mist": "Mist", "ice": "Ice", "oak": "Oak", "walnut": "Walnut",
        "deck": "Deck", "floorconcrete": "Polished Concrete", "ash": "Ash", "terrafloor": "Terracotta Tile",
        "cabinetwhite": "Cabinet White", "putty": "Putty", "dove": "Dove", "charcoal": "Charcoal",
        "navy": "Navy", "bottle": "Bottle Green", "gold": "Gold", "coral": "Coral", "plum": "Plum",
        "emerald": "Emerald", "teal": "Teal", "ink": "Ink",
    },
    # Lightness words from the lightest step to the darkest; "" is the family's own name.
    "steps": ["Airy", "Pale", "Light", "Soft", "Mild", "", "Strong", "Deep", "Dark", "Night"],
    "step_format": "{step} {family}",
    "combo_cards": {
        "nordic": "Nordic classics", "modern": "Modern facades", "coastal": "Coastal colours",
        "country": "Country homes", "calm": "Calm homes", "warmliving": "Warm living",
        "fresh": "Fresh kitchens and bathrooms", "bold": "Bold accents",
    },
    "combos": {
        "redcottage": "Red cottage", "yellowmanor": "Yellow manor", "greyvilla": "Grey villa",
        "bluecottage": "Blue cottage", "graphitewhite": "Graphite and gold", "whiteblack": "White and black",
        "sandstone": "Sandstone", "greenstone": "Green and stone", "seaside": "Seaside",
        "driftwood": "Driftwood", "harbour": "Harbour", "farmhouse": "Farmhouse", "brickbarn": "Brick barn",
        "meadow": "Meadow", "mossgreen": "Moss and red", "linenrest": "Linen rest", "greysoft": "Soft grey",
        "snowlight": "Snow light", "honeyhome": "Honey home", "apricotglow": "Apricot glow",
        "roseevening": "Rose evening", "kitchenmint": "Kitchen mint", "bathroomblue": "Bathroom blue",
        "lilacmorning": "Lilac morning", "inkstudy": "Ink study", "goldenolive": "Golden olive",
        "coralroom": "Coral room",
    },
    "products": {
        "talo": "Kestora Facade Acrylate", "akryl": "Kestora Facade Silicate",
        "puu": "Kestora Wood Oil Paint", "listamaali": "Kestora Trim Enamel", "katto": "Kestora Roof Paint",
        "sokkeli": "Kestora Plinth Paint", "perinne": "Kestora Heritage Linseed Paint",
        "seina": "Kestora Wall Matt 7", "seinahelmi": "Kestora Wall Satin 20",
        "kattovalko": "Kestora Ceiling Matt 2", "lattia": "Kestora Floor Paint",
        "kaluste": "Kestora Furniture Enamel",
    },
}

FINNISH = {
    "software_name": "Pintavo",
    "categories": [
        ("Ulkona", ["Puutalot", "Rappaus- ja tiilitalot", "Mökit ja rivitalot"]),
        ("Sisällä", ["Olohuoneet ja oleskelutilat", "Keittiöt ja kylpyhuoneet", "Makuu- ja lastenhuoneet"]),
    ],
    "parts": {
        "walls": "Seinät", "trim": "Listat ja nurkkalaudat", "windows": "Ikkunanpuitteet", "roof": "Katto",
        "door": "Ovi", "plinth": "Sokkeli", "fence": "Aita", "porch": "Kuisti", "eaves": "Räystäät ja päädyt",
        "iwalls": "Seinät", "iceiling": "Katto", "ifloor": "Lattia", "idoor": "Ovi",
        "iskirting": "Jalkalistat ja listat", "icabinets": "Kaapistot", "ifeature": "Tehosteseinä",
    },
    "cards": {
        "facade": "Julkisivuvärit", "wood": "Puu- ja listavärit", "roof": "Kattovärit",
        "plinth": "Sokkelivärit", "heritage": "Perinnevärit", "walls": "Sisäseinävärit",
        "ceiling": "Sisäkattovärit", "floor": "Lattiavärit", "joinery": "Ovet ja kaapistot",
        "feature": "Tehostevärit",
    },
    "groups": {
        "whites": "Valkoiset ja kermat", "yellows": "Keltaiset ja okrat", "greens": "Vihreät",
        "blues": "Siniset", "reds": "Punaiset ja ruskeat", "greys": "Harmaat", "blacks": "Mustat ja harmaat",
        "browns": "Ruskeat", "neutrals": "Neutraalit", "warm": "Lämpimät sävyt", "violets": "Roosat ja violetit",
        "tints": "Taitetut valkoiset", "woods": "Puusävyt", "colours": "Syvät värit", "cool": "Viileät sävyt",
    },
    "families": {
        "linen": "pellava", "sand": "hiekka", "ochre": "okra", "straw": "olki", "sage": "salvia",
        "moss": "sammal", "slate": "liuskesini", "fjord": "vuono", "clay": "savi", "brick": "tiili",
        "stone": "kivi", "graphite": "grafiitti", "chalk": "liitu", "ivory": "norsunluu",
        "pearl": "helmenharmaa", "tar": "terva", "sky": "taivas", "pine": "mänty", "falu": "punamulta",
        "umber": "umbra", "coal": "hiili", "roofslate": "kattoliuske", "tile": "tiilenpunainen",
        "rust": "ruoste", "forest": "metsä", "nightblue": "yönsini", "concrete": "betoni",
        "granite": "graniitti", "basalt": "basaltti", "earth": "multa", "sandstone": "hiekkakivi",
        "faluheritage": "faluninpunainen", "yellowochre": "keltaokra", "manorgreen": "kartanonvihreä",
        "manorgrey": "kartanonharmaa", "limewash": "kalkkimaali", "linseedblue": "pellavaöljynsini",
        "snow": "lumi", "porcelain": "posliini", "oat": "kaura", "greige": "harmaabeige",
        "pebble": "pikkukivi", "terracotta": "terrakotta", "apricot": "aprikoosi", "honey": "hunaja",
        "eucalyptus": "eukalyptus", "olive": "oliivi", "seamist": "merisumu", "cornflower": "ruiskukka",
        "rose": "ruusu", "lilac": "sireeni", "ceilingwhite": "kattovalkoinen", "cloud": "pilvi",
        "cream": "kerma", "mist": "usva", "ice": "jää", "oak": "tammi", "walnut": "pähkinä",
        "deck": "terassi", "floorconcrete": "hiottu betoni", "ash": "saarni", "terrafloor": "terrakottalaatta",
        "cabinetwhite": "kaapistovalkoinen", "putty": "kitti", "dove": "kyyhky", "charcoal": "puuhiili",
        "navy": "laivastonsini", "bottle": "pullonvihreä", "gold": "kulta", "coral": "koralli",
        "plum": "luumu", "emerald": "smaragdi", "teal": "sinivihreä", "ink": "muste",
    },
    "steps": ["Ilmava", "Kalpea", "Vaalea", "Pehmeä", "Mieto", "", "Vahva", "Syvä", "Tumma", "Yön"],
    "step_format": "{step} {family}",
    "combo_cards": {
        "nordic": "Pohjoismaiset klassikot", "modern": "Modernit julkisivut", "coastal": "Rannikon värit",
        "country": "Maalaiskodit", "calm": "Rauhalliset kodit", "warmliving": "Lämmin koti",
        "fresh": "Raikkaat keittiöt ja kylpyhuoneet", "bold": "Rohkeat tehosteet",
    },
    "combos": {
        "redcottage": "Punainen tupa", "yellowmanor": "Keltainen kartano", "greyvilla": "Harmaa huvila",
        "bluecottage": "Sininen mökki", "graphitewhite": "Grafiitti ja kulta", "whiteblack": "Valkoinen ja musta",
        "sandstone": "Hiekkakivi", "greenstone": "Vihreä ja kivi", "seaside": "Meren rannalla",
        "driftwood": "Ajopuu", "harbour": "Satama", "farmhouse": "Maalaistalo", "brickbarn": "Tiililato",
        "meadow": "Niitty", "mossgreen": "Sammal ja punamulta", "linenrest": "Pellavan lepo",
        "greysoft": "Pehmeä harmaa", "snowlight": "Lumen valo", "honeyhome": "Hunajakoti",
        "apricotglow": "Aprikoosin hehku", "roseevening": "Ruusuilta", "kitchenmint": "Mintturaikas keittiö",
        "bathroomblue": "Kylpyhuoneen sini", "lilacmorning": "Sireeniaamu", "inkstudy": "Musteinen työhuone",
        "goldenolive": "Kultainen oliivi", "coralroom": "Korallihuone",
    },
    "products": {
        "talo": "Kestora Talo Akrylaatti", "akryl": "Kestora Talo Silikaatti",
        "puu": "Kestora Puuöljymaali", "listamaali": "Kestora Listaemali", "katto": "Kestora Kattomaali",
        "sokkeli": "Kestora Sokkelimaali", "perinne": "Kestora Perinne Pellavaöljymaali",
        "seina": "Kestora Seinä Täyshimmeä 7", "seinahelmi": "Kestora Seinä Puolihimmeä 20",
        "kattovalko": "Kestora Katto Himmeä 2", "lattia": "Kestora Lattiamaali",
        "kaluste": "Kestora Kalusteemali",
    },
}

SWEDISH = {
    "software_name": "Pintavo",
    "categories": [
        ("Exteriör", ["Trähus", "Putsade hus och tegelhus", "Stugor och radhus"]),
        ("Interiör", ["Vardagsrum och allrum", "Kök och badrum", "Sovrum och barnrum"]),
    ],
    "parts": {
        "walls": "Väggar", "trim": "Foder och knutbrädor", "windows": "Fönsterbågar", "roof": "Tak",
        "door": "Dörr", "plinth": "Sockel", "fence": "Staket", "porch": "Veranda", "eaves": "Takfot och gavlar",
        "iwalls": "Väggar", "iceiling": "Innertak", "ifloor": "Golv", "idoor": "Dörr",
        "iskirting": "Golvlister och foder", "icabinets": "Skåp", "ifeature": "Accentvägg",
    },
    "cards": {
        "facade": "Fasadkulörer", "wood": "Trä- och snickerikulörer", "roof": "Takkulörer",
        "plinth": "Sockelkulörer", "heritage": "Traditionella kulörer", "walls": "Väggkulörer inomhus",
        "ceiling": "Innertakskulörer", "floor": "Golvkulörer", "joinery": "Dörrar och skåp",
        "feature": "Accentkulörer",
    },
    "groups": {
        "whites": "Vita och gräddvita", "yellows": "Gula och ockra", "greens": "Gröna",
        "blues": "Blå", "reds": "Röda och bruna", "greys": "Grå", "blacks": "Svarta och grå",
        "browns": "Bruna", "neutrals": "Neutrala", "warm": "Varma toner", "violets": "Rosa och lila",
        "tints": "Brutna vita", "woods": "Trätoner", "colours": "Djupa kulörer", "cool": "Kalla toner",
    },
    # Family names are en-words or colour adjectives, so the step adjectives never need inflecting.
    "families": {
        "linen": "linnevit", "sand": "sand", "ochre": "ockra", "straw": "halm", "sage": "salvia",
        "moss": "mossgrön", "slate": "skifferblå", "fjord": "fjord", "clay": "lera", "brick": "tegelröd",
        "stone": "sten", "graphite": "grafit", "chalk": "krita", "ivory": "elfenbensvit",
        "pearl": "pärlgrå", "tar": "tjära", "sky": "himmelsblå", "pine": "tall", "falu": "rödmylla",
        "umber": "umbra", "coal": "kolsvart", "roofslate": "takskiffer", "tile": "taktegelröd",
        "rust": "rost", "forest": "skogsgrön", "nightblue": "nattblå", "concrete": "betonggrå",
        "granite": "granit", "basalt": "basalt", "earth": "jord", "sandstone": "sandsten",
        "faluheritage": "faluröd", "yellowochre": "gulockra", "manorgreen": "herrgårdsgrön",
        "manorgrey": "herrgårdsgrå", "limewash": "kalkvit", "linseedblue": "linoljeblå",
        "snow": "snövit", "porcelain": "porslinsvit", "oat": "havre", "greige": "gråbeige",
        "pebble": "klappersten", "terracotta": "terrakotta", "apricot": "aprikos", "honey": "honung",
        "eucalyptus": "eukalyptus", "olive": "olivgrön", "seamist": "havsdis", "cornflower": "blåklint",
        "rose": "ros", "lilac": "syren", "ceilingwhite": "takvit", "cloud": "molnvit",
        "cream": "gräddvit", "mist": "dimma", "ice": "isblå", "oak": "ek", "walnut": "valnöt",
        "deck": "altan", "floorconcrete": "slipad betong", "ash": "ask", "terrafloor": "terrakottaklinker",
        "cabinetwhite": "snickerivit", "putty": "kittgrå", "dove": "duvgrå", "charcoal": "koksgrå",
        "navy": "marinblå", "bottle": "buteljgrön", "gold": "guldgul", "coral": "korall",
        "plum": "plommonlila", "emerald": "smaragd", "teal": "blågrön", "ink": "bläckblå",
    },
    "steps": ["Luftig", "Blek", "Ljus", "Mjuk", "Mild", "", "Stark", "Djup", "Mörk", "Nattmörk"],
    "step_format": "{step} {family}",
    "combo_cards": {
        "nordic": "Nordiska klassiker", "modern": "Moderna fasader", "coastal": "Kustens färger",
        "country": "Lanthem", "calm": "Lugna hem", "warmliving": "Varmt boende",
        "fresh": "Fräscha kök och badrum", "bold": "Djärva accenter",
    },
    "combos": {
        "redcottage": "Röd stuga", "yellowmanor": "Gul herrgård", "greyvilla": "Grå villa",
        "bluecottage": "Blå stuga", "graphitewhite": "Grafit och guld", "whiteblack": "Vitt och svart",
        "sandstone": "Sandsten", "greenstone": "Grönt och sten", "seaside": "Vid havet",
        "driftwood": "Drivved", "harbour": "Hamnen", "farmhouse": "Bondgård", "brickbarn": "Tegelladan",
        "meadow": "Äng", "mossgreen": "Mossa och rödfärg", "linenrest": "Linnevila",
        "greysoft": "Mjukt grått", "snowlight": "Snöljus", "honeyhome": "Honungshem",
        "apricotglow": "Aprikosglöd", "roseevening": "Rosenkväll", "kitchenmint": "Mintfräscht kök",
        "bathroomblue": "Badrumsblått", "lilacmorning": "Syrenmorgon", "inkstudy": "Bläckblått arbetsrum",
        "goldenolive": "Gyllene oliv", "coralroom": "Korallrum",
    },
    "products": {
        "talo": "Kestora Fasad Akrylat", "akryl": "Kestora Fasad Silikat",
        "puu": "Kestora Träoljefärg", "listamaali": "Kestora Snickerifärg", "katto": "Kestora Takfärg",
        "sokkeli": "Kestora Sockelfärg", "perinne": "Kestora Tradition Linoljefärg",
        "seina": "Kestora Vägg Helmatt 7", "seinahelmi": "Kestora Vägg Halvmatt 20",
        "kattovalko": "Kestora Innertak Matt 2", "lattia": "Kestora Golvfärg",
        "kaluste": "Kestora Möbellack",
    },
}

# Three-letter codes and their tables; the code is the file suffix the program uses.
LANGUAGES = {"eng": ENGLISH, "fin": FINNISH, "swe": SWEDISH}

# --------------------------------------------------------------------------------------------


# Lightness words each card uses (indexes into "steps"): dark cards start further down the list.
WORD_RANGE = {"roof": (3, 9), "plinth": (2, 9), "ceiling": (0, 5), "floor": (2, 9), "feature": (1, 9)}


def step_words(card, count):
    """Indexes into the steps list for `count` steps, lightest first."""
    first, last = WORD_RANGE.get(card, (0, 9))
    words = [round(first + i * (last - first) / (count - 1)) for i in range(count)]
    assert len(set(words)) == count, card
    return words


def family_colours(hue, sat, light_from, light_to, count):
    out = []
    for i in range(count):
        t = i / (count - 1)
        light = light_from + (light_to - light_from) * t
        # Very light and very dark paints look greyer: ease the saturation off at both ends.
        edge = min(light, 1.0 - light) * 2.0
        s = sat * (0.55 + 0.45 * min(1.0, edge * 1.4))
        r, g, b = colorsys.hls_to_rgb(hue / 360.0, light, s)
        out.append((round(r * 255), round(g * 255), round(b * 255)))
    return out


def build_cards():
    """card key -> dict(number, groups=[(group key, [(family key, [(code, step index, rgb)])])])."""
    cards = {}
    for key, number, base, lf, lt, steps, groups in CARDS:
        code = base
        built = []
        for gkey, families in groups:
            fams = []
            for fkey, hue, sat in families:
                colours = []
                for idx, rgb in zip(step_words(key, steps), family_colours(hue, sat, lf, lt, steps)):
                    code += 1
                    colours.append(("%s %04d" % (CODE_PREFIX, code), idx, rgb))
                fams.append((fkey, colours))
            built.append((gkey, fams))
        cards[key] = {"number": number, "groups": built}
    codes = [c[0] for card in cards.values() for _, fams in card["groups"] for _, cs in fams for c in cs]
    assert len(set(codes)) == len(codes), "colour codes must be unique"
    return cards


def colour_name(lang, family, step_index):
    step = lang["steps"][step_index]
    fam = lang["families"][family]
    if not step:
        return fam[0].upper() + fam[1:]
    return lang["step_format"].format(step=step, family=fam)


def card_file(key, code):
    return "ksr_%s_%s.xml" % (key, code)


def combo_file(key, code):
    return "ksr_combo_%s_%s.xml" % (key, code)


def lookup(cards, card, family, step):
    for _, fams in cards[card]["groups"]:
        for fkey, colours in fams:
            if fkey == family:
                return colours[step]
    raise KeyError((card, family, step))


class Writer:
    def __init__(self):
        self.lines = ['<?xml version="1.0" encoding="utf-8"?>']

    def line(self, depth, text):
        self.lines.append("\t" * depth + text)

    def text(self):
        return "\n".join(self.lines) + "\n"


def attrs(**kw):
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in kw.items())


def write_card(cards, key, code, lang):
    w = Writer()
    w.line(0, "<palette%s>" % attrs(name=lang["cards"][key]))
    for gkey, fams in cards[key]["groups"]:
        w.line(1, "<d>%s</d>" % escape(lang["groups"][gkey]))
        for fkey, colours in fams:
            for ccode, idx, (r, g, b) in colours:
                w.line(1, "<c%s>%s</c>" % (attrs(R=r, G=g, B=b), escape("%s %s" % (ccode, colour_name(lang, fkey, idx)))))
    w.line(0, "</palette>")
    return w.text()


def write_combo(cards, key, combos, code, lang):
    part_keys = {p[0]: p for p in PARTS}
    w = Writer()
    w.line(0, "<combinations%s>" % attrs(name=lang["combo_cards"][key]))
    for ckey, entries in combos:
        w.line(1, "<combination%s>" % attrs(name=lang["combos"][ckey]))
        # Entries follow the part order of the database so the four shown first are the main surfaces.
        for pkey, _, pr, pg, pb, _ in PARTS:
            if pkey not in entries:
                continue
            card, fam, step = entries[pkey]
            ccode, idx, (r, g, b) = lookup(cards, card, fam, step)
            w.line(2, "<entry%s>%s</entry>" % (
                attrs(R1=pr, G1=pg, B1=pb, R=r, G=g, B=b, Pal=lang["cards"][card]),
                escape("%s %s" % (ccode, colour_name(lang, fam, idx)))))
        w.line(1, "</combination>")
        assert all(k in part_keys for k in entries), ckey
    w.line(0, "</combinations>")
    return w.text()


def samples_fragment(code):
    path = os.path.join(HERE, "samples_%s.xml" % code)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        text = f.read().strip("\n")
    # A broken fragment would break the whole database: check it before it goes in.
    try:
        entries = ET.fromstring("<samples>%s</samples>" % text)
    except ET.ParseError as e:
        sys.exit("%s: %s" % (path, e))
    for entry in entries:
        paths = entry.findall("path")
        if len(paths) != 1 or not is_plain_name((paths[0].text or "").strip()):
            sys.exit("%s: every sample needs exactly one path, a plain file name" % path)
        if not entry.get("main", "").isdigit() or not entry.get("sub", "").isdigit():
            sys.exit("%s: every sample needs numeric main and sub attributes" % path)
    return text


def is_plain_name(name):
    return bool(name) and name not in (".", "..") and not any(c in name for c in "/\\:") \
        and all(ord(c) >= 32 for c in name)


def write_database(cards, code, lang):
    w = Writer()
    w.line(0, "<kantavo>")
    w.line(1, "<versions>")
    w.line(2, "<software>1.0</software>")
    w.line(2, "<database>1.0</database>")
    w.line(2, "<help>1.0</help>")
    w.line(1, "</versions>")
    w.line(1, "<settings>")
    w.line(2, "<serverip>127.0.0.1</serverip>")
    w.line(2, "<serverip1></serverip1>")
    w.line(2, "<serverport>21000</serverport>")
    w.line(2, "<feedback>https://feedback.example.invalid/pintavo/%s</feedback>" % code)
    w.line(1, "</settings>")
    w.line(1, "<firmat>")
    w.line(2, "<f%s>" % attrs(name=FIRM))
    w.line(3, "<logo1%s>https://www.kestora.example.invalid/%s</logo1>" % (attrs(name="Help/logo1_%s.jpg" % code), code))
    w.line(3, "<logo3%s/>" % attrs(name="Help/logo3_%s.jpg" % code))
    w.line(3, "<app_icon>Help/kestora_icon.png</app_icon>")
    w.line(3, "<software_name>%s</software_name>" % escape(lang["software_name"]))
    w.line(2, "</f>")
    w.line(1, "</firmat>")
    card_numbers = {c[0]: c[1] for c in CARDS}
    w.line(1, "<parts>")
    for group in ("outdoor", "indoor"):
        w.line(2, "<%s>" % group)
        for pkey, pgroup, r, g, b, offered in PARTS:
            if pgroup != group:
                continue
            w.line(3, "<part%s>" % attrs(R=r, G=g, B=b, name=lang["parts"][pkey]))
            for card in offered:
                subs = ", ".join(lang["products"][p] for p in CARD_PRODUCTS[card])
                w.line(4, "<c%s>%d</c>" % (attrs(t=subs), card_numbers[card]))
            w.line(3, "</part>")
        w.line(2, "</%s>" % group)
    w.line(1, "</parts>")
    w.line(1, "<products>")
    for p in lang["products"].values():
        w.line(2, "<p>%s</p>" % escape(p))
    w.line(1, "</products>")
    w.line(1, "<%s>" % FIRM)
    w.line(2, "<cat>")
    for i, (main, subs) in enumerate(lang["categories"], 1):
        w.line(3, "<main%d%s>" % (i, attrs(name=main)))
        for j, sub in enumerate(subs, 1):
            w.line(4, "<sub%d>%s</sub%d>" % (j, escape(sub), j))
        w.line(3, "</main%d>" % i)
    w.line(2, "</cat>")
    fragment = samples_fragment(code)
    if fragment is None:
        w.line(2, "<samples></samples>")
    else:
        w.line(2, "<samples>")
        w.lines.append(fragment)
        w.line(2, "</samples>")
    w.line(2, "<palettes>")
    for key, number, *_ in CARDS:
        w.line(3, "<pal%d%s>" % (number, attrs(name=lang["cards"][key])))
        w.line(4, "<colors>%s</colors>" % card_file(key, code))
        w.line(3, "</pal%d>" % number)
    w.line(2, "</palettes>")
    w.line(2, "<combipalettes>")
    for i, (key, ctype, _) in enumerate(OUTDOOR_COMBOS + INDOOR_COMBOS, 1):
        w.line(3, "<combi%d%s>" % (i, attrs(name=lang["combo_cards"][key])))
        w.line(4, "<colors>%s</colors>" % combo_file(key, code))
        w.line(4, "<type>%d</type>" % ctype)
        w.line(3, "</combi%d>" % i)
    w.line(2, "</combipalettes>")
    w.line(1, "</%s>" % FIRM)
    w.line(0, "</kantavo>")
    return w.text()


def check_tables():
    """Every language names everything the cards, parts and combinations use."""
    for code, lang in LANGUAGES.items():
        for table, keys in (("parts", [p[0] for p in PARTS]), ("cards", [c[0] for c in CARDS]),
                            ("combo_cards", [c[0] for c in OUTDOOR_COMBOS + INDOOR_COMBOS]),
                            ("combos", [k for c in OUTDOOR_COMBOS + INDOOR_COMBOS for k, _ in c[2]]),
                            ("groups", [g for c in CARDS for g, _ in c[6]]),
                            ("families", [f[0] for c in CARDS for _, fs in c[6] for f in fs])):
            missing = [k for k in keys if k not in lang[table]]
            if missing:
                sys.exit("%s: %s lacks %s" % (code, table, ", ".join(missing)))
        if len(lang["categories"]) != 2:
            sys.exit("%s: two main categories expected" % code)
    masks = [(p[2], p[3], p[4]) for p in PARTS]
    if len(set(masks)) != len(masks):
        sys.exit("two parts share a mask colour")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "DataBase"))
    args = ap.parse_args()
    check_tables()
    cards = build_cards()
    os.makedirs(args.out, exist_ok=True)
    total = sum(len(c) for card in cards.values() for _, fams in card["groups"] for _, c in fams)
    for code, lang in LANGUAGES.items():
        write(os.path.join(args.out, "Kantavo_%s.xml" % code), write_database(cards, code, lang))
        for key, *_ in CARDS:
            write(os.path.join(args.out, card_file(key, code)), write_card(cards, key, code, lang))
        for key, _, combos in OUTDOOR_COMBOS + INDOOR_COMBOS:
            write(os.path.join(args.out, combo_file(key, code)), write_combo(cards, key, combos, code, lang))
    print("%d cards, %d colours, %d combination cards, languages: %s"
          % (len(cards), total, len(OUTDOOR_COMBOS) + len(INDOOR_COMBOS), ", ".join(LANGUAGES)))


if __name__ == "__main__":
    main()
