#!/usr/bin/env python3
"""Fingerprints of the X screen, for the shell tests that wait for a window to settle.

Started once as a co-process (one connection to the display): each line read on the standard input
("x y w h", or empty for the whole screen) is answered with one line, a hash of that part of the
screen's pixels. Far cheaper than one screenshot program per look, so a test can look every few
tens of milliseconds.
"""
import hashlib
import sys

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402


def main() -> None:
    ecran = Gdk.get_default_root_window()
    if ecran is None:
        print("no display", file=sys.stderr)
        sys.exit(1)
    for ligne in sys.stdin:
        champs = ligne.split()
        largeur, hauteur = ecran.get_width(), ecran.get_height()
        if len(champs) == 4:
            x, y, w, h = (int(c) for c in champs)
            x, y = max(0, x), max(0, y)
            w, h = max(1, min(w, largeur - x)), max(1, min(h, hauteur - y))
        else:
            x, y, w, h = 0, 0, largeur, hauteur
        image = Gdk.pixbuf_get_from_window(ecran, x, y, w, h)
        octets = image.get_pixels() if image is not None else b""
        print(hashlib.md5(octets).hexdigest(), flush=True)


if __name__ == "__main__":
    main()
