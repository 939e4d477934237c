#!/usr/bin/env python3
"""Writes the client's own art: the 34 tile faces and the jade back, and the emote images.

    python3 tools/art/make_art.py [--build-dir DIR]

Characters on the tile faces are stored as outlines, so the faces look the same on a
device without any CJK font. The outlines come from the installed Noto CJK fonts through
art_helper (a small Qt program next to this script, built into DIR), which also renders
the VIP emotes to PNG. Output is deterministic: running the script again rewrites the
same files.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
HELPER_SRC = os.path.join(ROOT, "tools", "art", "art_helper")

SERIF = "Noto Serif CJK SC"
SANS = "Noto Sans CJK SC"
BOLD = 700

# Tile ink.
INK = "#1b2233"
RED = "#c1272d"
RED_DARK = "#7d1419"
GREEN = "#137a45"
GREEN_DARK = "#0b4d2b"
GREEN_LIGHT = "#5cbf7f"
BLUE = "#1d4e89"
BLUE_DARK = "#12325a"
PAPER = "#fbf7ea"  # the holes of the dots, close to the front's ivory

TILE_W, TILE_H = 120, 160
EMOTE = 128

RANKS = "一二三四五六七八九"
HONORS = "东南西北中发白"

# Emote ids of the table: name and whether it is a VIP (PNG) emote.
DEFAULT_EMOTES = ["grin", "joy", "sob", "rage", "cool", "think", "thumbs_up", "clap", "pray",
                  "sleep", "money_face", "scream"]
VIP_EMOTES = ["egg", "flower", "brick", "kiss", "tomato", "bomb", "beer", "money_bag"]
VIP_PNG_SIZE = 256


def n(v):
    """A number as short SVG text."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(w, h, body, defs=""):
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
    if defs:
        head += f"<defs>\n{defs}</defs>\n"
    return head + body + "</svg>\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# ---------------------------------------------------------------- helper and glyphs

def build_helper(build_dir):
    subprocess.run(["cmake", "-S", HELPER_SRC, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "art_helper")


def helper_env():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def load_glyphs(helper, family, text):
    out = subprocess.run([helper, "glyphs", family, str(BOLD), text], check=True,
                         capture_output=True, text=True, env=helper_env())
    return json.loads(out.stdout)


class Glyphs:
    def __init__(self, helper):
        self.serif = load_glyphs(helper, SERIF, RANKS + "万" + HONORS[:6])
        self.sans = load_glyphs(helper, SANS, "$")

    @staticmethod
    def place(g, em, cx, cy, fill, extra=""):
        """The glyph g scaled to em units, its box centred on (cx, cy)."""
        s = em / 100.0
        tx = cx - (g["x"] + g["w"] / 2) * s
        ty = cy - (g["y"] + g["h"] / 2) * s
        rule = ' fill-rule="evenodd"' if g["evenodd"] else ""
        return (f'<path fill="{fill}"{rule}{extra} transform="matrix({n(s)} 0 0 {n(s)} {n(tx)} {n(ty)})"'
                f' d="{g["d"]}"/>\n')


# ---------------------------------------------------------------- tiles

def characters_face(gl, rank):
    body = gl.place(gl.serif[RANKS[rank - 1]], 58, 60, 44, INK)
    body += gl.place(gl.serif["万"], 64, 60, 114, RED)
    return body


def dot(cx, cy, r, color, core=RED):
    """One circle of the dots suit: a ring, a paper gap, an inner ring and a core."""
    dark = {RED: RED_DARK, GREEN: GREEN_DARK, BLUE: BLUE_DARK}[color]
    out = f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" fill="{color}" stroke="{dark}" stroke-width="{n(r * 0.08)}"/>\n'
    out += f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r * 0.74)}" fill="{PAPER}"/>\n'
    # Eight notches in the paper ring, as on printed tiles.
    for k in range(8):
        a = k * math.pi / 4
        out += (f'<circle cx="{n(cx + math.cos(a) * r * 0.6)}" cy="{n(cy + math.sin(a) * r * 0.6)}"'
                f' r="{n(r * 0.09)}" fill="{color}"/>\n')
    out += f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r * 0.42)}" fill="{color}"/>\n'
    out += f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r * 0.22)}" fill="{PAPER}"/>\n'
    out += f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r * 0.12)}" fill="{core}"/>\n'
    return out


def big_dot():
    cx, cy = 60, 80
    out = f'<circle cx="{cx}" cy="{cy}" r="46" fill="{GREEN}" stroke="{GREEN_DARK}" stroke-width="2"/>\n'
    out += f'<circle cx="{cx}" cy="{cy}" r="40" fill="{PAPER}"/>\n'
    for k in range(16):
        a = k * math.pi / 8
        out += (f'<circle cx="{n(cx + math.cos(a) * 33)}" cy="{n(cy + math.sin(a) * 33)}" r="4.2"'
                f' fill="{RED if k % 2 == 0 else BLUE}"/>\n')
    out += f'<circle cx="{cx}" cy="{cy}" r="25" fill="{BLUE}" stroke="{BLUE_DARK}" stroke-width="1.5"/>\n'
    out += f'<circle cx="{cx}" cy="{cy}" r="18" fill="{PAPER}"/>\n'
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        out += (f'<ellipse cx="{n(cx + math.cos(a) * 11)}" cy="{n(cy + math.sin(a) * 11)}" rx="4.5" ry="2.2"'
                f' fill="{GREEN}" transform="rotate({n(math.degrees(a))} {n(cx + math.cos(a) * 11)}'
                f' {n(cy + math.sin(a) * 11)})"/>\n')
    out += f'<circle cx="{cx}" cy="{cy}" r="6" fill="{RED}"/>\n'
    return out


