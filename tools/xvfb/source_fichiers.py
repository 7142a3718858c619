#!/usr/bin/env python3
"""A desktop file source for the real-window tests: a small GTK window at X Y whose label drags
the given files (as a file manager does, a list of file URIs). Quits after the drag, or after 20 s.

source_fichiers.py X Y FILE...
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    uris = [GLib.filename_to_uri(p, None) for p in sys.argv[3:]]
    fenetre = Gtk.Window(title="Source de fichiers")
    fenetre.move(x, y)
    fenetre.set_default_size(160, 100)
    boite = Gtk.EventBox()
    boite.add(Gtk.Label(label="Fichiers"))
    fenetre.add(boite)
    boite.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    boite.drag_source_add_uri_targets()
    boite.connect("drag-data-get", lambda w, c, d, i, t: d.set_uris(uris))
    boite.connect("drag-end", lambda *a: GLib.timeout_add(300, Gtk.main_quit))
    fenetre.connect("destroy", Gtk.main_quit)
    GLib.timeout_add_seconds(20, Gtk.main_quit)
    fenetre.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
