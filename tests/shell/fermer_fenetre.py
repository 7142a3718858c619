#!/usr/bin/env python3
"""Asks an X window to close as a window manager does when its close button is pressed: the
WM_DELETE_WINDOW message of the window-manager protocols, sent to the window itself.

    fermer_fenetre.py WINDOW_ID        (DISPLAY names the server)
"""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("donnees", ctypes.c_long * 5)]


class Evenement(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("remplissage", ctypes.c_long * 24)]


def main():
    if len(sys.argv) != 2:
        print("usage: fermer_fenetre.py WINDOW_ID", file=sys.stderr)
        return 2
    fenetre = int(sys.argv[1], 0)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    ecran = x11.XOpenDisplay(None)
    if not ecran:
        print("fermer_fenetre.py: cannot open the display", file=sys.stderr)
        return 1
    e = Evenement()
    e.client.type = 33  # ClientMessage
    e.client.window = fenetre
    e.client.message_type = x11.XInternAtom(ecran, b"WM_PROTOCOLS", 0)
    e.client.format = 32
    e.client.donnees[0] = x11.XInternAtom(ecran, b"WM_DELETE_WINDOW", 0)
    e.client.donnees[1] = 0  # CurrentTime
    ok = x11.XSendEvent(ecran, fenetre, 0, 0, ctypes.byref(e))
    x11.XFlush(ecran)
    x11.XCloseDisplay(ecran)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