DOT_LAYOUTS = {
    2: [((60, 46), 25, GREEN), ((60, 114), 25, BLUE)],
    3: [((32, 36), 21, BLUE), ((60, 80), 21, RED), ((88, 124), 21, GREEN)],
    4: [((35, 48), 22, BLUE), ((85, 48), 22, GREEN), ((35, 112), 22, GREEN), ((85, 112), 22, BLUE)],
    5: [((33, 40), 19, BLUE), ((87, 40), 19, GREEN), ((60, 80), 19, RED),
        ((33, 120), 19, GREEN), ((87, 120), 19, BLUE)],
    6: [((37, 33), 18, GREEN), ((83, 33), 18, GREEN),
        ((37, 87), 18, RED), ((83, 87), 18, RED), ((37, 128), 18, RED), ((83, 128), 18, RED)],
    7: [((28, 26), 14.5, GREEN), ((60, 42), 14.5, GREEN), ((92, 58), 14.5, GREEN),
        ((38, 98), 16.5, RED), ((82, 98), 16.5, RED), ((38, 134), 16.5, RED), ((82, 134), 16.5, RED)],
    8: [((38, y), 16.5, BLUE) for y in (27, 62, 98, 133)] + [((82, y), 16.5, BLUE) for y in (27, 62, 98, 133)],
    9: [((x, 34), 16, BLUE) for x in (26, 60, 94)] + [((x, 80), 16, RED) for x in (26, 60, 94)]
       + [((x, 126), 16, GREEN) for x in (26, 60, 94)],
}


def dots_face(rank):
    if rank == 1:
        return big_dot()
    return "".join(dot(cx, cy, r, c) for (cx, cy), r, c in DOT_LAYOUTS[rank])


def stick(cx, cy, length, color=GREEN, angle=0.0, width=15.0):
    """One bamboo stick: three joined segments with darker nodes and a light stripe."""
    dark = GREEN_DARK if color == GREEN else RED_DARK
    light = GREEN_LIGHT if color == GREEN else "#e8737a"
    h = length / 2
    seg = length / 3
    parts = []
    for k in range(3):
        y0 = -h + k * seg + 1.2
        parts.append(f'<rect x="{n(-width / 2)}" y="{n(y0)}" width="{n(width)}" height="{n(seg - 2.4)}"'
                     f' rx="{n(width * 0.35)}" fill="{color}" stroke="{dark}" stroke-width="1.1"/>')
        parts.append(f'<rect x="{n(-width * 0.12)}" y="{n(y0 + 2.5)}" width="{n(width * 0.24)}"'
                     f' height="{n(seg - 7.4)}" rx="1" fill="{light}"/>')
    for k in range(4):
        y = -h + k * seg
        parts.append(f'<rect x="{n(-width / 2 - 1.6)}" y="{n(y - 1.6)}" width="{n(width + 3.2)}" height="3.2"'
                     f' rx="1.6" fill="{dark}"/>')
    return (f'<g transform="translate({n(cx)} {n(cy)}) rotate({n(angle)})">\n'
            + "\n".join(parts) + "\n</g>\n")


STICK_LAYOUTS = {
    2: [(60, 46, 54), (60, 114, 54)],
    3: [(60, 46, 54), (36, 114, 54), (84, 114, 54)],
    4: [(36, 46, 54), (84, 46, 54), (36, 114, 54), (84, 114, 54)],
    5: [(28, 46, 54), (92, 46, 54), (60, 80, 54, RED), (28, 114, 54), (92, 114, 54)],
    6: [(x, y, 54) for y in (46, 114) for x in (26, 60, 94)],
    7: [(60, 31, 38, RED)] + [(x, y, 42) for y in (79, 129) for x in (26, 60, 94)],
    8: [(20, 46, 54), (46, 46, 54, GREEN, 20), (74, 46, 54, GREEN, -20), (100, 46, 54),
        (20, 114, 54), (46, 114, 54, GREEN, -20), (74, 114, 54, GREEN, 20), (100, 114, 54)],
    9: [(x, y, 42, RED if x == 60 else GREEN) for y in (30, 80, 130) for x in (26, 60, 94)],
}


