#pragma once
// The HTML viewer's context menu and developer tools: the menu's entries, the commands offered to
// the diagnostic tools, and the developer windows the application registers at start-up.

#include <functional>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/rtl/ResourceString.h"
#include "platform/canvas/Geometrie.h"

RESOURCESTRING(VrHTMLViewer_RS_CopySelection, "Copier la sélection");
RESOURCESTRING(VrHTMLViewer_RS_TransformPlainText, "Transformer en texte brut");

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

// A command offered to the diagnostic tools: a context-menu entry run by its caption.
struct TDbgCommand {
  std::string Caption;
  int Tag = 0;
  std::function<void()> Executer;
};
using TDbgCommandList = std::vector<TDbgCommand>;
class ICommandesDebug {
 public:
  virtual ~ICommandesDebug() = default;
  virtual TDbgCommandList CommandesDebug() = 0;
};

// The windows of the developer tools that the application registers at start-up: the HTML tree
// debugger and the source window. While none is registered the matching entries do nothing.
class IHtmlTVDebugger : public virtual IInterface {
 public:
  VR_INTERFACE(IHtmlTVDebugger, "{6BFAF9DA-1192-424D-8B28-1A8D20311E52}");
  virtual void SelectionnerNoeud(THtmlContent* AHC) = 0;
  virtual void Montrer() = 0;
  virtual TForm* Fenetre() = 0;
};
using TApplyProc = std::function<void(const std::string& ATexte)>;
class IHTMLMemoDebug : public virtual IInterface {
 public:
  VR_INTERFACE(IHTMLMemoDebug, "{5924B7BC-FC78-4B02-BFE2-5B5CC76D3977}");
  virtual void AfficherSourceHTML(const std::string& ATexte, TRect& ARectangle, TApplyProc AApply) = 0;
};
struct TFabriquesOutilsHtml {
  std::function<IPtr<IHtmlTVDebugger>(TVrCustomHTMLViewer*)> TVDebugger;
  std::function<IPtr<IHTMLMemoDebug>(TVrCustomHTMLViewer*)> MemoDebugger;
};
// The process-wide factories (empty: the developer windows are not available).
TFabriquesOutilsHtml& FabriquesOutilsHtml();

// Positions of the context-menu entries.
enum TEntreeMenuHtml : uint8_t {
  emContoursBlocs, emContoursInlines, emParents, emDebugger, emSource, emSauver, emExtraire, emNavigation, emRecharger,
  emSeparateur, emCopier, emTexteBrut, emNombre
};
