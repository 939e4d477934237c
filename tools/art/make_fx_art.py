#!/usr/bin/env python3
"""Writes the pictures of the claim badges and the claim effects under assets/fx/.

    python3 tools/art/make_fx_art.py [--build-dir DIR]

Faces (badge-<key>.png): a glossy round key of 196 px in a 256 px square with its
character. Halos (badge-halo-<kind>.png): a soft ring in the kind's colour behind the
face, same square. Glyphs (char-<key>.png): the big characters of the effects, light
gold so that a tint by the kind's colour reads, with 60 px of transparent margin on
every side and 5 px more above and below.

The characters are outlines from the installed Noto CJK fonts, drawn into SVG and
rendered to PNG by art_helper (see make_art.py). Running it again writes the same files.
"""

import argparse
import os
import subprocess
import sys
import tempfile

from make_art import ASSETS, BOLD, SANS, SERIF, build_helper, helper_env, load_glyphs, n, svg, write

FX = os.path.join(ASSETS, "fx")

SIDE = 256
DISC = 196  # the visible circle of a face
PAD = 60    # transparent margin of a glyph picture
GLYPH_H = 200  # height of a glyph picture's character

COLORS = {"hu": "#ff5a2a", "zimo": "#ff5a2a", "kong": "#a64dff", "pong": "#2e8cff",
          "chow": "#2fd36b", "pass": "#5fe3c8"}
TEXT = {"chow": "吃", "pong": "碰", "kong": "杠", "hu": "胡", "zimo": "自摸", "pass": "过", "ting": "听"}
FACES = ["chow", "pong", "kong", "hu", "zimo", "pass"]
HALOS = ["chow", "pong", "kong", "hu", "pass"]
GLYPHS = ["chow", "pong", "kong", "hu", "zimo", "pass", "ting"]


def rgb(hex_color):
    h = hex_color.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]


def hexed(c):
    return "#" + "".join(f"{round(max(0.0, min(1.0, v)) * 255):02x}" for v in c)


def darkened(hex_color, k):
    return hexed([v * (1 - k) for v in rgb(hex_color)])


def lightened(hex_color, k):
    return hexed([v + (1 - v) * k for v in rgb(hex_color)])


def text_paths(gl, text, cx, cy, max_w, max_h, gap_ratio=0.06, fill="#ffffff", opacity=1.0, stroke_px=0.0):
    """The characters of text in one row, scaled as one to fit max_w x max_h, their box
    centred on (cx, cy): one <path> per character, filled, and outlined in the same colour
    stroke_px wide (in picture pixels) when that is above 0."""
    glyphs = [gl[ch] for ch in text]
    gap = gap_ratio * 100
    width = sum(g["w"] for g in glyphs) + gap * (len(glyphs) - 1)
    height = max(g["h"] for g in glyphs)
    s = min(max_w / width, max_h / height)
    extra = f' fill="{fill}"'
    if opacity < 1:
        extra += f' fill-opacity="{n(opacity)}"'
    if stroke_px > 0:
        extra += f' stroke="{fill}" stroke-width="{n(stroke_px / s)}" stroke-linejoin="round"'
        if opacity < 1:
            extra += f' stroke-opacity="{n(opacity)}"'
    x = cx - width * s / 2
    out = ""
    for g in glyphs:
        tx = x - g["x"] * s
        ty = cy - (g["y"] + g["h"] / 2) * s
        rule = ' fill-rule="evenodd"' if g["evenodd"] else ""
        out += (f'<path{rule}{extra} transform="matrix({n(s)} 0 0 {n(s)} {n(tx)} {n(ty)})"'
                f' d="{g["d"]}"/>\n')
        x += (g["w"] + gap) * s
    return out, width * s, height * s