def bird():
    """The one of bamboo: a peacock on a bamboo perch."""
    out = []
    # Tail: a fan of long feathers with eyes.
    for ang, length, col in ((-62, 50, GREEN), (-40, 52, BLUE), (-18, 48, GREEN), (4, 42, BLUE)):
        a = math.radians(ang)
        bx, by = 66, 98
        tx, ty = bx + math.cos(a) * length, by + math.sin(a) * length
        mx, my = (bx + tx) / 2, (by + ty) / 2
        out.append(f'<ellipse cx="{n(mx)}" cy="{n(my)}" rx="{n(length / 2)}" ry="7.5" fill="{col}"'
                   f' stroke="{GREEN_DARK}" stroke-width="1" transform="rotate({ang} {n(mx)} {n(my)})"/>')
        ex, ey = bx + math.cos(a) * length * 0.8, by + math.sin(a) * length * 0.8
        out.append(f'<circle cx="{n(ex)}" cy="{n(ey)}" r="5" fill="#e9b43a"/>')
        out.append(f'<circle cx="{n(ex)}" cy="{n(ey)}" r="2.6" fill="{RED}"/>')
    # Perch.
    out.append(stick(60, 138, 74, GREEN, 90, 9))
    # Legs.
    out.append(f'<path d="M52 112 L48 134 M64 112 L66 134" stroke="{RED_DARK}" stroke-width="3"'
               f' stroke-linecap="round" fill="none"/>')
    out.append(f'<path d="M42 134 L54 134 M60 134 L72 134" stroke="{RED_DARK}" stroke-width="2.5"'
               f' stroke-linecap="round" fill="none"/>')
    # Body and breast.
    out.append(f'<ellipse cx="58" cy="96" rx="24" ry="19" fill="{GREEN}" stroke="{GREEN_DARK}" stroke-width="1.5"'
               f' transform="rotate(-25 58 96)"/>')
    out.append(f'<ellipse cx="48" cy="92" rx="11" ry="15" fill="{RED}" transform="rotate(-20 48 92)"/>')
    # Wing with scalloped feathers.
    out.append(f'<path d="M56 84 Q80 76 84 96 Q70 112 56 104 Z" fill="{BLUE}" stroke="{BLUE_DARK}"'
               f' stroke-width="1.2"/>')
    for k in range(3):
        out.append(f'<path d="M{62 + k * 6} {90 + k * 3} q4 6 0 10" stroke="{PAPER}" stroke-width="1.6"'
                   f' fill="none"/>')
    # Neck and head.
    out.append(f'<path d="M44 86 Q36 70 40 56 L52 58 Q50 72 56 84 Z" fill="{GREEN}" stroke="{GREEN_DARK}"'
               f' stroke-width="1.2"/>')
    out.append(f'<circle cx="44" cy="50" r="12" fill="{BLUE}" stroke="{BLUE_DARK}" stroke-width="1.5"/>')
    # Crest.
    for dx, h in ((-4, 14), (1, 17), (6, 14)):
        out.append(f'<path d="M{44 + dx} 39 L{44 + dx * 1.6} {39 - h}" stroke="{GREEN_DARK}" stroke-width="1.5"/>')
        out.append(f'<circle cx="{n(44 + dx * 1.6)}" cy="{39 - h}" r="2.6" fill="{RED}"/>')
    # Beak and eye.
    out.append(f'<path d="M33 47 L20 52 L33 55 Z" fill="#e9b43a" stroke="#a8761c" stroke-width="1"/>')
    out.append(f'<circle cx="42" cy="48" r="4" fill="{PAPER}"/>')
    out.append(f'<circle cx="41" cy="48" r="2.2" fill="{INK}"/>')
    return "\n".join(out) + "\n"


def bamboo_face(rank):
    if rank == 1:
        return bird()
    out = ""
    for item in STICK_LAYOUTS[rank]:
        cx, cy, length = item[:3]
        color = item[3] if len(item) > 3 else GREEN
        angle = item[4] if len(item) > 4 else 0
        out += stick(cx, cy, length, color, angle)
    return out


def honor_face(gl, rank):
    if rank == 7:  # 白: the blue frame of the white dragon
        return (f'<rect x="16" y="20" width="88" height="120" rx="6" fill="none" stroke="{BLUE}" stroke-width="7"/>\n'
                f'<rect x="27" y="31" width="66" height="98" rx="3" fill="none" stroke="{BLUE}" stroke-width="2.5"/>\n')
    ch = HONORS[rank - 1]
    color = {5: RED, 6: GREEN}.get(rank, INK)
    return gl.place(gl.serif[ch], 96, 60, 80, color)


def write_tiles(gl):
    for suit in (1, 2, 3, 4):
        for rank in range(1, 10 if suit < 4 else 8):
            if suit == 1:
                body = characters_face(gl, rank)
            elif suit == 2:
                body = dots_face(rank)
            elif suit == 3:
                body = bamboo_face(rank)
            else:
                body = honor_face(gl, rank)
            write(os.path.join(ASSETS, "tiles", f"{suit * 10 + rank}.svg"), svg(TILE_W, TILE_H, body))
    write(os.path.join(ASSETS, "tiles", "back_jade.svg"), jade_back())
    write(os.path.join(ASSETS, "tiles", "front.svg"), ivory_front())


def ivory_front():
    """The blank front under every face: ivory on a jade edge that shows the tile's depth."""
    defs = ('<linearGradient id="ivory" x1="0" y1="0" x2="0.35" y2="1">\n'
            '<stop offset="0" stop-color="#fffdf6"/>\n<stop offset="0.7" stop-color="#f6f0df"/>\n'
            '<stop offset="1" stop-color="#e9dfc6"/>\n</linearGradient>\n')
    body = ('<rect x="1" y="1" width="118" height="158" rx="12" fill="#0d5e44"/>\n'
            '<rect x="1" y="1" width="118" height="152" rx="12" fill="#d9cfb4"/>\n'
            '<rect x="2" y="2" width="116" height="148" rx="11" fill="url(#ivory)"/>\n'
            '<rect x="2.5" y="2.5" width="115" height="147" rx="10.5" fill="none" stroke="#ffffff"'
            ' stroke-opacity="0.8" stroke-width="1"/>\n')
    return svg(TILE_W, TILE_H, body, defs)


