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
# The colour list shows a combination's first four entries, and applying it paints every
# part it has an entry for: so a combination names at most four parts, the ones its scheme
# is made of, and its card shows every part it paints. Outdoors: walls, trim, roof and door;
# indoors: walls, floor, cabinets and the feature wall.
COMBO_SHOWN = 4

OUTDOOR_COMBOS = [
    ("nordic", 1, [
        ("redcottage", {"walls": ("heritage", "faluheritage", 4), "trim": ("wood", "chalk", 0),
                        "roof": ("roof", "coal", 3), "door": ("heritage", "manorgreen", 5)}),
        ("yellowmanor", {"walls": ("heritage", "yellowochre", 2), "trim": ("wood", "chalk", 0),
                         "roof": ("roof", "tile", 2), "door": ("heritage", "faluheritage", 5)}),
        ("greyvilla", {"walls": ("heritage", "manorgrey", 2), "trim": ("wood", "chalk", 0),
                       "roof": ("roof", "roofslate", 2), "door": ("heritage", "linseedblue", 5)}),
        ("bluecottage", {"walls": ("heritage", "linseedblue", 2), "trim": ("wood", "chalk", 0),
                         "roof": ("roof", "coal", 2), "door": ("heritage", "faluheritage", 5)}),
    ]),
    ("modern", 1, [
        ("graphitewhite", {"walls": ("facade", "graphite", 6), "trim": ("wood", "chalk", 0),
                           "roof": ("roof", "coal", 4), "door": ("feature", "gold", 3)}),
        ("whiteblack", {"walls": ("facade", "stone", 0), "trim": ("wood", "tar", 7),
                        "roof": ("roof", "coal", 5), "door": ("wood", "umber", 5)}),
        ("sandstone", {"walls": ("facade", "sand", 2), "trim": ("wood", "pearl", 3),
                       "roof": ("roof", "roofslate", 3), "door": ("wood", "umber", 4)}),
        ("greenstone", {"walls": ("facade", "sage", 3), "trim": ("wood", "chalk", 1),
                        "roof": ("roof", "forest", 3), "door": ("wood", "pine", 5)}),
    ]),
    ("coastal", 1, [
        ("seaside", {"walls": ("facade", "fjord", 2), "trim": ("wood", "chalk", 0),
                     "roof": ("roof", "nightblue", 3), "door": ("wood", "sky", 5)}),
        ("driftwood", {"walls": ("facade", "stone", 2), "trim": ("wood", "chalk", 0),
                       "roof": ("roof", "roofslate", 2), "door": ("wood", "sky", 6)}),
        ("harbour", {"walls": ("facade", "slate", 4), "trim": ("wood", "ivory", 0),
                     "roof": ("roof", "coal", 3), "door": ("wood", "falu", 4)}),
    ]),
    ("country", 1, [
        ("farmhouse", {"walls": ("facade", "ochre", 3), "trim": ("wood", "chalk", 0),
                       "roof": ("roof", "tile", 3), "door": ("wood", "pine", 5)}),
        ("brickbarn", {"walls": ("facade", "brick", 4), "trim": ("wood", "ivory", 1),
                       "roof": ("roof", "rust", 3), "door": ("wood", "umber", 5)}),
        ("meadow", {"walls": ("facade", "straw", 2), "trim": ("wood", "chalk", 0),
                    "roof": ("roof", "forest", 4), "door": ("wood", "pine", 5)}),
        ("mossgreen", {"walls": ("facade", "moss", 4), "trim": ("wood", "ivory", 0),
                       "roof": ("roof", "coal", 3), "door": ("heritage", "faluheritage", 5)}),
    ]),
]

