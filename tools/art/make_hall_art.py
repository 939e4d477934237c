#!/usr/bin/env python3
"""Writes the hall's own small art: the member's crown and the cover of the first game's card.

    python3 tools/art/make_hall_art.py

Plain shapes only (no text), so the pictures look the same everywhere. Output is
deterministic: running the script again rewrites the same files.
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

GOLD = "#ffd23f"
GOLD_DARK = "#d96a00"
IVORY = "#fbf7ea"
JADE = "#1e8f5a"
RED = "#c1272d"
BLUE = "#1d4e89"


def n(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def write(rel, text):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def crown():
    pts = [(6, 44), (4, 16), (18, 28), (32, 8), (46, 28), (60, 16), (58, 44)]
    d = "M" + " L".join(f"{x},{y}" for x, y in pts) + " Z"
    body = (f'  <path d="{d}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="3" stroke-linejoin="round"/>\n'
            f'  <rect x="6" y="46" width="52" height="10" rx="3" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="3"/>\n')
    for x, y in ((4, 16), (32, 8), (60, 16)):
        body += f'  <circle cx="{x}" cy="{y}" r="4" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="2"/>\n'
    return svg(64, 64, body)


def tile(x, y, w, h, face):
    out = (f'  <rect x="{n(x + 3)}" y="{n(y + 5)}" width="{n(w)}" height="{n(h)}" rx="8" fill="#0b4d2b" opacity="0.45"/>\n'
           f'  <rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="8" fill="{IVORY}" stroke="#c9bf9f" stroke-width="2"/>\n')
    cx, cy = x + w / 2, y + h / 2
    if face == "dots":
        for dx, dy, c in ((-0.22, -0.24, BLUE), (0, 0, RED), (0.22, 0.24, JADE)):
            out += f'  <circle cx="{n(cx + dx * w)}" cy="{n(cy + dy * h)}" r="{n(w * 0.13)}" fill="{c}"/>\n'
    elif face == "bamboo":
        for k in range(3):
            bx = x + w * (0.25 + 0.25 * k)
            out += (f'  <rect x="{n(bx - w * 0.06)}" y="{n(y + h * 0.18)}" width="{n(w * 0.12)}" '
                    f'height="{n(h * 0.64)}" rx="{n(w * 0.06)}" fill="{JADE}"/>\n')
    elif face == "dragon":
        out += (f'  <rect x="{n(cx - w * 0.3)}" y="{n(cy - h * 0.3)}" width="{n(w * 0.6)}" height="{n(h * 0.6)}" '
                f'rx="6" fill="none" stroke="{RED}" stroke-width="5"/>\n'
                f'  <rect x="{n(cx - w * 0.06)}" y="{n(cy - h * 0.36)}" width="{n(w * 0.12)}" height="{n(h * 0.72)}" '
                f'fill="{RED}"/>\n')
    else:  # the wild tile's star
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = (0.34 if k % 2 == 0 else 0.14) * w
            pts.append(f"{n(cx + r * math.cos(a))},{n(cy + r * math.sin(a))}")
        out += f'  <polygon points="{" ".join(pts)}" fill="{GOLD}" stroke="{GOLD_DARK}" stroke-width="2"/>\n'
    return out


def cover():
    w, h = 480, 160
    body = (f'  <defs><radialGradient id="g" cx="50%" cy="45%" r="60%">'
            f'<stop offset="0" stop-color="#2a8a60"/><stop offset="1" stop-color="#176b4a" stop-opacity="0"/>'
            f'</radialGradient></defs>\n'
            f'  <rect width="{w}" height="{h}" fill="url(#g)"/>\n')
    faces = ["dots", "bamboo", "wild", "dragon", "dots"]
    tw, th = 66, 92
    gap = 16
    x0 = (w - (len(faces) * tw + (len(faces) - 1) * gap)) / 2
    for i, face in enumerate(faces):
        lift = -14 if face == "wild" else 0
        body += tile(x0 + i * (tw + gap), (h - th) / 2 + lift, tw, th, face)
    return svg(w, h, body)


def main():
    write("icons/crown.svg", crown())
    write("lobby/cover.svg", cover())


if __name__ == "__main__":
    main()