def jade_back():
    defs = ('<linearGradient id="jade" x1="0" y1="0" x2="1" y2="1">\n'
            '<stop offset="0" stop-color="#3cc092"/>\n<stop offset="0.45" stop-color="#17855f"/>\n'
            '<stop offset="1" stop-color="#0a5640"/>\n</linearGradient>\n'
            '<radialGradient id="glow" cx="0.35" cy="0.25" r="0.6">\n'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>\n'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/>\n</radialGradient>\n')
    body = ('<rect x="1" y="1" width="118" height="158" rx="12" fill="#07412f"/>\n'
            '<rect x="2" y="2" width="116" height="150" rx="11" fill="url(#jade)"/>\n'
            '<rect x="2" y="2" width="116" height="150" rx="11" fill="url(#glow)"/>\n'
            '<rect x="9" y="9" width="102" height="136" rx="7" fill="none" stroke="#bff0dc"'
            ' stroke-opacity="0.45" stroke-width="2"/>\n')
    # A carved lattice emblem in the middle.
    cx, cy = 60, 77
    body += (f'<path d="M{cx} {cy - 34} L{cx + 26} {cy} L{cx} {cy + 34} L{cx - 26} {cy} Z" fill="none"'
             ' stroke="#d8fbe9" stroke-opacity="0.5" stroke-width="2.5"/>\n')
    body += f'<circle cx="{cx}" cy="{cy}" r="13" fill="none" stroke="#d8fbe9" stroke-opacity="0.55" stroke-width="2.5"/>\n'
    body += f'<circle cx="{cx}" cy="{cy}" r="5" fill="#d8fbe9" fill-opacity="0.55"/>\n'
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        x, y = cx + sx * 36, cy + sy * 52
        body += (f'<path d="M{x} {y - 6} L{x + 6} {y} L{x} {y + 6} L{x - 6} {y} Z"'
                 ' fill="#d8fbe9" fill-opacity="0.4"/>\n')
    return svg(TILE_W, TILE_H, body, defs)


# ---------------------------------------------------------------- emotes

SKIN = "#ffcc4d"
SKIN_EDGE = "#c98a1a"
FACE_DARK = "#4a2a0a"
TEAR = "#5ab4f0"


def face_defs(top="#ffe680", edge="#f5a623", gid="face"):
    return (f'<radialGradient id="{gid}" cx="0.42" cy="0.35" r="0.7">\n'
            f'<stop offset="0" stop-color="{top}"/>\n<stop offset="1" stop-color="{edge}"/>\n'
            '</radialGradient>\n')


def face(gid="face", stroke="#d48a12"):
    return f'<circle cx="64" cy="64" r="56" fill="url(#{gid})" stroke="{stroke}" stroke-width="3"/>\n'


def eyes(y=52, ry=10):
    return (f'<ellipse cx="44" cy="{y}" rx="6.5" ry="{ry}" fill="{FACE_DARK}"/>\n'
            f'<ellipse cx="84" cy="{y}" rx="6.5" ry="{ry}" fill="{FACE_DARK}"/>\n'
            f'<circle cx="46" cy="{y - ry * 0.4}" r="2.2" fill="#ffffff"/>\n'
            f'<circle cx="86" cy="{y - ry * 0.4}" r="2.2" fill="#ffffff"/>\n')


def stroke_path(d, color=FACE_DARK, width=5):
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round"'
            ' stroke-linejoin="round"/>\n')


def hand_palm(x, y, w, h, angle, fingers=4):
    """A flat hand: palm and fingers, rotated about the palm's centre."""
    cx, cy = x + w / 2, y + h / 2
    out = f'<g transform="rotate({n(angle)} {n(cx)} {n(cy)})">\n'
    fw = w / fingers
    for k in range(fingers):
        fh = h * (0.55 if k in (1, 2) else 0.45)
        out += (f'<rect x="{n(x + k * fw + 0.5)}" y="{n(y - fh + 8)}" width="{n(fw - 1)}" height="{n(fh)}"'
                f' rx="{n(fw / 2 - 0.5)}" fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="2"/>\n')
    out += (f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(w * 0.3)}" fill="{SKIN}"'
            f' stroke="{SKIN_EDGE}" stroke-width="2"/>\n')
    out += "</g>\n"
    return out