INDOOR_COMBOS = [
    ("calm", 2, [
        ("linenrest", {"iwalls": ("walls", "oat", 2), "ifloor": ("floor", "oak", 2),
                       "icabinets": ("joinery", "putty", 2), "ifeature": ("walls", "greige", 5)}),
        ("greysoft", {"iwalls": ("walls", "pebble", 2), "ifloor": ("floor", "ash", 2),
                      "icabinets": ("joinery", "dove", 4), "ifeature": ("walls", "seamist", 5)}),
        ("snowlight", {"iwalls": ("walls", "snow", 1), "ifloor": ("floor", "oak", 1),
                       "icabinets": ("joinery", "cabinetwhite", 1), "ifeature": ("walls", "eucalyptus", 4)}),
    ]),
    ("warmliving", 2, [
        ("honeyhome", {"iwalls": ("walls", "honey", 1), "ifloor": ("floor", "walnut", 3),
                       "icabinets": ("joinery", "putty", 4), "ifeature": ("walls", "terracotta", 5)}),
        ("apricotglow", {"iwalls": ("walls", "apricot", 1), "ifloor": ("floor", "oak", 3),
                         "icabinets": ("joinery", "bottle", 6), "ifeature": ("walls", "terracotta", 6)}),
        ("roseevening", {"iwalls": ("walls", "rose", 1), "ifloor": ("floor", "walnut", 2),
                         "icabinets": ("joinery", "charcoal", 6), "ifeature": ("feature", "plum", 4)}),
    ]),
    ("fresh", 2, [
        ("kitchenmint", {"iwalls": ("walls", "eucalyptus", 1), "ifloor": ("floor", "floorconcrete", 2),
                         "icabinets": ("joinery", "bottle", 5), "ifeature": ("feature", "emerald", 4)}),
        ("bathroomblue", {"iwalls": ("walls", "seamist", 1), "ifloor": ("floor", "ash", 3),
                          "icabinets": ("joinery", "navy", 6), "ifeature": ("feature", "teal", 4)}),
        ("lilacmorning", {"iwalls": ("walls", "lilac", 1), "ifloor": ("floor", "oak", 1),
                          "icabinets": ("joinery", "dove", 3), "ifeature": ("walls", "cornflower", 5)}),
    ]),
    ("bold", 2, [
        ("inkstudy", {"iwalls": ("walls", "porcelain", 1), "ifloor": ("floor", "walnut", 3),
                      "icabinets": ("joinery", "navy", 6), "ifeature": ("feature", "ink", 5)}),
        ("goldenolive", {"iwalls": ("walls", "olive", 2), "ifloor": ("floor", "oak", 3),
                         "icabinets": ("joinery", "charcoal", 7), "ifeature": ("feature", "gold", 3)}),
        ("coralroom", {"iwalls": ("walls", "snow", 2), "ifloor": ("floor", "ash", 2),
                       "icabinets": ("joinery", "dove", 5), "ifeature": ("feature", "coral", 3)}),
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

# Spanish colour names follow the usual catalogue form: the family noun, then a masculine
# adjective ("Ocre claro", "Rosa pálido"), so nothing needs inflecting.
SPANISH = {
    "software_name": "Pintavo",
    "categories": [
        ("Exterior", ["Casas de madera", "Casas revocadas y de ladrillo", "Casitas y casas adosadas"]),
        ("Interior", ["Salones y zonas de estar", "Cocinas y baños", "Dormitorios e infantiles"]),
    ],
    "parts": {
        "walls": "Paredes", "trim": "Molduras y cantoneras", "windows": "Marcos de ventana", "roof": "Tejado",
        "door": "Puerta", "plinth": "Zócalo", "fence": "Valla", "porch": "Porche", "eaves": "Aleros y hastiales",
        "iwalls": "Paredes", "iceiling": "Techo", "ifloor": "Suelo", "idoor": "Puerta",
        "iskirting": "Rodapiés y molduras", "icabinets": "Armarios", "ifeature": "Pared de acento",
    },
    "cards": {
        "facade": "Colores de fachada", "wood": "Colores para madera y molduras", "roof": "Colores de tejado",
        "plinth": "Colores de zócalo", "heritage": "Colores tradicionales", "walls": "Colores de paredes interiores",
        "ceiling": "Colores de techo", "floor": "Colores de suelo", "joinery": "Puertas y armarios",
        "feature": "Colores de acento",
    },
    "groups": {
        "whites": "Blancos y cremas", "yellows": "Amarillos y ocres", "greens": "Verdes",
        "blues": "Azules", "reds": "Rojos y marrones", "greys": "Grises", "blacks": "Negros y grises",
        "browns": "Marrones", "neutrals": "Neutros", "warm": "Tonos cálidos", "violets": "Rosas y violetas",
        "tints": "Blancos matizados", "woods": "Tonos madera", "colours": "Colores profundos", "cool": "Tonos fríos",
    },
    "families": {
        "linen": "Lino", "sand": "Arena", "ochre": "Ocre", "straw": "Paja", "sage": "Salvia", "moss": "Musgo",
        "slate": "Azul pizarra", "fjord": "Fiordo", "clay": "Arcilla", "brick": "Ladrillo", "stone": "Piedra",
        "graphite": "Grafito", "chalk": "Tiza", "ivory": "Marfil", "pearl": "Gris perla", "tar": "Alquitrán",
        "sky": "Azul cielo", "pine": "Pino", "falu": "Almagre", "umber": "Tierra sombra", "coal": "Carbón",
        "roofslate": "Pizarra", "tile": "Rojo teja", "rust": "Óxido", "forest": "Verde bosque",
        "nightblue": "Azul noche", "concrete": "Hormigón", "granite": "Granito", "basalt": "Basalto",
        "earth": "Tierra", "sandstone": "Arenisca", "faluheritage": "Rojo Falun", "yellowochre": "Ocre amarillo",
        "manorgreen": "Verde señorial", "manorgrey": "Gris señorial", "limewash": "Blanco cal",
        "linseedblue": "Azul linaza", "snow": "Nieve", "porcelain": "Porcelana", "oat": "Avena",
        "greige": "Gris beige", "pebble": "Guijarro", "terracotta": "Terracota", "apricot": "Albaricoque",
        "honey": "Miel", "eucalyptus": "Eucalipto", "olive": "Verde oliva", "seamist": "Bruma marina",
        "cornflower": "Aciano", "rose": "Rosa", "lilac": "Lila", "ceilingwhite": "Blanco techo",
        "cloud": "Nube", "cream": "Crema", "mist": "Neblina", "ice": "Hielo", "oak": "Roble", "walnut": "Nogal",
        "deck": "Tarima", "floorconcrete": "Hormigón pulido", "ash": "Fresno", "terrafloor": "Baldosa de barro",
        "cabinetwhite": "Blanco mueble", "putty": "Masilla", "dove": "Gris paloma", "charcoal": "Gris marengo",
        "navy": "Azul marino", "bottle": "Verde botella", "gold": "Oro", "coral": "Coral", "plum": "Ciruela",
        "emerald": "Esmeralda", "teal": "Azul petróleo", "ink": "Azul tinta",
    },
    "steps": ["luminoso", "pálido", "claro", "suave", "tenue", "", "intenso", "profundo", "oscuro",
              "muy oscuro"],
    "step_format": "{family} {step}",
    "combo_cards": {
        "nordic": "Clásicos nórdicos", "modern": "Fachadas modernas", "coastal": "Colores de la costa",
        "country": "Casas de campo", "calm": "Hogares serenos", "warmliving": "Hogar cálido",
        "fresh": "Cocinas y baños frescos", "bold": "Acentos atrevidos",
    },
    "combos": {
        "redcottage": "Cabaña roja", "yellowmanor": "Casona amarilla", "greyvilla": "Villa gris",
        "bluecottage": "Casita azul", "graphitewhite": "Grafito y oro", "whiteblack": "Blanco y negro",
        "sandstone": "Arenisca", "greenstone": "Verde y piedra", "seaside": "Junto al mar",
        "driftwood": "Madera de playa", "harbour": "Puerto", "farmhouse": "Granja", "brickbarn": "Granero de ladrillo",
        "meadow": "Prado", "mossgreen": "Musgo y almagre", "linenrest": "Descanso de lino",
        "greysoft": "Gris suave", "snowlight": "Luz de nieve", "honeyhome": "Hogar de miel",
        "apricotglow": "Resplandor de albaricoque", "roseevening": "Tarde rosa", "kitchenmint": "Cocina menta",
        "bathroomblue": "Baño azul", "lilacmorning": "Mañana lila", "inkstudy": "Estudio azul tinta",
        "goldenolive": "Oliva dorado", "coralroom": "Habitación coral",
    },
    "products": {
        "talo": "Kestora Fachada Acrílica", "akryl": "Kestora Fachada Silicato",
        "puu": "Kestora Pintura al aceite para madera", "listamaali": "Kestora Esmalte para molduras",
        "katto": "Kestora Pintura para tejados", "sokkeli": "Kestora Pintura para zócalos",
        "perinne": "Kestora Tradición Pintura de linaza", "seina": "Kestora Pared Mate 7",
        "seinahelmi": "Kestora Pared Satinado 20", "kattovalko": "Kestora Techo Mate 2",
        "lattia": "Kestora Pintura para suelos", "kaluste": "Kestora Esmalte para muebles",
    },
}

# Hungarian adjectives do not agree with their noun: "Világos okker".
HUNGARIAN = {
    "software_name": "Pintavo",
    "categories": [
        ("Kültér", ["Faházak", "Vakolt és téglaházak", "Nyaralók és sorházak"]),
        ("Beltér", ["Nappalik és lakóterek", "Konyhák és fürdőszobák", "Háló- és gyerekszobák"]),
    ],
    "parts": {
        "walls": "Falak", "trim": "Szegélyek és sarokdeszkák", "windows": "Ablakkeretek", "roof": "Tető",
        "door": "Ajtó", "plinth": "Lábazat", "fence": "Kerítés", "porch": "Tornác", "eaves": "Ereszek és oromzatok",
        "iwalls": "Falak", "iceiling": "Mennyezet", "ifloor": "Padló", "idoor": "Ajtó",
        "iskirting": "Szegélylécek és díszlécek", "icabinets": "Szekrények", "ifeature": "Kiemelt fal",
    },
    "cards": {
        "facade": "Homlokzati színek", "wood": "Fa- és szegélyszínek", "roof": "Tetőszínek",
        "plinth": "Lábazati színek", "heritage": "Hagyományos színek", "walls": "Beltéri falszínek",
        "ceiling": "Mennyezetszínek", "floor": "Padlószínek", "joinery": "Ajtók és szekrények",
        "feature": "Kiemelő színek",
    },
    "groups": {
        "whites": "Fehérek és krémszínek", "yellows": "Sárgák és okkerek", "greens": "Zöldek",
        "blues": "Kékek", "reds": "Vörösek és barnák", "greys": "Szürkék", "blacks": "Feketék és szürkék",
        "browns": "Barnák", "neutrals": "Semleges színek", "warm": "Meleg árnyalatok",
        "violets": "Rózsaszínek és lilák", "tints": "Tört fehérek", "woods": "Faárnyalatok",
        "colours": "Mély színek", "cool": "Hideg árnyalatok",
    },
    "families": {
        "linen": "len", "sand": "homok", "ochre": "okker", "straw": "szalma", "sage": "zsálya", "moss": "moha",
        "slate": "palakék", "fjord": "fjord", "clay": "agyag", "brick": "tégla", "stone": "kő",
        "graphite": "grafit", "chalk": "kréta", "ivory": "elefántcsont", "pearl": "gyöngyszürke",
        "tar": "kátrány", "sky": "égkék", "pine": "fenyő", "falu": "vörösokker", "umber": "umbra",
        "coal": "szén", "roofslate": "tetőpala", "tile": "cserépvörös", "rust": "rozsda", "forest": "erdőzöld",
        "nightblue": "éjkék", "concrete": "beton", "granite": "gránit", "basalt": "bazalt", "earth": "föld",
        "sandstone": "homokkő", "faluheritage": "faluvörös", "yellowochre": "sárga okker",
        "manorgreen": "kúriazöld", "manorgrey": "kúriaszürke", "limewash": "mészfehér",
        "linseedblue": "lenolajkék", "snow": "hó", "porcelain": "porcelán", "oat": "zab",
        "greige": "szürkésbézs", "pebble": "kavics", "terracotta": "terrakotta", "apricot": "barack",
        "honey": "méz", "eucalyptus": "eukaliptusz", "olive": "olíva", "seamist": "tengeri pára",
        "cornflower": "búzavirág", "rose": "rózsa", "lilac": "orgona", "ceilingwhite": "mennyezetfehér",
        "cloud": "felhő", "cream": "krém", "mist": "köd", "ice": "jég", "oak": "tölgy", "walnut": "dió",
        "deck": "terasz", "floorconcrete": "csiszolt beton", "ash": "kőris", "terrafloor": "terrakotta járólap",
        "cabinetwhite": "bútorfehér", "putty": "gitt", "dove": "galambszürke", "charcoal": "faszén",
        "navy": "tengerészkék", "bottle": "üvegzöld", "gold": "arany", "coral": "korall", "plum": "szilva",
        "emerald": "smaragd", "teal": "kékeszöld", "ink": "tinta",
    },
    "steps": ["Légies", "Halvány", "Világos", "Lágy", "Szelíd", "", "Erős", "Mély", "Sötét", "Mélysötét"],
    "step_format": "{step} {family}",
    "combo_cards": {
        "nordic": "Északi klasszikusok", "modern": "Modern homlokzatok", "coastal": "Tengerparti színek",
        "country": "Vidéki otthonok", "calm": "Nyugodt otthonok", "warmliving": "Meleg otthon",
        "fresh": "Friss konyhák és fürdőszobák", "bold": "Merész hangsúlyok",
    },
    "combos": {
        "redcottage": "Vörös házikó", "yellowmanor": "Sárga kúria", "greyvilla": "Szürke villa",
        "bluecottage": "Kék nyaraló", "graphitewhite": "Grafit és arany", "whiteblack": "Fehér és fekete",
        "sandstone": "Homokkő", "greenstone": "Zöld és kő", "seaside": "A tengerparton",
        "driftwood": "Uszadékfa", "harbour": "Kikötő", "farmhouse": "Tanya", "brickbarn": "Téglacsűr",
        "meadow": "Rét", "mossgreen": "Moha és vörös", "linenrest": "Vászonnyugalom",
        "greysoft": "Lágy szürke", "snowlight": "Hófény", "honeyhome": "Mézes otthon",
        "apricotglow": "Barackfény", "roseevening": "Rózsás este", "kitchenmint": "Mentás konyha",
        "bathroomblue": "Kék fürdőszoba", "lilacmorning": "Orgonás reggel", "inkstudy": "Tintakék dolgozószoba",
        "goldenolive": "Arany olíva", "coralroom": "Korallszoba",
    },
    "products": {
        "talo": "Kestora Homlokzat Akrilát", "akryl": "Kestora Homlokzat Szilikát",
        "puu": "Kestora Olajos Fafesték", "listamaali": "Kestora Szegélyzománc", "katto": "Kestora Tetőfesték",
        "sokkeli": "Kestora Lábazatfesték", "perinne": "Kestora Hagyomány Lenolajfesték",
        "seina": "Kestora Fal Mélymatt 7", "seinahelmi": "Kestora Fal Selyemfényű 20",
        "kattovalko": "Kestora Mennyezet Matt 2", "lattia": "Kestora Padlófesték",
        "kaluste": "Kestora Bútorzománc",
    },
}

# Polish adjectives agree with their noun, so the step describes the shade (odcień) instead:
# "Ochra, jasny odcień".
POLISH = {
    "software_name": "Pintavo",
    "categories": [
        ("Na zewnątrz", ["Domy drewniane", "Domy tynkowane i ceglane", "Domki letniskowe i szeregowce"]),
        ("Wewnątrz", ["Pokoje dzienne", "Kuchnie i łazienki", "Sypialnie i pokoje dziecięce"]),
    ],
    "parts": {
        "walls": "Ściany", "trim": "Listwy i deski narożne", "windows": "Ramy okienne", "roof": "Dach",
        "door": "Drzwi", "plinth": "Cokół", "fence": "Ogrodzenie", "porch": "Ganek", "eaves": "Okapy i szczyty",
        "iwalls": "Ściany", "iceiling": "Sufit", "ifloor": "Podłoga", "idoor": "Drzwi",
        "iskirting": "Listwy przypodłogowe i opaski", "icabinets": "Szafki", "ifeature": "Ściana akcentowa",
    },
    "cards": {
        "facade": "Kolory elewacji", "wood": "Kolory do drewna i listew", "roof": "Kolory dachów",
        "plinth": "Kolory cokołów", "heritage": "Kolory tradycyjne", "walls": "Kolory ścian wewnętrznych",
        "ceiling": "Kolory sufitów", "floor": "Kolory podłóg", "joinery": "Drzwi i szafki",
        "feature": "Kolory akcentowe",
    },
    "groups": {
        "whites": "Biele i kremy", "yellows": "Żółcie i ochry", "greens": "Zielenie",
        "blues": "Błękity i granaty", "reds": "Czerwienie i brązy", "greys": "Szarości",
        "blacks": "Czernie i szarości", "browns": "Brązy", "neutrals": "Kolory neutralne",
        "warm": "Ciepłe odcienie", "violets": "Róże i fiolety", "tints": "Złamane biele",
        "woods": "Odcienie drewna", "colours": "Głębokie kolory", "cool": "Chłodne odcienie",
    },
    "families": {
        "linen": "Len", "sand": "Piasek", "ochre": "Ochra", "straw": "Słoma", "sage": "Szałwia", "moss": "Mech",
        "slate": "Łupkowy błękit", "fjord": "Fiord", "clay": "Glina", "brick": "Cegła", "stone": "Kamień",
        "graphite": "Grafit", "chalk": "Kreda", "ivory": "Kość słoniowa", "pearl": "Perłowa szarość",
        "tar": "Smoła", "sky": "Błękit nieba", "pine": "Sosna", "falu": "Czerwona ochra", "umber": "Umbra",
        "coal": "Węgiel", "roofslate": "Łupek dachowy", "tile": "Czerwień dachówki", "rust": "Rdza",
        "forest": "Leśna zieleń", "nightblue": "Nocny błękit", "concrete": "Beton", "granite": "Granit",
        "basalt": "Bazalt", "earth": "Ziemia", "sandstone": "Piaskowiec", "faluheritage": "Czerwień faluńska",
        "yellowochre": "Ochra żółta", "manorgreen": "Dworska zieleń", "manorgrey": "Dworska szarość",
        "limewash": "Biel wapienna", "linseedblue": "Lniany błękit", "snow": "Śnieg", "porcelain": "Porcelana",
        "oat": "Owies", "greige": "Greige", "pebble": "Otoczak", "terracotta": "Terakota",
        "apricot": "Morela", "honey": "Miód", "eucalyptus": "Eukaliptus", "olive": "Oliwka",
        "seamist": "Morska mgiełka", "cornflower": "Chaber", "rose": "Róża", "lilac": "Kwiat bzu",
        "ceilingwhite": "Biel sufitowa", "cloud": "Obłok", "cream": "Krem", "mist": "Mgła", "ice": "Lód",
        "oak": "Dąb", "walnut": "Orzech", "deck": "Taras", "floorconcrete": "Beton polerowany",
        "ash": "Jesion", "terrafloor": "Płytka terakotowa", "cabinetwhite": "Biel meblowa", "putty": "Kit",
        "dove": "Gołębia szarość", "charcoal": "Węgiel drzewny", "navy": "Granat", "bottle": "Butelkowa zieleń",
        "gold": "Złoto", "coral": "Koral", "plum": "Śliwka", "emerald": "Szmaragd", "teal": "Morska zieleń",
        "ink": "Atrament",
    },
    "steps": ["zwiewny odcień", "blady odcień", "jasny odcień", "miękki odcień", "łagodny odcień", "",
              "mocny odcień", "głęboki odcień", "ciemny odcień", "najciemniejszy odcień"],
    "step_format": "{family}, {step}",
    "combo_cards": {
        "nordic": "Nordycka klasyka", "modern": "Nowoczesne elewacje", "coastal": "Kolory wybrzeża",
        "country": "Domy na wsi", "calm": "Spokojne wnętrza", "warmliving": "Ciepły dom",
        "fresh": "Świeże kuchnie i łazienki", "bold": "Śmiałe akcenty",
    },
    "combos": {
        "redcottage": "Czerwona chata", "yellowmanor": "Żółty dworek", "greyvilla": "Szara willa",
        "bluecottage": "Niebieski domek", "graphitewhite": "Grafit i złoto", "whiteblack": "Biel i czerń",
        "sandstone": "Piaskowiec", "greenstone": "Zieleń i kamień", "seaside": "Nad morzem",
        "driftwood": "Drewno z plaży", "harbour": "Port", "farmhouse": "Zagroda", "brickbarn": "Ceglana stodoła",
        "meadow": "Łąka", "mossgreen": "Mech i czerwień", "linenrest": "Lniany odpoczynek",
        "greysoft": "Miękka szarość", "snowlight": "Śnieżne światło", "honeyhome": "Miodowy dom",
        "apricotglow": "Morelowy blask", "roseevening": "Różany wieczór", "kitchenmint": "Miętowa kuchnia",
        "bathroomblue": "Błękitna łazienka", "lilacmorning": "Liliowy poranek", "inkstudy": "Atramentowy gabinet",
        "goldenolive": "Złota oliwka", "coralroom": "Koralowy pokój",
    },
    "products": {
        "talo": "Kestora Elewacja Akrylowa", "akryl": "Kestora Elewacja Krzemianowa",
        "puu": "Kestora Farba olejna do drewna", "listamaali": "Kestora Emalia do listew",
        "katto": "Kestora Farba do dachów", "sokkeli": "Kestora Farba do cokołów",
        "perinne": "Kestora Tradycja Farba lniana", "seina": "Kestora Ściana Głęboki mat 7",
        "seinahelmi": "Kestora Ściana Satyna 20", "kattovalko": "Kestora Sufit Mat 2",
        "lattia": "Kestora Farba do podłóg", "kaluste": "Kestora Emalia do mebli",
    },
}

# Russian adjectives agree with their noun, so the step describes the tone (тон) instead:
# "Охра, светлый тон".
RUSSIAN = {
    "software_name": "Pintavo",
    "categories": [
        ("Снаружи", ["Деревянные дома", "Штукатурка и кирпич", "Дачи и таунхаусы"]),
        ("Внутри", ["Гостиные и жилые комнаты", "Кухни и ванные комнаты", "Спальни и детские"]),
    ],
    "parts": {
        "walls": "Стены", "trim": "Наличники и угловые доски", "windows": "Оконные рамы", "roof": "Крыша",
        "door": "Дверь", "plinth": "Цоколь", "fence": "Забор", "porch": "Крыльцо", "eaves": "Карнизы и фронтоны",
        "iwalls": "Стены", "iceiling": "Потолок", "ifloor": "Пол", "idoor": "Дверь",
        "iskirting": "Плинтусы и наличники", "icabinets": "Шкафы", "ifeature": "Акцентная стена",
    },
    "cards": {
        "facade": "Цвета фасадов", "wood": "Цвета для дерева и отделки", "roof": "Цвета крыш",
        "plinth": "Цвета цоколя", "heritage": "Традиционные цвета", "walls": "Цвета стен в интерьере",
        "ceiling": "Цвета потолков", "floor": "Цвета полов", "joinery": "Двери и шкафы",
        "feature": "Акцентные цвета",
    },
    "groups": {
        "whites": "Белые и кремовые", "yellows": "Жёлтые и охристые", "greens": "Зелёные",
        "blues": "Синие и голубые", "reds": "Красные и коричневые", "greys": "Серые", "blacks": "Чёрные и серые",
        "browns": "Коричневые", "neutrals": "Нейтральные", "warm": "Тёплые тона",
        "violets": "Розовые и фиолетовые", "tints": "Оттенки белого", "woods": "Древесные тона",
        "colours": "Глубокие цвета", "cool": "Холодные тона",
    },
    "families": {
        "linen": "Лён", "sand": "Песок", "ochre": "Охра", "straw": "Солома", "sage": "Шалфей", "moss": "Мох",
        "slate": "Сланцевая синь", "fjord": "Фьорд", "clay": "Глина", "brick": "Кирпич", "stone": "Камень",
        "graphite": "Графит", "chalk": "Мел", "ivory": "Слоновая кость", "pearl": "Жемчужно-серый",
        "tar": "Дёготь", "sky": "Небо", "pine": "Сосна", "falu": "Красная охра", "umber": "Умбра",
        "coal": "Уголь", "roofslate": "Кровельный сланец", "tile": "Красная черепица", "rust": "Ржавчина",
        "forest": "Лесная зелень", "nightblue": "Ночная синь", "concrete": "Бетон", "granite": "Гранит",
        "basalt": "Базальт", "earth": "Земля", "sandstone": "Песчаник", "faluheritage": "Фалунский красный",
        "yellowochre": "Жёлтая охра", "manorgreen": "Усадебный зелёный", "manorgrey": "Усадебный серый",
        "limewash": "Известковая побелка", "linseedblue": "Льняная синь", "snow": "Снег", "porcelain": "Фарфор",
        "oat": "Овёс", "greige": "Грейж", "pebble": "Галька", "terracotta": "Терракота", "apricot": "Абрикос",
        "honey": "Мёд", "eucalyptus": "Эвкалипт", "olive": "Олива", "seamist": "Морской туман",
        "cornflower": "Василёк", "rose": "Роза", "lilac": "Сирень", "ceilingwhite": "Потолочный белый",
        "cloud": "Облако", "cream": "Сливки", "mist": "Дымка", "ice": "Лёд", "oak": "Дуб", "walnut": "Орех",
        "deck": "Терраса", "floorconcrete": "Шлифованный бетон", "ash": "Ясень", "terrafloor": "Терракотовая плитка",
        "cabinetwhite": "Мебельный белый", "putty": "Замазка", "dove": "Сизый", "charcoal": "Древесный уголь",
        "navy": "Морской синий", "bottle": "Бутылочный зелёный", "gold": "Золото", "coral": "Коралл",
        "plum": "Слива", "emerald": "Изумруд", "teal": "Сине-зелёный", "ink": "Чернила",
    },
    "steps": ["воздушный тон", "бледный тон", "светлый тон", "мягкий тон", "нежный тон", "",
              "насыщенный тон", "глубокий тон", "тёмный тон", "самый тёмный тон"],
    "step_format": "{family}, {step}",
    "combo_cards": {
        "nordic": "Северная классика", "modern": "Современные фасады", "coastal": "Цвета побережья",
        "country": "Загородные дома", "calm": "Спокойный дом", "warmliving": "Тёплый дом",
        "fresh": "Свежие кухни и ванные", "bold": "Смелые акценты",
    },
    "combos": {
        "redcottage": "Красная изба", "yellowmanor": "Жёлтая усадьба", "greyvilla": "Серая вилла",
        "bluecottage": "Синий домик", "graphitewhite": "Графит и золото", "whiteblack": "Белое и чёрное",
        "sandstone": "Песчаник", "greenstone": "Зелень и камень", "seaside": "У моря",
        "driftwood": "Морской плавник", "harbour": "Гавань", "farmhouse": "Хутор", "brickbarn": "Кирпичный амбар",
        "meadow": "Луг", "mossgreen": "Мох и красная охра", "linenrest": "Льняной покой",
        "greysoft": "Мягкий серый", "snowlight": "Снежный свет", "honeyhome": "Медовый дом",
        "apricotglow": "Абрикосовое сияние", "roseevening": "Розовый вечер", "kitchenmint": "Мятная кухня",
        "bathroomblue": "Голубая ванная", "lilacmorning": "Сиреневое утро", "inkstudy": "Чернильный кабинет",
        "goldenolive": "Золотая олива", "coralroom": "Коралловая комната",
    },
    "products": {
        "talo": "Kestora Фасад Акрилат", "akryl": "Kestora Фасад Силикат",
        "puu": "Kestora Масляная краска для дерева", "listamaali": "Kestora Эмаль для отделки",
        "katto": "Kestora Краска для крыш", "sokkeli": "Kestora Краска для цоколя",
        "perinne": "Kestora Традиция Льняная краска", "seina": "Kestora Стена Глубокоматовая 7",
        "seinahelmi": "Kestora Стена Полуматовая 20", "kattovalko": "Kestora Потолок Матовая 2",
        "lattia": "Kestora Краска для пола", "kaluste": "Kestora Мебельная эмаль",
    },
}

# Estonian adjectives have no gender: "Hele ooker".
ESTONIAN = {
    "software_name": "Pintavo",
    "categories": [
        ("Õues", ["Puitmajad", "Krohvitud ja telliskivimajad", "Suvilad ja ridaelamud"]),
        ("Toas", ["Elutoad", "Köögid ja vannitoad", "Magamis- ja lastetoad"]),
    ],
    "parts": {
        "walls": "Seinad", "trim": "Liistud ja nurgalauad", "windows": "Aknaraamid", "roof": "Katus",
        "door": "Uks", "plinth": "Sokkel", "fence": "Aed", "porch": "Veranda", "eaves": "Räästad ja viilud",
        "iwalls": "Seinad", "iceiling": "Lagi", "ifloor": "Põrand", "idoor": "Uks",
        "iskirting": "Põrandaliistud ja piirdeliistud", "icabinets": "Kapid", "ifeature": "Aktsentsein",
    },
    "cards": {
        "facade": "Fassaadivärvid", "wood": "Puidu- ja liistuvärvid", "roof": "Katusevärvid",
        "plinth": "Soklivärvid", "heritage": "Pärandvärvid", "walls": "Siseseinte värvid",
        "ceiling": "Laevärvid", "floor": "Põrandavärvid", "joinery": "Uksed ja kapid",
        "feature": "Aktsentvärvid",
    },
    "groups": {
        "whites": "Valged ja kreemjad", "yellows": "Kollased ja ookrid", "greens": "Rohelised",
        "blues": "Sinised", "reds": "Punased ja pruunid", "greys": "Hallid", "blacks": "Mustad ja hallid",
        "browns": "Pruunid", "neutrals": "Neutraalsed", "warm": "Soojad toonid", "violets": "Roosad ja lillad",
        "tints": "Murtud valged", "woods": "Puidutoonid", "colours": "Sügavad värvid", "cool": "Jahedad toonid",
    },
    "families": {
        "linen": "lina", "sand": "liiv", "ochre": "ooker", "straw": "õlg", "sage": "salvei", "moss": "sammal",
        "slate": "kiltkivisinine", "fjord": "fjord", "clay": "savi", "brick": "telliskivi", "stone": "kivi",
        "graphite": "grafiit", "chalk": "kriit", "ivory": "elevandiluu", "pearl": "pärlhall", "tar": "tõrv",
        "sky": "taevasinine", "pine": "mänd", "falu": "punane muld", "umber": "umber", "coal": "süsi",
        "roofslate": "katusekiltkivi", "tile": "kivikatusepunane", "rust": "rooste", "forest": "metsaroheline",
        "nightblue": "öösinine", "concrete": "betoon", "granite": "graniit", "basalt": "basalt",
        "earth": "muld", "sandstone": "liivakivi", "faluheritage": "Faluni punane",
        "yellowochre": "kollane ooker", "manorgreen": "mõisaroheline", "manorgrey": "mõisahall",
        "limewash": "lubivalge", "linseedblue": "linaõlisinine", "snow": "lumi", "porcelain": "portselan",
        "oat": "kaer", "greige": "hallbeež", "pebble": "veeris", "terracotta": "terrakota",
        "apricot": "aprikoos", "honey": "mesi", "eucalyptus": "eukalüpt", "olive": "oliiv",
        "seamist": "merevine", "cornflower": "rukkilill", "rose": "roos", "lilac": "sirel",
        "ceilingwhite": "laevalge", "cloud": "pilv", "cream": "kreem", "mist": "udu", "ice": "jää",
        "oak": "tamm", "walnut": "pähkel", "deck": "terrass", "floorconcrete": "lihvitud betoon",
        "ash": "saar", "terrafloor": "terrakotaplaat", "cabinetwhite": "mööblivalge", "putty": "kitt",
        "dove": "tuvihall", "charcoal": "puusüsi", "navy": "meresinine", "bottle": "pudeliroheline",
        "gold": "kuld", "coral": "korall", "plum": "ploom", "emerald": "smaragd", "teal": "sinakasroheline",
        "ink": "tint",
    },
    "steps": ["Õhuline", "Kahvatu", "Hele", "Pehme", "Mahe", "", "Tugev", "Sügav", "Tume", "Väga tume"],
    "step_format": "{step} {family}",
    "combo_cards": {
        "nordic": "Põhjamaine klassika", "modern": "Moodsad fassaadid", "coastal": "Ranniku värvid",
        "country": "Maakodud", "calm": "Rahulikud kodud", "warmliving": "Soe kodu",
        "fresh": "Värsked köögid ja vannitoad", "bold": "Julged aktsendid",
    },
    "combos": {
        "redcottage": "Punane tare", "yellowmanor": "Kollane mõis", "greyvilla": "Hall villa",
        "bluecottage": "Sinine suvila", "graphitewhite": "Grafiit ja kuld", "whiteblack": "Valge ja must",
        "sandstone": "Liivakivi", "greenstone": "Roheline ja kivi", "seaside": "Mere ääres",
        "driftwood": "Triivpuit", "harbour": "Sadam", "farmhouse": "Talumaja", "brickbarn": "Telliskivilaut",
        "meadow": "Aas", "mossgreen": "Sammal ja punane muld", "linenrest": "Linane rahu",
        "greysoft": "Pehme hall", "snowlight": "Lumevalgus", "honeyhome": "Meekarva kodu",
        "apricotglow": "Aprikoosikuma", "roseevening": "Roosiõhtu", "kitchenmint": "Mündivärske köök",
        "bathroomblue": "Sinine vannituba", "lilacmorning": "Sirelihommik", "inkstudy": "Tindisinine kabinet",
        "goldenolive": "Kuldne oliiv", "coralroom": "Korallituba",
    },
    "products": {
        "talo": "Kestora Fassaad Akrülaat", "akryl": "Kestora Fassaad Silikaat",
        "puu": "Kestora Puiduõlivärv", "listamaali": "Kestora Liistuemail", "katto": "Kestora Katusevärv",
        "sokkeli": "Kestora Soklivärv", "perinne": "Kestora Pärand Linaõlivärv",
        "seina": "Kestora Sein Täismatt 7", "seinahelmi": "Kestora Sein Poolmatt 20",
        "kattovalko": "Kestora Lagi Matt 2", "lattia": "Kestora Põrandavärv",
        "kaluste": "Kestora Mööbliemail",
    },
}

# Latvian adjectives agree with their noun, so the step describes the tone (tonis) instead:
# "Okers, gaišs tonis".
LATVIAN = {
    "software_name": "Pintavo",
    "categories": [
        ("Ārpusē", ["Koka mājas", "Apmestas un ķieģeļu mājas", "Vasarnīcas un rindu mājas"]),
        ("Telpās", ["Dzīvojamās telpas", "Virtuves un vannas istabas", "Guļamistabas un bērnu istabas"]),
    ],
    "parts": {
        "walls": "Sienas", "trim": "Apmales un stūra dēļi", "windows": "Logu rāmji", "roof": "Jumts",
        "door": "Durvis", "plinth": "Cokols", "fence": "Žogs", "porch": "Lievenis", "eaves": "Dzegas un frontoni",
        "iwalls": "Sienas", "iceiling": "Griesti", "ifloor": "Grīda", "idoor": "Durvis",
        "iskirting": "Grīdlīstes un apmales", "icabinets": "Skapji", "ifeature": "Akcentsiena",
    },
    "cards": {
        "facade": "Fasāžu krāsas", "wood": "Koka un apmaļu krāsas", "roof": "Jumtu krāsas",
        "plinth": "Cokolu krāsas", "heritage": "Tradicionālās krāsas", "walls": "Iekšsienu krāsas",
        "ceiling": "Griestu krāsas", "floor": "Grīdu krāsas", "joinery": "Durvis un skapji",
        "feature": "Akcentu krāsas",
    },
    "groups": {
        "whites": "Baltie un krēmīgie toņi", "yellows": "Dzeltenie un okera toņi", "greens": "Zaļie toņi",
        "blues": "Zilie toņi", "reds": "Sarkanie un brūnie toņi", "greys": "Pelēkie toņi",
        "blacks": "Melnie un pelēkie toņi", "browns": "Brūnie toņi", "neutrals": "Neitrālie toņi",
        "warm": "Siltie toņi", "violets": "Rozā un violetie toņi", "tints": "Lauztie baltie toņi",
        "woods": "Koka toņi", "colours": "Dziļas krāsas", "cool": "Vēsie toņi",
    },
    "families": {
        "linen": "Lins", "sand": "Smiltis", "ochre": "Okers", "straw": "Salmi", "sage": "Salvija",
        "moss": "Sūnas", "slate": "Slānekļa zils", "fjord": "Fjords", "clay": "Māls", "brick": "Ķieģelis",
        "stone": "Akmens", "graphite": "Grafīts", "chalk": "Krīts", "ivory": "Ziloņkauls",
        "pearl": "Pērļu pelēks", "tar": "Darva", "sky": "Debesis", "pine": "Priede", "falu": "Sarkanais okers",
        "umber": "Umbra", "coal": "Ogle", "roofslate": "Jumta šīferis", "tile": "Dakstiņu sarkans",
        "rust": "Rūsa", "forest": "Meža zaļš", "nightblue": "Nakts zils", "concrete": "Betons",
        "granite": "Granīts", "basalt": "Bazalts", "earth": "Zeme", "sandstone": "Smilšakmens",
        "faluheritage": "Fālunas sarkanais", "yellowochre": "Dzeltenais okers", "manorgreen": "Muižas zaļš",
        "manorgrey": "Muižas pelēks", "limewash": "Kaļķu balts", "linseedblue": "Linsēklu eļļas zils",
        "snow": "Sniegs", "porcelain": "Porcelāns", "oat": "Auzas", "greige": "Pelēkbēšs", "pebble": "Oļi",
        "terracotta": "Terakota", "apricot": "Aprikoze", "honey": "Medus", "eucalyptus": "Eikalipts",
        "olive": "Olīva", "seamist": "Jūras migla", "cornflower": "Rudzupuķe", "rose": "Roze",
        "lilac": "Ceriņi", "ceilingwhite": "Griestu balts", "cloud": "Mākonis", "cream": "Krējums",
        "mist": "Dūmaka", "ice": "Ledus", "oak": "Ozols", "walnut": "Riekstkoks", "deck": "Terase",
        "floorconcrete": "Slīpēts betons", "ash": "Osis", "terrafloor": "Terakotas flīze",
        "cabinetwhite": "Mēbeļu balts", "putty": "Špaktele", "dove": "Baložpelēks", "charcoal": "Kokogle",
        "navy": "Jūras zils", "bottle": "Pudeļu zaļš", "gold": "Zelts", "coral": "Korallis", "plum": "Plūme",
        "emerald": "Smaragds", "teal": "Zilganzaļš", "ink": "Tinte",
    },
    "steps": ["gaisīgs tonis", "bāls tonis", "gaišs tonis", "maigs tonis", "rāms tonis", "",
              "spēcīgs tonis", "dziļš tonis", "tumšs tonis", "ļoti tumšs tonis"],
    "step_format": "{family}, {step}",
    "combo_cards": {
        "nordic": "Ziemeļu klasika", "modern": "Mūsdienīgas fasādes", "coastal": "Piekrastes krāsas",
        "country": "Lauku mājas", "calm": "Mierīgas mājas", "warmliving": "Silta mājvieta",
        "fresh": "Svaigas virtuves un vannas istabas", "bold": "Drosmīgi akcenti",
    },
    "combos": {
        "redcottage": "Sarkanā mājiņa", "yellowmanor": "Dzeltenā muiža", "greyvilla": "Pelēkā villa",
        "bluecottage": "Zilā vasarnīca", "graphitewhite": "Grafīts un zelts", "whiteblack": "Balts un melns",
        "sandstone": "Smilšakmens", "greenstone": "Zaļš un akmens", "seaside": "Pie jūras",
        "driftwood": "Jūras izskalots koks", "harbour": "Osta", "farmhouse": "Lauku sēta",
        "brickbarn": "Ķieģeļu šķūnis", "meadow": "Pļava", "mossgreen": "Sūnas un sarkanais okers",
        "linenrest": "Lina miers", "greysoft": "Maigi pelēks", "snowlight": "Sniega gaisma",
        "honeyhome": "Medus mājas", "apricotglow": "Aprikožu mirdzums", "roseevening": "Rožu vakars",
        "kitchenmint": "Piparmētru virtuve", "bathroomblue": "Zilā vannas istaba", "lilacmorning": "Ceriņu rīts",
        "inkstudy": "Tintes zils kabinets", "goldenolive": "Zeltainā olīva", "coralroom": "Koraļļu istaba",
    },
    "products": {
        "talo": "Kestora Fasāde Akrilāts", "akryl": "Kestora Fasāde Silikāts",
        "puu": "Kestora Eļļas krāsa kokam", "listamaali": "Kestora Apmaļu emalja",
        "katto": "Kestora Jumta krāsa", "sokkeli": "Kestora Cokola krāsa",
        "perinne": "Kestora Tradīcija Linsēklu eļļas krāsa", "seina": "Kestora Siena Dziļi matēta 7",
        "seinahelmi": "Kestora Siena Pusmatēta 20", "kattovalko": "Kestora Griesti Matēta 2",
        "lattia": "Kestora Grīdas krāsa", "kaluste": "Kestora Mēbeļu emalja",
    },
}

# Lithuanian adjectives agree with their noun, so the step describes the shade (atspalvis)
# instead: "Ochra, šviesus atspalvis".
LITHUANIAN = {
    "software_name": "Pintavo",
    "categories": [
        ("Lauke", ["Mediniai namai", "Tinkuoti ir mūriniai namai", "Vasarnamiai ir sublokuoti namai"]),
        ("Viduje", ["Svetainės ir kambariai", "Virtuvės ir vonios kambariai",
                    "Miegamieji ir vaikų kambariai"]),
    ],
    "parts": {
        "walls": "Sienos", "trim": "Apvadai ir kampų lentos", "windows": "Langų rėmai", "roof": "Stogas",
        "door": "Durys", "plinth": "Cokolis", "fence": "Tvora", "porch": "Prieangis",
        "eaves": "Karnizai ir frontonai", "iwalls": "Sienos", "iceiling": "Lubos", "ifloor": "Grindys",
        "idoor": "Durys", "iskirting": "Grindjuostės ir apvadai", "icabinets": "Spintelės",
        "ifeature": "Akcentinė siena",
    },
    "cards": {
        "facade": "Fasadų spalvos", "wood": "Medienos ir apvadų spalvos", "roof": "Stogų spalvos",
        "plinth": "Cokolių spalvos", "heritage": "Tradicinės spalvos", "walls": "Vidaus sienų spalvos",
        "ceiling": "Lubų spalvos", "floor": "Grindų spalvos", "joinery": "Durys ir spintelės",
        "feature": "Akcentinės spalvos",
    },
    "groups": {
        "whites": "Baltos ir kreminės", "yellows": "Geltonos ir ochros", "greens": "Žalios",
        "blues": "Mėlynos", "reds": "Raudonos ir rudos", "greys": "Pilkos", "blacks": "Juodos ir pilkos",
        "browns": "Rudos", "neutrals": "Neutralios", "warm": "Šilti atspalviai",
        "violets": "Rožinės ir violetinės", "tints": "Laužtos baltos", "woods": "Medienos atspalviai",
        "colours": "Sodrios spalvos", "cool": "Vėsūs atspalviai",
    },
    "families": {
        "linen": "Linas", "sand": "Smėlis", "ochre": "Ochra", "straw": "Šiaudai", "sage": "Šalavijas",
        "moss": "Samanos", "slate": "Skalūno mėlyna", "fjord": "Fjordas", "clay": "Molis", "brick": "Plyta",
        "stone": "Akmuo", "graphite": "Grafitas", "chalk": "Kreida", "ivory": "Dramblio kaulas",
        "pearl": "Perlų pilka", "tar": "Degutas", "sky": "Dangus", "pine": "Pušis", "falu": "Raudonoji ochra",
        "umber": "Umbra", "coal": "Anglis", "roofslate": "Stogo skalūnas", "tile": "Čerpių raudona",
        "rust": "Rūdys", "forest": "Miško žalia", "nightblue": "Nakties mėlyna", "concrete": "Betonas",
        "granite": "Granitas", "basalt": "Bazaltas", "earth": "Žemė", "sandstone": "Smiltainis",
        "faluheritage": "Faluno raudona", "yellowochre": "Geltonoji ochra", "manorgreen": "Dvaro žalia",
        "manorgrey": "Dvaro pilka", "limewash": "Kalkių balta", "linseedblue": "Sėmenų aliejaus mėlyna",
        "snow": "Sniegas", "porcelain": "Porcelianas", "oat": "Avižos", "greige": "Pilkšvai smėlinė",
        "pebble": "Akmenėlis", "terracotta": "Terakota", "apricot": "Abrikosas", "honey": "Medus",
        "eucalyptus": "Eukaliptas", "olive": "Alyvuogė", "seamist": "Jūros rūkas", "cornflower": "Rugiagėlė",
        "rose": "Rožė", "lilac": "Alyva", "ceilingwhite": "Lubų balta", "cloud": "Debesis",
        "cream": "Grietinėlė", "mist": "Migla", "ice": "Ledas", "oak": "Ąžuolas", "walnut": "Riešutmedis",
        "deck": "Terasa", "floorconcrete": "Šlifuotas betonas", "ash": "Uosis", "terrafloor": "Terakotos plytelė",
        "cabinetwhite": "Baldų balta", "putty": "Glaistas", "dove": "Balandžio pilka", "charcoal": "Medžio anglis",
        "navy": "Jūrinė mėlyna", "bottle": "Butelio žalia", "gold": "Auksas", "coral": "Koralas",
        "plum": "Slyva", "emerald": "Smaragdas", "teal": "Žalsvai mėlyna", "ink": "Rašalas",
    },
    "steps": ["orus atspalvis", "blyškus atspalvis", "šviesus atspalvis", "švelnus atspalvis",
              "ramus atspalvis", "", "sodrus atspalvis", "gilus atspalvis", "tamsus atspalvis",
              "labai tamsus atspalvis"],
    "step_format": "{family}, {step}",
    "combo_cards": {
        "nordic": "Šiaurės klasika", "modern": "Modernūs fasadai", "coastal": "Pajūrio spalvos",
        "country": "Kaimo namai", "calm": "Ramūs namai", "warmliving": "Šiltas būstas",
        "fresh": "Gaivios virtuvės ir vonios", "bold": "Drąsūs akcentai",
    },
    "combos": {
        "redcottage": "Raudona trobelė", "yellowmanor": "Geltonas dvaras", "greyvilla": "Pilka vila",
        "bluecottage": "Mėlynas namelis", "graphitewhite": "Grafitas ir auksas", "whiteblack": "Balta ir juoda",
        "sandstone": "Smiltainis", "greenstone": "Žaluma ir akmuo", "seaside": "Prie jūros",
        "driftwood": "Jūros išplauta mediena", "harbour": "Uostas", "farmhouse": "Sodyba",
        "brickbarn": "Mūrinė daržinė", "meadow": "Pieva", "mossgreen": "Samanos ir raudonoji ochra",
        "linenrest": "Lininė ramybė", "greysoft": "Švelni pilka", "snowlight": "Sniego šviesa",
        "honeyhome": "Medaus namai", "apricotglow": "Abrikosų švytėjimas", "roseevening": "Rožių vakaras",
        "kitchenmint": "Mėtų gaiva virtuvėje", "bathroomblue": "Mėlyna vonia", "lilacmorning": "Alyvų rytas",
        "inkstudy": "Rašalo mėlynumo kabinetas", "goldenolive": "Auksinė alyvuogė",
        "coralroom": "Koralų kambarys",
    },
    "products": {
        "talo": "Kestora Fasadas Akrilatas", "akryl": "Kestora Fasadas Silikatas",
        "puu": "Kestora Aliejiniai dažai medienai", "listamaali": "Kestora Apvadų emalė",
        "katto": "Kestora Stogo dažai", "sokkeli": "Kestora Cokolio dažai",
        "perinne": "Kestora Tradicija Sėmenų aliejaus dažai", "seina": "Kestora Siena Visiškai matiniai 7",
        "seinahelmi": "Kestora Siena Pusiau matiniai 20", "kattovalko": "Kestora Lubos Matiniai 2",
        "lattia": "Kestora Grindų dažai", "kaluste": "Kestora Baldų emalė",
    },
}

# Chinese puts the lightness word straight before the colour, without a space: "浅赭色".
CHINESE = {
    "software_name": "Pintavo",
    "categories": [
        ("室外", ["木屋", "抹灰房和砖房", "小屋和联排住宅"]),
        ("室内", ["客厅和起居空间", "厨房和浴室", "卧室和儿童房"]),
    ],
    "parts": {
        "walls": "墙面", "trim": "装饰条和转角板", "windows": "窗框", "roof": "屋顶",
        "door": "门", "plinth": "勒脚", "fence": "围栏", "porch": "门廊", "eaves": "屋檐和山墙",
        "iwalls": "墙面", "iceiling": "天花板", "ifloor": "地板", "idoor": "门",
        "iskirting": "踢脚线和装饰线", "icabinets": "橱柜", "ifeature": "背景墙",
    },
    "cards": {
        "facade": "外墙颜色", "wood": "木材和装饰条颜色", "roof": "屋顶颜色",
        "plinth": "勒脚颜色", "heritage": "传统颜色", "walls": "内墙颜色",
        "ceiling": "天花板颜色", "floor": "地板颜色", "joinery": "门和橱柜",
        "feature": "点缀颜色",
    },
    "groups": {
        "whites": "白色和奶油色", "yellows": "黄色和赭色", "greens": "绿色",
        "blues": "蓝色", "reds": "红色和棕色", "greys": "灰色", "blacks": "黑色和灰色",
        "browns": "棕色", "neutrals": "中性色", "warm": "暖色调", "violets": "粉色和紫色",
        "tints": "柔和白色", "woods": "木色调", "colours": "深浓色", "cool": "冷色调",
    },
    "families": {
        "linen": "亚麻色", "sand": "沙色", "ochre": "赭色", "straw": "麦秆色", "sage": "鼠尾草绿", "moss": "苔绿",
        "slate": "石板蓝", "fjord": "峡湾蓝", "clay": "陶土色", "brick": "砖红", "stone": "岩石色",
        "graphite": "石墨灰", "chalk": "粉笔白", "ivory": "象牙白", "pearl": "珍珠灰", "tar": "沥青色",
        "sky": "天蓝", "pine": "松绿", "falu": "铁红", "umber": "赭褐", "coal": "煤黑",
        "roofslate": "板岩灰", "tile": "瓦红", "rust": "锈红", "forest": "森林绿",
        "nightblue": "夜空蓝", "concrete": "水泥灰", "granite": "花岗岩色", "basalt": "玄武岩色",
        "earth": "泥土色", "sandstone": "砂岩色", "faluheritage": "法伦红", "yellowochre": "土黄",
        "manorgreen": "庄园绿", "manorgrey": "庄园灰", "limewash": "石灰白",
        "linseedblue": "亚麻籽油蓝", "snow": "雪白", "porcelain": "瓷白", "oat": "燕麦色",
        "greige": "灰米色", "pebble": "卵石色", "terracotta": "赤陶色", "apricot": "杏色",
        "honey": "蜂蜜色", "eucalyptus": "桉叶绿", "olive": "橄榄绿", "seamist": "海雾蓝",
        "cornflower": "矢车菊蓝", "rose": "玫瑰粉", "lilac": "丁香紫", "ceilingwhite": "天花板白",
        "cloud": "云白", "cream": "奶油色", "mist": "雾灰", "ice": "冰蓝", "oak": "橡木色", "walnut": "胡桃木色",
        "deck": "露台木色", "floorconcrete": "抛光水泥", "ash": "白蜡木色", "terrafloor": "陶土砖色",
        "cabinetwhite": "橱柜白", "putty": "腻子灰", "dove": "鸽灰", "charcoal": "炭灰",
        "navy": "海军蓝", "bottle": "瓶绿", "gold": "金色", "coral": "珊瑚色", "plum": "梅子紫",
        "emerald": "祖母绿", "teal": "青绿", "ink": "墨蓝",
    },
    "steps": ["极浅", "淡", "浅", "柔", "中", "", "浓", "深", "暗", "极深"],
    "step_format": "{step}{family}",
    "combo_cards": {
        "nordic": "北欧经典", "modern": "现代外墙", "coastal": "海岸色彩",
        "country": "乡村住宅", "calm": "宁静居所", "warmliving": "温馨生活",
        "fresh": "清新厨卫", "bold": "大胆点缀",
    },
    "combos": {
        "redcottage": "红色小屋", "yellowmanor": "黄色庄园", "greyvilla": "灰色别墅",
        "bluecottage": "蓝色小屋", "graphitewhite": "石墨与金", "whiteblack": "黑与白",
        "sandstone": "砂岩", "greenstone": "绿与石", "seaside": "海边",
        "driftwood": "浮木", "harbour": "港湾", "farmhouse": "农舍", "brickbarn": "砖砌谷仓",
        "meadow": "草地", "mossgreen": "苔绿与铁红", "linenrest": "亚麻小憩", "greysoft": "柔和灰",
        "snowlight": "雪光", "honeyhome": "蜜色之家", "apricotglow": "杏色暖光",
        "roseevening": "玫瑰黄昏", "kitchenmint": "薄荷厨房", "bathroomblue": "蓝色浴室",
        "lilacmorning": "丁香清晨", "inkstudy": "墨蓝书房", "goldenolive": "金色橄榄",
        "coralroom": "珊瑚色房间",
    },
    "products": {
        "talo": "Kestora 外墙丙烯酸漆", "akryl": "Kestora 外墙硅酸盐漆",
        "puu": "Kestora 木器油性漆", "listamaali": "Kestora 装饰条瓷漆", "katto": "Kestora 屋顶漆",
        "sokkeli": "Kestora 勒脚漆", "perinne": "Kestora 传统亚麻籽油漆",
        "seina": "Kestora 墙面漆 哑光 7", "seinahelmi": "Kestora 墙面漆 丝光 20",
        "kattovalko": "Kestora 天花板漆 哑光 2", "lattia": "Kestora 地面漆",
        "kaluste": "Kestora 家具瓷漆",
    },
}

# Language codes and their tables; the code is the file suffix the program uses.
LANGUAGES = {"eng": ENGLISH, "fin": FINNISH, "swe": SWEDISH, "esp": SPANISH, "hu": HUNGARIAN,
             "pl": POLISH, "rus": RUSSIAN, "ee": ESTONIAN, "lv": LATVIAN, "lt": LITHUANIAN,
             "chi": CHINESE}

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
        # Entries follow the part order of the database.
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
        missing = [k for k in ENGLISH["products"] if k not in lang["products"]]
        if missing:
            sys.exit("%s: products lacks %s" % (code, ", ".join(missing)))
        if len(lang["categories"]) != 2 or any(len(subs) != 3 for _, subs in lang["categories"]):
            sys.exit("%s: two main categories of three subcategories expected" % code)
        if len(lang["steps"]) != len(ENGLISH["steps"]) or lang["steps"].index("") != ENGLISH["steps"].index(""):
            sys.exit("%s: steps must match the English lightness steps" % code)
        if "{step}" not in lang["step_format"] or "{family}" not in lang["step_format"]:
            sys.exit("%s: step_format needs {step} and {family}" % code)
        # Cards and combinations are found by name; substitutes are a comma separated list.
        for table in ("cards", "combos"):
            names = list(lang[table].values())
            if len(set(names)) != len(names):
                sys.exit("%s: two %s share a name" % (code, table))
        if any("," in p for p in lang["products"].values()):
            sys.exit("%s: a product name holds a comma" % code)
    masks = [(p[2], p[3], p[4]) for p in PARTS]
    if len(set(masks)) != len(masks):
        sys.exit("two parts share a mask colour")
    groups = {p[0]: p[1] for p in PARTS}
    for key, ctype, combos in OUTDOOR_COMBOS + INDOOR_COMBOS:
        for ckey, entries in combos:
            if len(entries) > COMBO_SHOWN:
                sys.exit("%s: %d parts, but its card shows %d" % (ckey, len(entries), COMBO_SHOWN))
            wrong = [p for p in entries if groups.get(p) != ("outdoor" if ctype == 1 else "indoor")]
            if wrong:
                sys.exit("%s: %s not %s parts" % (ckey, ", ".join(wrong), "outdoor" if ctype == 1 else "indoor"))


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
