#pragma once
// The factories of the HTML viewer's developer windows (the layout debugger and the source
// editor), and their registration in the component registry at start-up.

#include "core/ObjetInterfacable.h"
#include "forms/VrHTMLViewerMenu.h"

class TInstanciateurTVDebugger : public TObjetInterfacable, public IInstanciateurTVDebugger {
 public:
  TInstanciateurTVDebugger() : TObjetInterfacable(true) {}
  IPtr<IHtmlTVDebugger> CreerDebugger(TControl* AViewer) override;
};

class TInstanciateurMemoDebugger : public TObjetInterfacable, public IInstanciateurMemoDebugger {
 public:
  TInstanciateurMemoDebugger() : TObjetInterfacable(true) {}
  IPtr<IHTMLMemoDebug> CreerMemoDebugger(TComponent* AOwner) override;
};

// Puts both factories in the program's component registry (nothing when it has none); false
// withdraws them.
void RecenserInstanciateursHtmlDebug(bool ARecenser = true);
