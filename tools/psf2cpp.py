#!/usr/bin/env python3
"""Builds platform/font.cpp: the 256 code page 437 glyphs in 8x16, 8x14
and 8x8 from Debian's console-setup PSF fonts (public domain).

    python3 tools/psf2cpp.py [--fonts DIR] [--out platform/font.cpp]
    python3 tools/psf2cpp.py --report     # coverage of the candidate fonts

Each code is looked up by its Unicode code point in the fonts' Unicode tables,
taking the first candidate font that has it. The shades and half blocks are
drawn here instead, because the programs that use them as pixels rely on their
exact layout. Standard library only, so it runs anywhere Python 3 does.
"""

import argparse
import gzip
import os
import sys

# Code page 437 as the program maps it to Unicode: read from its one home,
# the table in platform/cp437.cpp, so the glyphs and the text snapshots agree.
import re


def read_cp437():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "platform", "cp437.cpp"), encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("Cp437ToUnicode[256] = {"):]
    body = body[:body.index("};")]
    body = re.sub(r"//[^\n]*", "", body)
    return [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]+", body)]


CP437 = read_cp437()
assert len(CP437) == 256

# Candidates in order of preference, per glyph height. Uni2 has the whole code
# page in the VGA design but stands in single lines for double ones and arrows
# for triangles; FullGreek has those in the same design. The other 14-line
# fonts put the box-drawing middle line a row higher, so they are not used.
CANDIDATES = {
    16: ["Uni2-VGA16", "FullGreek-VGA16"],
    14: ["Uni2-VGA14"],
    8: ["Uni2-VGA8", "FullGreek-VGA8"],
}

# Look-alike code points to try when a font lacks a code point itself.
ALTERNATES = {
    0x25BA: [0x25B6],  # black right-pointing pointer -> triangle
    0x25C4: [0x25C0],  # black left-pointing pointer -> triangle
}

# The console-setup VGA8 fonts give most Greek letters other characters'
# glyphs (├ for Γ, ≡ for π, ╚ for Θ, ÷ for φ, ...), so these are not taken
# from any 8-line font.
WRONG_IN_FONTS = {8: {0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE}}

# 8x8 glyphs drawn here: those no 8-line font has right, in the style of the
# font's own letters.
HAND_8X8 = {
    0x9E: ["####....", "##.##...", "##.##.#.", "####.###", "##....#.", "##....#.", "##.....#", "........"],  # ₧
    0xA9: ["........", "........", "........", "######..", "##......", "##......", "........", "........"],  # ⌐
    0xE0: ["........", "........", ".###.##.", "##.###..", "##..##..", "##.###..", ".###.##.", "........"],  # α
    0xE2: ["#######.", ".##...#.", ".##.....", ".##.....", ".##.....", ".##.....", "####....", "........"],  # Γ
    0xE3: ["........", "#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..", "........"],  # π
    0xE4: ["#######.", "##...##.", ".##.....", "..##....", ".##.....", "##...##.", "#######.", "........"],  # Σ
    0xE5: ["........", "........", ".######.", "##.##...", "##.##...", "##.##...", ".###....", "........"],  # σ
    0xE7: ["........", ".###.##.", "##.###..", "...##...", "...##...", "...##...", "...##...", "........"],  # τ
    0xE8: ["######..", "..##....", ".####...", "##..##..", "##..##..", ".####...", "..##....", "######.."],  # Φ
    0xE9: ["..###...", ".##.##..", "##...##.", "#######.", "##...##.", ".##.##..", "..###...", "........"],  # Θ
    0xEA: ["..###...", ".##.##..", "##...##.", "##...##.", ".##.##..", ".##.##..", "###.###.", "........"],  # Ω
    0xEB: ["..####..", ".##.....", "..##....", ".#####..", "##..##..", "##..##..", ".####...", "........"],  # δ
    0xEC: ["........", "........", ".##.##..", "#..#..#.", "#..#..#.", ".##.##..", "........", "........"],  # ∞
    0xED: [".....##.", "....##..", ".######.", "##.##.##", "##.##.##", ".######.", ".##.....", "##......"],  # φ
    0xEE: ["..###...", ".##.....", "##......", "#####...", "##......", ".##.....", "..###...", "........"],  # ε
    0xEF: ["........", "..###...", ".##.##..", "##...##.", "##...##.", "##...##.", "##...##.", "........"],  # ∩
    0xF0: ["........", "######..", "........", "######..", "........", "######..", "........", "........"],  # ≡
}