def face_svg(gl, key):
    base = COLORS[key]
    c = SIDE / 2
    r = DISC / 2
    defs = (f'<radialGradient id="drop" cx="0.5" cy="0.5" r="0.5">\n'
            f'<stop offset="0.78" stop-color="#000000" stop-opacity="0.5"/>\n'
            f'<stop offset="1" stop-color="#000000" stop-opacity="0"/>\n</radialGradient>\n'
            f'<radialGradient id="body" cx="0.5" cy="0.36" r="0.66">\n'
            f'<stop offset="0" stop-color="{lightened(base, 0.38)}"/>\n'
            f'<stop offset="0.62" stop-color="{base}"/>\n'
            f'<stop offset="1" stop-color="{darkened(base, 0.3)}"/>\n</radialGradient>\n'
            f'<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">\n'
            f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.62"/>\n'
            f'<stop offset="1" stop-color="#ffffff" stop-opacity="0"/>\n</linearGradient>\n')
    body = f'<circle cx="{c}" cy="{c + 8}" r="{r + 16}" fill="url(#drop)"/>\n'
    body += f'<circle cx="{c}" cy="{c}" r="{r}" fill="{darkened(base, 0.5)}"/>\n'
    body += f'<circle cx="{c}" cy="{c}" r="{r - 3}" fill="{lightened(base, 0.55)}"/>\n'
    body += f'<circle cx="{c}" cy="{c}" r="{r - 8}" fill="url(#body)"/>\n'
    body += (f'<circle cx="{c}" cy="{c}" r="{r - 8}" fill="none" stroke="{darkened(base, 0.45)}"'
             f' stroke-opacity="0.5" stroke-width="2"/>\n')
    # The character: a dark outline, a drop below it, then the white fill.
    wide = len(TEXT[key]) > 1
    max_w, max_h = (142, 84) if wide else (112, 112)
    cy = c + 4
    dark = darkened(base, 0.55)
    shadow, _, _ = text_paths(gl, TEXT[key], c, cy + 5, max_w, max_h, fill=dark, opacity=0.6, stroke_px=12)
    outline, _, _ = text_paths(gl, TEXT[key], c, cy, max_w, max_h, fill=dark, stroke_px=10)
    fill, _, _ = text_paths(gl, TEXT[key], c, cy, max_w, max_h)
    body += shadow + outline + fill
    # Gloss over the upper half, the character included, as on a glass key.
    body += f'<ellipse cx="{c}" cy="{c - r * 0.45}" rx="{r * 0.68}" ry="{r * 0.42}" fill="url(#gloss)"/>\n'
    return svg(SIDE, SIDE, body, defs)


def halo_svg(kind):
    base = COLORS[kind]
    glow = lightened(base, 0.2)
    inner = DISC / SIDE  # where the face's circle ends, as a share of the radius
    defs = (f'<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">\n'
            f'<stop offset="{n(inner - 0.14)}" stop-color="{glow}" stop-opacity="0"/>\n'
            f'<stop offset="{n(inner - 0.02)}" stop-color="{glow}" stop-opacity="0.9"/>\n'
            f'<stop offset="{n(inner + 0.08)}" stop-color="{glow}" stop-opacity="0.45"/>\n'
            f'<stop offset="1" stop-color="{glow}" stop-opacity="0"/>\n</radialGradient>\n')
    body = f'<circle cx="{SIDE / 2}" cy="{SIDE / 2}" r="{SIDE / 2}" fill="url(#halo)"/>\n'
    return svg(SIDE, SIDE, body, defs)


def glyph_svg(gl, key):
    """The character GLYPH_H high; the picture PAD wider on each side and PAD + 5 taller."""
    text = TEXT[key]
    _, w, h = text_paths(gl, text, 0, 0, 10000, GLYPH_H, gap_ratio=0.04)
    width = round(w) + 2 * PAD
    height = GLYPH_H + 2 * PAD + 10
    cx, cy = width / 2, height / 2
    defs = ('<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">\n'
            '<stop offset="0" stop-color="#fffdf2"/>\n'
            '<stop offset="0.5" stop-color="#ffeeb8"/>\n'
            '<stop offset="1" stop-color="#f2c65a"/>\n</linearGradient>\n')
    fit = dict(max_w=10000, max_h=GLYPH_H, gap_ratio=0.04)
    shadow, _, _ = text_paths(gl, text, cx, cy + 8, fill="#000000", opacity=0.45, stroke_px=18, **fit)
    outline, _, _ = text_paths(gl, text, cx, cy, fill="#6b3a08", stroke_px=14, **fit)
    fill, _, _ = text_paths(gl, text, cx, cy, fill="url(#gold)", **fit)
    return svg(width, height, shadow + outline + fill, defs), width, height


def render(helper, tmp, name, text, w, h):
    src = os.path.join(tmp, f"{name}.svg")
    write(src, text)
    os.makedirs(FX, exist_ok=True)
    subprocess.run([helper, "png", src, os.path.join(FX, f"{name}.png"), str(w), str(h)], check=True,
                   env=helper_env(), stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(tempfile.gettempdir(), "mj-art-helper"),
                        help="where art_helper is built")
    args = parser.parse_args()
    helper = build_helper(args.build_dir)
    chars = "".join(sorted(set("".join(TEXT.values()))))
    sans = load_glyphs(helper, SANS, chars)
    serif = load_glyphs(helper, SERIF, chars)
    with tempfile.TemporaryDirectory() as tmp:
        for key in FACES:
            render(helper, tmp, f"badge-{key}", face_svg(sans, key), SIDE, SIDE)
        for kind in HALOS:
            render(helper, tmp, f"badge-halo-{kind}", halo_svg(kind), SIDE, SIDE)
        for key in GLYPHS:
            text, w, h = glyph_svg(serif, key)
            render(helper, tmp, f"char-{key}", text, w, h)
    print(f"claim pictures written under {FX}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
