#pragma once
// The HTML viewer's context menu and developer tools: the menu's entries, the commands offered to
// the diagnostic tools, and the developer windows the application registers at start-up.

#include <functional>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/I_InfoDebug.h"
#include "platform/rtl/ResourceString.h"
#include "platform/canvas/Geometrie.h"
#include "forms/VrHTMLMemoDebug.h"

RESOURCESTRING(VrHTMLViewer_RS_CopySelection, "Copier la sélection");
RESOURCESTRING(VrHTMLViewer_RS_ContoursBlocs, "Afficher les contours des blocs");
RESOURCESTRING(VrHTMLViewer_RS_ContoursInlines, "Afficher les contours des inlines");
RESOURCESTRING(VrHTMLViewer_RS_Parents, "Afficher les parents");
RESOURCESTRING(VrHTMLViewer_RS_Debugger, "Voir debugger");
RESOURCESTRING(VrHTMLViewer_RS_Source, "Voir le source");
RESOURCESTRING(VrHTMLViewer_RS_Sauver, "SaveToFile");
RESOURCESTRING(VrHTMLViewer_RS_Extraire, "Extraire le texte");
RESOURCESTRING(VrHTMLViewer_RS_Navigation, "Navigation automatique");
RESOURCESTRING(VrHTMLViewer_RS_Recharger, "Recharger");
RESOURCESTRING(VrHTMLViewer_RS_TransformPlainText, "Transformer en texte brut");

class TComponent;
class TControl;
class TForm;
class THtmlContent;
class TVrCustomHTMLViewer;

// One entry of the viewer's context menu (a separator has the caption "-").
struct TEntreeMenuVisionneuse {
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  std::function<void()> OnClick;
};


// The windows of the developer tools, made by the factories the application registers at start-up
// in the component registry (InstanciateursServicesComposants): the HTML tree debugger and the
// source window. While none is registered the matching entries do nothing.
class IHtmlTVDebugger : public virtual IInterface {
 public:
  VR_INTERFACE(IHtmlTVDebugger, "{6BFAF9DA-1192-424D-8B28-1A8D20311E52}");
  // Selects the box's node without running the node-change handler.
  virtual void SelectionnerNoeud(THtmlContent* AHC) = 0;
  // Fills the tree from the viewer's document.
  virtual void Montrer() = 0;
  virtual TForm* Fenetre() = 0;
};
class IInstanciateurTVDebugger : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurTVDebugger, "{53CB03AD-98BB-4F8A-9106-7D90DC1E2339}");
  // The debugger of an HTML viewer (nil for any other control), owned by the viewer's form.
  virtual IPtr<IHtmlTVDebugger> CreerDebugger(TControl* AViewer) = 0;
};
class IInstanciateurMemoDebugger : public virtual IInterface {
 public:
  VR_INTERFACE(IInstanciateurMemoDebugger, "{4D6CE128-231C-473E-9E1E-56860670CE8D}");
  // A source editor owned by AOwner.
  virtual IPtr<IHTMLMemoDebug> CreerMemoDebugger(TComponent* AOwner) = 0;
};

// Positions of the context-menu entries.
enum TEntreeMenuHtml : uint8_t {
  emContoursBlocs, emContoursInlines, emParents, emDebugger, emSource, emSauver, emExtraire, emNavigation, emRecharger,
  emSeparateur, emCopier, emTexteBrut, emNombre
};
