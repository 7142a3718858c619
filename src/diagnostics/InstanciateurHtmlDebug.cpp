/*
 * Creates the HTML viewer's layout debugger and source editor on request, and places or withdraws
 * their factories in the component registry.
 */
#include "diagnostics/InstanciateurHtmlDebug.h"

#include "diagnostics/VrHTMLTVDebugger.h"
#include "forms/VrHTMLViewer.h"
#include "platform/ui/Application.h"
#include "shell/InstanciateursServicesComposants.h"

IPtr<IHtmlTVDebugger> TInstanciateurTVDebugger::CreerDebugger(TControl* AViewer) {
  auto* viewer = dynamic_cast<TVrCustomHTMLViewer*>(AViewer);
  if (!viewer) return nullptr;
  TComponent* proprietaire = nullptr;
  // The walk starts at the viewer and stops at the first form above it, which becomes the
  // debugger's owner; a viewer outside a form falls back to the main form.
  for (TControl* c = viewer; c && !proprietaire; c = c->Parent())
    if (auto* f = dynamic_cast<TForm*>(c)) proprietaire = f;
  if (!proprietaire) proprietaire = Application().MainForm();
  return IPtr<IHtmlTVDebugger>(static_cast<IHtmlTVDebugger*>(new TVrHtmlDebugger(proprietaire, viewer)));
}

IPtr<IHTMLMemoDebug> TInstanciateurMemoDebugger::CreerMemoDebugger(TComponent* AOwner) {
  return IPtr<IHTMLMemoDebug>(static_cast<IHTMLMemoDebug*>(new TVrHTMLMemoDebug(AOwner)));
}

void RecenserInstanciateursHtmlDebug(bool ARecenser) {
  auto* registre = dynamic_cast<TInstanciateursServicesComposants*>(InstanciateursServicesComposants().get());
  if (!registre) return;
  // With false, both slots become null and the registry drops its references.
  registre->FArbre = ARecenser ? IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurTVDebugger>())) : nullptr;
  registre->FMemo = ARecenser ? IPtr<IInterface>(static_cast<IInterface*>(Creer<TInstanciateurMemoDebugger>())) : nullptr;
}