def emote_grin(gl):
    body = face() + eyes()
    body += (f'<path d="M28 70 Q64 76 100 70 Q96 110 64 110 Q32 110 28 70 Z" fill="{FACE_DARK}"/>\n'
             '<path d="M33 73 Q64 79 95 73 L93 85 Q64 90 35 85 Z" fill="#ffffff"/>\n'
             '<path d="M44 100 Q64 92 84 100 Q76 108 64 108 Q52 108 44 100 Z" fill="#e2504c"/>\n')
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_joy(gl):
    body = face()
    body += stroke_path("M30 56 Q42 40 56 54") + stroke_path("M72 54 Q86 40 98 56")
    body += (f'<path d="M32 68 Q64 74 96 68 Q92 106 64 106 Q36 106 32 68 Z" fill="{FACE_DARK}"/>\n'
             '<path d="M36 71 Q64 77 92 71 L90 80 Q64 84 38 80 Z" fill="#ffffff"/>\n'
             '<ellipse cx="64" cy="97" rx="15" ry="7" fill="#e2504c"/>\n')
    for x, flip in ((20, 1), (108, -1)):
        body += (f'<path d="M{x} 52 Q{x - 12 * flip} 72 {x - 4 * flip} 80 Q{x + 6 * flip} 82 {x + 4 * flip} 70'
                 f' Q{x + 2 * flip} 60 {x} 52 Z" fill="{TEAR}" stroke="#2f8fd0" stroke-width="1.5"/>\n')
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_sob(gl):
    body = face()
    body += stroke_path("M28 36 L52 44", width=4) + stroke_path("M100 36 L76 44", width=4)
    body += stroke_path("M32 54 Q44 62 56 54") + stroke_path("M72 54 Q84 62 96 54")
    body += (f'<rect x="37" y="58" width="13" height="62" rx="6" fill="{TEAR}" fill-opacity="0.9"/>\n'
             f'<rect x="78" y="58" width="13" height="62" rx="6" fill="{TEAR}" fill-opacity="0.9"/>\n')
    body += (f'<path d="M46 100 Q64 74 82 100 Q64 94 46 100 Z" fill="{FACE_DARK}" stroke="{FACE_DARK}"'
             ' stroke-width="4" stroke-linejoin="round"/>\n')
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_rage(gl):
    body = face(stroke="#a3231a")
    body += stroke_path("M28 40 L54 52", width=7) + stroke_path("M100 40 L74 52", width=7)
    body += (f'<ellipse cx="44" cy="62" rx="6" ry="7" fill="{FACE_DARK}"/>\n'
             f'<ellipse cx="84" cy="62" rx="6" ry="7" fill="{FACE_DARK}"/>\n')
    body += (f'<path d="M40 98 Q64 76 88 98 Z" fill="{FACE_DARK}"/>\n'
             '<path d="M46 92 Q64 80 82 92 L80 95 Q64 86 48 95 Z" fill="#ffffff"/>\n')
    # The vein mark of anger.
    for a in (0, 90, 180, 270):
        body += (f'<path d="M100 14 q6 0 6 6" fill="none" stroke="#8b0f0f" stroke-width="4"'
                 f' stroke-linecap="round" transform="rotate({a} 100 24)"/>\n')
    return svg(EMOTE, EMOTE, body, face_defs("#ff9a6b", "#d8342a"))


def emote_cool(gl):
    body = face()
    body += ('<path d="M18 46 L110 46 L108 54 Q104 76 84 76 Q70 76 68 58 L60 58 Q58 76 44 76 Q24 76 20 54 Z"'
             ' fill="#1d1d22" stroke="#000000" stroke-width="2"/>\n'
             '<path d="M28 52 L44 52" stroke="#8fa3b8" stroke-width="3" stroke-linecap="round"/>\n'
             '<path d="M76 52 L92 52" stroke="#8fa3b8" stroke-width="3" stroke-linecap="round"/>\n')
    body += stroke_path("M44 92 Q66 104 88 86", width=5)
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_think(gl):
    body = face()
    body += stroke_path("M32 36 Q44 28 56 36", width=4) + stroke_path("M74 40 L96 40", width=4)
    body += (f'<ellipse cx="44" cy="52" rx="6" ry="9" fill="{FACE_DARK}"/>\n'
             f'<ellipse cx="84" cy="54" rx="6" ry="8" fill="{FACE_DARK}"/>\n')
    body += stroke_path("M54 86 L82 80", width=5)
    # A hand at the chin, index finger raised.
    body += (f'<rect x="50" y="82" width="11" height="30" rx="5.5" fill="{SKIN}" stroke="{SKIN_EDGE}"'
             ' stroke-width="2" transform="rotate(-30 55 97)"/>\n'
             f'<rect x="22" y="98" width="44" height="26" rx="12" fill="{SKIN}" stroke="{SKIN_EDGE}"'
             ' stroke-width="2.5"/>\n')
    body += stroke_path("M30 108 L56 108 M30 116 L54 116", color=SKIN_EDGE, width=2)
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_thumbs_up(gl):
    body = (f'<rect x="16" y="58" width="22" height="56" rx="4" fill="#3a78c2" stroke="#1f4f8a" stroke-width="3"/>\n'
            f'<path d="M38 62 L58 60 Q64 40 60 22 Q60 12 70 14 Q80 18 80 34 Q80 48 74 60 L100 60'
            f' Q112 62 110 74 Q116 80 110 88 Q114 96 106 102 Q108 112 96 114 L38 114 Z" fill="{SKIN}"'
            f' stroke="{SKIN_EDGE}" stroke-width="3" stroke-linejoin="round"/>\n')
    body += stroke_path("M84 74 L108 74 M86 88 L108 88 M84 101 L104 101", color=SKIN_EDGE, width=2.5)
    return svg(EMOTE, EMOTE, body)