# Drawn here, not taken from the fonts.
BLANK = (0x00, 0x20, 0xFF)
DRAWN = (0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF)


class Font:
    def __init__(self, name, height, width, glyphs, unicode_map):
        self.name = name
        self.height = height
        self.width = width
        self.glyphs = glyphs            # list of bytes, one per glyph, row-major
        self.unicode_map = unicode_map  # code point -> glyph index

    def rows(self, index):
        """The glyph as one byte per row, bit 7 leftmost (8-wide fonts only)."""
        stride = (self.width + 7) // 8
        g = self.glyphs[index]
        return [g[r * stride] for r in range(self.height)]


def read_psf(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    name = os.path.basename(path).split(".")[0]
    if data[:2] == b"\x36\x04":
        mode, charsize = data[2], data[3]
        count = 512 if mode & 1 else 256
        height, width = charsize, 8
        pos = 4
        glyphs = [data[pos + i * charsize: pos + (i + 1) * charsize] for i in range(count)]
        pos += count * charsize
        umap = {}
        if mode & 0x06:
            # Per glyph: 16-bit code points, FFFEh starts sequences, FFFFh ends.
            for index in range(count):
                in_seq = False
                while pos + 1 < len(data):
                    u = data[pos] | (data[pos + 1] << 8)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        in_seq = True
                    elif not in_seq:
                        umap.setdefault(u, index)
        return Font(name, height, width, glyphs, umap)
    if data[:4] == b"\x72\xb5\x4a\x86":
        def u32(at):
            return int.from_bytes(data[at:at + 4], "little")
        headersize, flags, count = u32(8), u32(12), u32(16)
        charsize, height, width = u32(20), u32(24), u32(28)
        pos = headersize
        glyphs = [data[pos + i * charsize: pos + (i + 1) * charsize] for i in range(count)]
        pos += count * charsize
        umap = {}
        if flags & 1:
            # Per glyph: UTF-8 characters, FEh starts sequences, FFh ends.
            for index in range(count):
                end = data.index(b"\xff", pos)
                entry = data[pos:end]
                pos = end + 1
                singles = entry.split(b"\xfe")[0]
                for ch in singles.decode("utf-8", errors="ignore"):
                    umap.setdefault(ord(ch), index)
        return Font(name, height, width, glyphs, umap)
    raise ValueError(f"{path}: not a PSF font")


def drawn_glyph(code, height):
    """The shades and block elements, exact for any height."""
    half = height // 2
    if code in BLANK:
        return [0] * height
    if code == 0xDB:
        return [0xFF] * height
    if code == 0xDC:  # lower half: for 14 lines rows 7-13
        return [0x00] * half + [0xFF] * (height - half)
    if code == 0xDF:
        return [0xFF] * half + [0x00] * (height - half)
    if code == 0xDD:
        return [0xF0] * height
    if code == 0xDE:
        return [0x0F] * height
    light = [0x88 if r % 2 == 0 else 0x22 for r in range(height)]  # 25%
    if code == 0xB0:
        return light
    if code == 0xB1:
        return [0xAA if r % 2 == 0 else 0x55 for r in range(height)]  # 50%
    if code == 0xB2:
        return [b ^ 0xFF for b in light]  # 75%
    raise KeyError(code)


def load_candidates(font_dir, height):
    fonts = []
    for name in CANDIDATES[height]:
        path = os.path.join(font_dir, name + ".psf.gz")
        if not os.path.exists(path):
            continue
        font = read_psf(path)
        if font.width != 8 or font.height != height:
            continue
        font.stand_ins = stand_ins(font)
        fonts.append(font)
    return fonts


def stand_ins(font):
    """Glyph indexes the font gives to two or more code page characters: one of
    them at least is a stand-in (a single line for a double one, say), and
    since it is not known which, neither is taken from this font."""
    owners = {}
    for code in range(256):
        if code in BLANK:
            continue
        index = font.unicode_map.get(CP437[code])
        if index is not None:
            owners.setdefault(index, set()).add(code)
    font.owned = set(owners)
    return {index for index, codes in owners.items() if len(codes) > 1}


def find(fonts, cp, alternate=False):
    # An alternate is only good where it is not some other character's glyph
    # (Uni2 gives the triangles the arrow's).
    # A blank glyph for a character that has ink is a hole in the font.
    for font in fonts:
        index = font.unicode_map.get(cp)
        if index is None or index in font.stand_ins or (alternate and index in font.owned):
            continue
        if not any(font.rows(index)):
            continue
        return font, index
    return None, None


def lookup(fonts, code):
    """(rows, source) of a code from the fonts, or (None, None)."""
    cp = CP437[code]
    if code in WRONG_IN_FONTS.get(fonts[0].height, ()):
        return None, None
    font, index = find(fonts, cp)
    if font is not None:
        return font.rows(index), font.name
    for alt in ALTERNATES.get(cp, []):
        font, index = find(fonts, alt, alternate=True)
        if font is not None:
            return font.rows(index), f"{font.name} U+{alt:04X}"
    return None, None


def build_table(fonts, height, derived_from, notes):
    """The 256 glyphs of one height. derived_from: the finished 8x16 table, to
    cut 14-line glyphs from (the VGA 8x14 design is mostly the 8x16 one without
    its two bottom rows)."""
    table = []
    for code in range(256):
        if code in BLANK or code in DRAWN:
            table.append(drawn_glyph(code, height))
            continue
        rows, source = lookup(fonts, code)
        if rows is None and height == 14 and derived_from is not None:
            rows, source = derived_from[code][:14], "8x16 without its two bottom rows"
        if rows is None and height == 8 and code in HAND_8X8:
            rows = [int(r.replace(".", "0").replace("#", "1"), 2) for r in HAND_8X8[code]]
            source = "drawn by hand"
        if rows is None:
            rows, source = [0] * height, "missing, left blank"
        if source != fonts[0].name:
            notes.setdefault(f"8x{height} {source}", []).append(code)
        table.append(rows)
    return table


def c_char_comment(code):
    cp = CP437[code]
    if code == 0:
        return "NUL"
    if cp == 0x20:
        return "space"
    if cp == 0xA0:
        return "no-break space"
    if cp == 0x5C:
        return "backslash"  # a trailing backslash would continue the comment
    return chr(cp)


def note_lines(notes):
    lines = []
    for source, codes in notes.items():
        text = f"{source}:"
        for code in codes:
            if len(text) > 84:
                lines.append(text)
                text = "    "
            text += f" {code:02X}"
        lines.append(text)
    return lines


def emit(tables, fonts_used, notes):
    out = []
    out.append("// Generated by tools/psf2cpp.py from Debian console-setup fonts (public domain):")
    for height in (16, 14, 8):
        out.append(f"//   8x{height}: {', '.join(fonts_used[height])}")
    out.append("// Blank 00h/20h/FFh, shades B0h-B2h and blocks DBh-DFh are drawn by the converter.")
    out.append("// Glyphs not from the first font of their size:")
    for line in note_lines(notes):
        out.append(f"//   {line}")
    out.append("// Do not edit; re-run  python3 tools/psf2cpp.py --out platform/font.cpp")
    out.append("#include \"platform/font.h\"")
    out.append("")
    for height in (16, 14, 8):
        out.append(f"const uint8_t Font8x{height}[256][{height}] = {{")
        for code, rows in enumerate(tables[height]):
            body = ", ".join(f"0x{b:02X}" for b in rows)
            out.append(f"    {{{body}}},  // {code:02X}h {c_char_comment(code)}")
        out.append("};")
        out.append("")
    return "\n".join(out)


def report(font_dir):
    for height in (16, 14, 8):
        for font in load_candidates(font_dir, height):
            missing = [c for c in range(256) if c not in BLANK and c not in DRAWN
                       and CP437[c] not in font.unicode_map]
            shared = [c for c in range(256) if c not in BLANK and c not in DRAWN
                      and font.unicode_map.get(CP437[c]) in font.stand_ins]
            print(f"{font.name}: {len(font.glyphs)} glyphs")
            print(f"  missing {len(missing)}: {' '.join(f'{c:02X}' for c in missing)}")
            print(f"  stand-ins {len(shared)}: {' '.join(f'{c:02X}' for c in shared)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--out", default="platform/font.cpp")
    parser.add_argument("--report", action="store_true")
    args = parser.parse_args()
    if args.report:
        report(args.fonts)
        return 0
    tables, fonts_used, notes = {}, {}, {}
    for height in (16, 14, 8):
        fonts = load_candidates(args.fonts, height)
        if not fonts:
            print(f"no 8x{height} console-setup font in {args.fonts}", file=sys.stderr)
            return 1
        tables[height] = build_table(fonts, height, tables.get(16), notes)
        named = " ".join(notes)
        fonts_used[height] = [f.name for i, f in enumerate(fonts) if i == 0 or f.name in named]
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(emit(tables, fonts_used, notes))
    for line in note_lines(notes):
        print(line, file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
