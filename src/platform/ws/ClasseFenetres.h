#pragma once
// The name by which the desktop groups the program's windows under its launcher entry and icon: the
// X11 window class (WM_CLASS), the Wayland application id and the program name GLib reports. The
// desktop entry names the same text as its StartupWMClass.

#include <string>

// Given before the window layer opens its display: every window made afterwards carries it.
void DefinirClasseFenetres(const std::string& AClasse);
// Gives the class again once GTK has opened (its start names the class after the program itself).
void ReappliquerClasseFenetres();