def emote_clap(gl):
    body = hand_palm(28, 54, 34, 42, -24) + hand_palm(64, 54, 34, 42, 24)
    for d in ("M58 18 L56 30", "M40 24 L46 34", "M76 24 L70 34", "M22 44 L32 48", "M106 44 L96 48"):
        body += stroke_path(d, color="#f08c00", width=4)
    return svg(EMOTE, EMOTE, body)


def emote_pray(gl):
    body = ""
    for d in ("M64 4 L64 14", "M38 12 L44 22", "M90 12 L84 22", "M20 34 L30 38", "M108 34 L98 38"):
        body += stroke_path(d, color="#f0b400", width=4)
    for flip in (1, -1):
        def x(v):
            return n(64 + flip * v)
        # One palm, fingertips at the top, pressed against the other along the middle.
        body += (f'<path d="M{x(0)} 20 Q{x(18)} 22 {x(22)} 48 L{x(24)} 80 Q{x(26)} 98 {x(32)} 106 L{x(0)} 106 Z"'
                 f' fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="2.5" stroke-linejoin="round"/>\n')
        body += stroke_path(f"M{x(7)} 30 L{x(7)} 58 M{x(13)} 34 L{x(13)} 60 M{x(18)} 42 L{x(19)} 62",
                            color=SKIN_EDGE, width=2)
        body += (f'<path d="M{x(2)} 72 Q{x(14)} 70 {x(14)} 88 Q{x(12)} 98 {x(2)} 98 Z" fill="#ffd976"'
                 f' stroke="{SKIN_EDGE}" stroke-width="2"/>\n')
        body += (f'<path d="M{x(0)} 104 L{x(36)} 104 L{x(42)} 124 L{x(0)} 124 Z" fill="#3a78c2"'
                 f' stroke="#1f4f8a" stroke-width="2.5" stroke-linejoin="round"/>\n')
    body += stroke_path("M64 22 L64 104", color=SKIN_EDGE, width=2.5)
    return svg(EMOTE, EMOTE, body)


