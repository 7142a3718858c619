#include "platform/ws/ClasseFenetres.h"

#include <gdk/gdk.h>
#include <glib.h>

namespace {
std::string& Classe() {
  static auto* c = new std::string;
  return *c;
}
}  // namespace

void DefinirClasseFenetres(const std::string& AClasse) {
  if (AClasse.empty()) return;
  Classe() = AClasse;
  // GTK names a window's WM_CLASS instance and its Wayland application id after the program name,
  // and its WM_CLASS class after the program class.
  g_set_prgname(AClasse.c_str());
  // The class itself once GDK is up (GTK's start sets its own): a program that ends before the
  // window system starts leaves nothing behind.
  if (gdk_display_get_default()) gdk_set_program_class(AClasse.c_str());
}

void ReappliquerClasseFenetres() {
  if (!Classe().empty()) gdk_set_program_class(Classe().c_str());
}
