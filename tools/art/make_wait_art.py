#!/usr/bin/env python3
"""Writes the waiting room's small art: the padlock shown before a locked room's title.

    python3 tools/art/make_wait_art.py

Plain shapes only, deterministic: running the script again rewrites the same file.
"""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

GOLD = "#e4b04a"
GOLD_DARK = "#8a5a16"
INK = "#1b1b1b"


def lock():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            f'  <path d="M20,30 V20 A12,12 0 0 1 44,20 V30" fill="none" stroke="{GOLD}" '
            'stroke-width="7" stroke-linecap="round"/>\n'
            f'  <rect x="10" y="28" width="44" height="32" rx="7" fill="{GOLD}" stroke="{GOLD_DARK}" '
            'stroke-width="3"/>\n'
            f'  <circle cx="32" cy="41" r="5" fill="{INK}"/>\n'
            f'  <rect x="29.5" y="42" width="5" height="10" rx="2.5" fill="{INK}"/>\n'
            '</svg>\n')


def main():
    path = os.path.join(ASSETS, "icons", "lock.svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write(lock())


if __name__ == "__main__":
    main()