def emote_sleep(gl):
    body = face()
    body += stroke_path("M30 58 Q42 66 54 58") + stroke_path("M70 58 Q82 66 94 58")
    body += f'<ellipse cx="62" cy="92" rx="8" ry="6" fill="{FACE_DARK}"/>\n'
    body += f'<path d="M88 86 Q98 80 100 92 Q100 102 92 100 Z" fill="{TEAR}" fill-opacity="0.85"/>\n'
    for x, y, s in ((84, 10, 18), (104, 28, 13), (116, 44, 9)):
        body += (f'<path d="M{x} {y} L{x + s} {y} L{x} {y + s} L{x + s} {y + s}" fill="none" stroke="#2f6fd0"'
                 f' stroke-width="{n(s / 5 + 1)}" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_money_face(gl):
    body = face()
    body += gl.place(gl.sans["$"], 40, 44, 50, "#1d9a4e")
    body += gl.place(gl.sans["$"], 40, 84, 50, "#1d9a4e")
    body += (f'<path d="M30 74 Q64 80 98 74 Q94 104 64 104 Q34 104 30 74 Z" fill="{FACE_DARK}"/>\n'
             '<rect x="48" y="84" width="32" height="36" rx="8" fill="#3fbf6e" stroke="#1d8a4a" stroke-width="2"/>\n')
    body += gl.place(gl.sans["$"], 18, 64, 104, "#1d6a3a")
    return svg(EMOTE, EMOTE, body, face_defs())


def emote_scream(gl):
    defs = ('<linearGradient id="pale" x1="0" y1="0" x2="0" y2="1">\n'
            '<stop offset="0" stop-color="#9fc9ff"/>\n<stop offset="0.5" stop-color="#e9f0d0"/>\n'
            '<stop offset="1" stop-color="#ffd45c"/>\n</linearGradient>\n')
    body = '<circle cx="64" cy="64" r="56" fill="url(#pale)" stroke="#7e8fb0" stroke-width="3"/>\n'
    body += ('<ellipse cx="44" cy="50" rx="11" ry="14" fill="#ffffff" stroke="#4a2a0a" stroke-width="2"/>\n'
             '<ellipse cx="84" cy="50" rx="11" ry="14" fill="#ffffff" stroke="#4a2a0a" stroke-width="2"/>\n'
             f'<circle cx="44" cy="52" r="4" fill="{FACE_DARK}"/>\n<circle cx="84" cy="52" r="4" fill="{FACE_DARK}"/>\n')
    body += f'<ellipse cx="64" cy="92" rx="12" ry="20" fill="{FACE_DARK}"/>\n'
    for cx, a in ((14, -15), (114, 15)):
        body += (f'<ellipse cx="{cx}" cy="92" rx="12" ry="24" fill="{SKIN}" stroke="{SKIN_EDGE}" stroke-width="2.5"'
                 f' transform="rotate({a} {cx} 92)"/>\n')
    return svg(EMOTE, EMOTE, body, defs)


def vip_egg(gl):
    defs = ('<radialGradient id="egg" cx="0.38" cy="0.3" r="0.75">\n'
            '<stop offset="0" stop-color="#ffffff"/>\n<stop offset="0.6" stop-color="#f6ead2"/>\n'
            '<stop offset="1" stop-color="#d9c29a"/>\n</radialGradient>\n')
    body = '<ellipse cx="64" cy="118" rx="34" ry="6" fill="#000000" fill-opacity="0.18"/>\n'
    body += ('<path d="M64 10 C92 10 108 54 108 78 C108 104 88 118 64 118 C40 118 20 104 20 78'
             ' C20 54 36 10 64 10 Z" fill="url(#egg)" stroke="#b89a68" stroke-width="3"/>\n')
    body += stroke_path("M36 62 L48 54 L56 66 L66 52 L76 64 L86 54 L94 62", color="#9c7a44", width=3)
    return svg(EMOTE, EMOTE, body, defs)


def vip_flower(gl):
    body = stroke_path("M64 70 Q60 100 66 124", color="#2e8b3e", width=6)
    body += ('<path d="M64 104 Q40 92 30 104 Q44 116 64 108 Z" fill="#3fae52" stroke="#2e7b3a" stroke-width="2"/>\n'
             '<path d="M66 96 Q90 82 100 94 Q86 108 66 100 Z" fill="#3fae52" stroke="#2e7b3a" stroke-width="2"/>\n')
    for k in range(5):
        a = k * 72 - 90
        body += (f'<ellipse cx="64" cy="28" rx="17" ry="24" fill="#ff5c8a" stroke="#c2185b" stroke-width="2"'
                 f' transform="rotate({a + 90} 64 50)"/>\n')
    body += '<circle cx="64" cy="50" r="13" fill="#ffd23f" stroke="#e0a100" stroke-width="2"/>\n'
    for k in range(6):
        a = math.radians(k * 60)
        body += f'<circle cx="{n(64 + math.cos(a) * 6)}" cy="{n(50 + math.sin(a) * 6)}" r="2" fill="#c77700"/>\n'
    return svg(EMOTE, EMOTE, body)


def vip_brick(gl):
    body = ('<path d="M14 56 L78 40 L116 58 L52 76 Z" fill="#e0784a" stroke="#7a2e16" stroke-width="3"'
            ' stroke-linejoin="round"/>\n'
            '<path d="M14 56 L52 76 L52 110 L14 90 Z" fill="#b84a26" stroke="#7a2e16" stroke-width="3"'
            ' stroke-linejoin="round"/>\n'
            '<path d="M52 76 L116 58 L116 92 L52 110 Z" fill="#cc5a30" stroke="#7a2e16" stroke-width="3"'
            ' stroke-linejoin="round"/>\n')
    body += stroke_path("M52 93 L116 75 M84 67 L84 84 M68 88 L68 106 M100 80 L100 97 M14 73 L52 93 "
                        "M33 66 L33 83 M24 78 L24 95 M42 88 L42 104", color="#f3b08c", width=2.5)
    for x, y in ((40, 60), (66, 52), (88, 60)):
        body += f'<circle cx="{x}" cy="{y}" r="2.5" fill="#8f3a1c"/>\n'
    return svg(EMOTE, EMOTE, body)


def vip_kiss(gl):
    body = ('<path d="M14 64 Q34 34 54 44 Q64 48 74 44 Q94 34 114 64 Q94 70 64 68 Q34 70 14 64 Z"'
            ' fill="#e0245e" stroke="#9b0f3b" stroke-width="3" stroke-linejoin="round"/>\n'
            '<path d="M14 64 Q34 70 64 70 Q94 70 114 64 Q96 100 64 100 Q32 100 14 64 Z" fill="#f0386f"'
            ' stroke="#9b0f3b" stroke-width="3" stroke-linejoin="round"/>\n')
    body += stroke_path("M18 65 Q64 74 110 65", color="#9b0f3b", width=3)
    body += '<ellipse cx="78" cy="84" rx="12" ry="4" fill="#ffffff" fill-opacity="0.5"/>\n'
    for x, y, s in ((100, 22, 1.0), (24, 26, 0.7)):
        body += (f'<path transform="translate({x} {y}) scale({s})" d="M0 6 C-2 -4 -16 -2 -12 8 C-9 15 0 20 0 20'
                 ' C0 20 9 15 12 8 C16 -2 2 -4 0 6 Z" fill="#ff5c8a" stroke="#c2185b" stroke-width="2"/>\n')
    return svg(EMOTE, EMOTE, body)


def vip_tomato(gl):
    defs = ('<radialGradient id="tom" cx="0.35" cy="0.35" r="0.75">\n'
            '<stop offset="0" stop-color="#ff7a5c"/>\n<stop offset="0.7" stop-color="#e0301e"/>\n'
            '<stop offset="1" stop-color="#a8180e"/>\n</radialGradient>\n')
    body = '<ellipse cx="64" cy="74" rx="50" ry="44" fill="url(#tom)" stroke="#8a140b" stroke-width="3"/>\n'
    body += stroke_path("M50 36 Q40 60 44 96 M78 36 Q88 60 84 96", color="#c0281a", width=2.5)
    pts = []
    for k in range(10):
        r = 26 if k % 2 == 0 else 9
        a = math.radians(k * 36 - 90)
        pts.append(f"{n(64 + math.cos(a) * r)} {n(34 + math.sin(a) * r * 0.55)}")
    body += f'<path d="M{" L".join(pts)} Z" fill="#3a9a3e" stroke="#226a26" stroke-width="2" stroke-linejoin="round"/>\n'
    body += stroke_path("M64 32 Q64 20 72 14", color="#226a26", width=5)
    body += '<ellipse cx="44" cy="58" rx="10" ry="6" fill="#ffffff" fill-opacity="0.45" transform="rotate(-30 44 58)"/>\n'
    return svg(EMOTE, EMOTE, body, defs)


def vip_bomb(gl):
    defs = ('<radialGradient id="bomb" cx="0.35" cy="0.35" r="0.75">\n'
            '<stop offset="0" stop-color="#6b6f7a"/>\n<stop offset="0.6" stop-color="#2a2d34"/>\n'
            '<stop offset="1" stop-color="#0c0d10"/>\n</radialGradient>\n')
    body = '<circle cx="58" cy="76" r="44" fill="url(#bomb)" stroke="#000000" stroke-width="3"/>\n'
    body += ('<rect x="70" y="24" width="24" height="18" rx="3" fill="#8a8f99" stroke="#3b3e45" stroke-width="3"'
             ' transform="rotate(40 82 33)"/>\n')
    body += stroke_path("M90 26 Q98 10 110 16", color="#b8863b", width=4)
    pts = []
    for k in range(16):
        r = 14 if k % 2 == 0 else 6
        a = math.radians(k * 22.5)
        pts.append(f"{n(112 + math.cos(a) * r)} {n(14 + math.sin(a) * r)}")
    body += f'<path d="M{" L".join(pts)} Z" fill="#ffb020" stroke="#ff5a00" stroke-width="1.5"/>\n'
    body += '<circle cx="112" cy="14" r="4" fill="#fff5b0"/>\n'
    body += '<ellipse cx="40" cy="58" rx="12" ry="7" fill="#ffffff" fill-opacity="0.35" transform="rotate(-35 40 58)"/>\n'
    return svg(EMOTE, EMOTE, body, defs)


def vip_beer(gl):
    defs = ('<linearGradient id="beer" x1="0" y1="0" x2="1" y2="0">\n'
            '<stop offset="0" stop-color="#f7b733"/>\n<stop offset="0.5" stop-color="#ffd45c"/>\n'
            '<stop offset="1" stop-color="#e89a1c"/>\n</linearGradient>\n')
    body = ('<path d="M88 50 Q114 50 114 74 Q114 98 88 98" fill="none" stroke="#c7d3dc" stroke-width="10"/>\n'
            '<path d="M88 50 Q114 50 114 74 Q114 98 88 98" fill="none" stroke="#8fa3b3" stroke-width="3"/>\n'
            '<rect x="24" y="36" width="66" height="84" rx="8" fill="url(#beer)" stroke="#a86d0e" stroke-width="3"/>\n')
    for x, y, r in ((40, 96, 3), (56, 78, 2.5), (72, 104, 3.5), (48, 64, 2), (70, 60, 2.5)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff4c0"/>\n'
    for x, y, r in ((28, 36, 12), (44, 28, 15), (64, 26, 15), (82, 34, 12), (36, 42, 9), (74, 42, 10)):
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="#d9d2c0" stroke-width="1.5"/>\n'
    body += '<path d="M20 38 Q57 50 94 38 L94 46 Q57 56 20 46 Z" fill="#ffffff"/>\n'
    return svg(EMOTE, EMOTE, body, defs)


def vip_money_bag(gl):
    defs = ('<radialGradient id="bag" cx="0.38" cy="0.4" r="0.75">\n'
            '<stop offset="0" stop-color="#e9c27a"/>\n<stop offset="1" stop-color="#a8742c"/>\n'
            '</radialGradient>\n')
    body = ('<path d="M44 40 Q14 66 16 92 Q18 120 64 120 Q110 120 112 92 Q114 66 84 40 Z" fill="url(#bag)"'
            ' stroke="#6e4a18" stroke-width="3" stroke-linejoin="round"/>\n'
            '<path d="M46 40 L38 14 Q52 22 64 14 Q76 22 90 14 L82 40 Z" fill="#d4a457" stroke="#6e4a18"'
            ' stroke-width="3" stroke-linejoin="round"/>\n'
            '<rect x="40" y="36" width="48" height="9" rx="4" fill="#c0392b" stroke="#7b1d14" stroke-width="2"/>\n'
            '<circle cx="64" cy="86" r="22" fill="#ffd23f" stroke="#c08a00" stroke-width="3"/>\n')
    body += gl.place(gl.sans["$"], 34, 64, 86, "#8a5a00")
    return svg(EMOTE, EMOTE, body, defs)


def write_emotes(gl, helper):
    for name in DEFAULT_EMOTES:
        write(os.path.join(ASSETS, "emotes", "default", f"{name}.svg"), globals()[f"emote_{name}"](gl))
    with tempfile.TemporaryDirectory() as tmp:
        for name in VIP_EMOTES:
            src = os.path.join(tmp, f"{name}.svg")
            write(src, globals()[f"vip_{name}"](gl))
            out = os.path.join(ASSETS, "emotes", "vip", f"{name}.png")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            subprocess.run([helper, "png", src, out, str(VIP_PNG_SIZE)], check=True, env=helper_env(),
                           stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.path.join(tempfile.gettempdir(), "mj-art-helper"),
                        help="where art_helper is built")
    args = parser.parse_args()
    helper = build_helper(args.build_dir)
    gl = Glyphs(helper)
    write_tiles(gl)
    write_emotes(gl, helper)
    print(f"art written under {ASSETS}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
