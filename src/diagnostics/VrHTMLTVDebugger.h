#pragma once
// The HTML layout debugger: the box tree of one HTML viewer's document, one node per box (its kind,
// a sample of its font, its debug line), the selected box described in a memo with its computed
// and drawn rectangles and highlighted in the viewer, and a check that marks in red the boxes drawn
// elsewhere than the layout put them.

#include <cstdint>
#include <string>

#include "core/ObjetInterfacable.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrSkinForm.h"
#include "listext/VrTreeviewListe.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Memo.h"

RESOURCESTRING(VrHTMLTVDebugger_RS_Titre, "Débogueur de mise en page HTML");

class TVrCustomHTMLViewer;
class TVrSkinListeBoutonImage;

// The node text's kind name.
inline constexpr const char* KFormatTypeNoeudHtml =
    "<span style=\"font-weight: bold; color: red; font-family: Courier New;\">%s&nbsp;</span>";
// One differing rectangle pair in the memo.
inline constexpr const char* KFormatRectsDifferents = "Calc rect [%d,%d,%d,%d] %dx%d\r\nDraw rect [%d,%d,%d,%d] %dx%d";
// The glyph of the layout check's title button.
inline constexpr TypeCodeChar KGlypheVerificationHtml = 59694;

// Owned by the viewer's form (the main form when the viewer has none): interface references do not
// free it.
class TVrHtmlDebugger : public TVrSkinForm, public TObjetInterfacable, public IHtmlTVDebugger {
 public:
  TVrHtmlDebugger(TComponent* AOwner, TVrCustomHTMLViewer* AViewer);

  // ---- IHtmlTVDebugger ----
  void SelectionnerNoeud(THtmlContent* AHC) override;
  void Montrer() override { RemplirArbre(); }
  TForm* Fenetre() override { return this; }

  void RemplirArbre();
  // Marks in red the nodes whose box was drawn elsewhere than computed, clears the others, and
  // opens the tree down to each marked node; answers how many are marked.
  int VerifierDisposition();
  // True when a box's drawn rectangles stand where the layout put them (a table cell may move, and
  // grow or shrink in width).
  [[nodiscard]] static bool DispositionConforme(const THtmlContent& AHC);
  [[nodiscard]] static std::string TexteNoeud(const THtmlContent& AHC);
  [[nodiscard]] static std::string TexteMemo(const THtmlContent& AHC);
  [[nodiscard]] static std::string TexteHint(const THtmlContent& AHC);

  TVrTreeviewListe* TVDebug;
  TMemo* Memo;
  TVrSkinListeBoutonImage* BoutonVerifier;
  TVrCustomHTMLViewer* Viewer() const { return FViewer; }
  // The node of a box, 0 when none.
  [[nodiscard]] uint32_t NoeudDe(const THtmlContent* AHC) { return AHC ? TVDebug->ChercherNoeudParData(AHC) : 0; }

 private:
  void AjouterFils(uint32_t ANoeud, const THtmlContent& AHC);
  void TVDebugNodeChange(uint32_t ANumero, const TypeTreeNode& ANode);
  void MontrerDansViewer(THtmlContent* AHC);
  TVrCustomHTMLViewer* FViewer;
  bool FSelectionInterne = false;
};
