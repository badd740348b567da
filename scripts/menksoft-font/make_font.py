#!/usr/bin/python3
"""Makes the Menksoft display font from the bundled Noto Sans Mongolian.

Usage: make_font.py NOTO.ttf GLYPH-MAP.tsv OUT.ttf

GLYPH-MAP.tsv is written by the quilvane-menksoft-glyph-map tool: for each Menksoft code, the
Noto glyphs (with their offsets) that the code's letter takes in the code's position, and for
pairs of codes whose letters Noto draws as one ligature, that ligature. Each code becomes one
composite glyph of those glyphs, so the outlines are Noto's own, and each pair a ligature
substitution ("liga" and "rlig"). The font keeps only these glyphs, maps only the Menksoft
codes, and has no other layout: a Menksoft code is already one presentation form. Noto Sans Mongolian is under the SIL Open Font License 1.1, which lets a
modified version ship under another name, so the name table names our own family and keeps the
licence. Running the script again on the same inputs gives the same font.
"""

import sys

from fontTools import subset
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Quilvane Menksoft"
POSTSCRIPT_NAME = "QuilvaneMenksoft-Regular"
VERSION = "1.000"


def read_glyph_map(path):
    """[((code, ...), advance, [(glyph id, x, y), ...]), ...] in the table's order."""
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            codes, _decoded, advance, components = line.rstrip("\n").split("\t")
            parts = [tuple(int(n) for n in c.split(":")) for c in components.split()]
            rows.append((tuple(int(c, 16) for c in codes.split()), int(advance), parts))
    return rows


def glyph_name(codes):
    return "_".join("uni%04X" % code for code in codes)


def add_glyphs(font, rows):
    """Adds one composite glyph per row and maps each single code to its glyph; returns the
    codes and the ligature substitutions as (names of the codes, name of the ligature)."""
    order = font.getGlyphOrder()
    glyf, hmtx, vmtx = font["glyf"], font["hmtx"], font["vmtx"]
    cmap = {}
    ligatures = []
    for codes, advance, parts in rows:
        name = glyph_name(codes)
        pen = TTGlyphPen(font.getGlyphSet())
        for glyph_id, x, y in parts:
            pen.addComponent(order[glyph_id], (1, 0, 0, 1, x, y))
        glyph = pen.glyph()
        glyf[name] = glyph  # also appends the name to the glyph order
        glyph.recalcBounds(glyf)
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))
        vmtx[name] = vmtx[order[parts[0][0]]]
        if len(codes) == 1:
            cmap[codes[0]] = name
        else:
            ligatures.append(([glyph_name((code,)) for code in codes], name))
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = dict(cmap)
    return sorted(cmap), ligatures


def add_ligatures(font, ligatures):
    """A ligature feature for every pair of codes that Noto draws as one glyph."""
    if not ligatures:
        return
    rules = "".join("    sub %s by %s;\n" % (" ".join(parts), name) for parts, name in ligatures)
    features = "languagesystem DFLT dflt;\n"
    for tag in ("rlig", "liga"):
        features += "feature %s {\n%s} %s;\n" % (tag, rules, tag)
    addOpenTypeFeaturesFromString(font, features)


def keep_only(font, codes, ligatures):
    options = subset.Options()
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "DSIG"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codes, glyphs=[name for _, name in ligatures])
    subsetter.subset(font)


def rename(font):
    name = font["name"]
    kept = {0: None, 13: None, 14: None}  # copyright, licence, licence URL
    source_version = name.getDebugName(5) or ""
    for record in list(name.names):
        if record.nameID not in kept:
            name.removeNames(nameID=record.nameID)
    copyright_line = name.getDebugName(0)
    strings = {
        0: copyright_line + " Menksoft glyph codes mapped by the Quilvane project.",
        1: FAMILY,
        2: "Regular",
        3: "%s;QUILVANE;%s" % (VERSION, POSTSCRIPT_NAME),
        4: FAMILY + " Regular",
        5: "Version %s; glyphs of Noto Sans Mongolian %s" % (
            VERSION, source_version.split(";")[0].replace("Version ", "")),
        6: POSTSCRIPT_NAME,
    }
    for name_id, text in strings.items():
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)
    font["head"].fontRevision = float(VERSION)
    font["OS/2"].achVendID = "NONE"


def main(argv):
    if len(argv) != 4:
        sys.stderr.write("Usage: make_font.py NOTO.ttf GLYPH-MAP.tsv OUT.ttf\n")
        return 2
    font = TTFont(argv[1], recalcTimestamp=False)
    codes, ligatures = add_glyphs(font, read_glyph_map(argv[2]))
    keep_only(font, codes, ligatures)
    add_ligatures(font, ligatures)
    rename(font)
    font.save(argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
