#pragma once
// The GTK 3 backend: real top-level, pop-up and hint windows whose client area shows the back-store
// (painted by our canvas, copied on GTK's cairo context when GTK asks to draw); keys with the input
// method's committed text, the mouse, focus, cursors, the clipboard (text and HTML), the monitor's
// resolution and work area. GTK's main context is iterated from the event loop's hooks, never the
// other way round; other threads wake it with g_main_context_wakeup.

#include <memory>

#include "platform/rtl/Exception.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ws/SystemeFenetres.h"

RESOURCESTRING(SystemeFenetresGtk_RS_AffichageIndisponible_S,
               "Impossible d'ouvrir l'affichage graphique \"%0:s\".");
VR_DECLARE_EXCEPTION(EAffichageIndisponible, Exception);

// Opens the display named by the environment; raises EAffichageIndisponible when it cannot.
std::unique_ptr<TSystemeFenetres> CreerSystemeFenetresGtk();
