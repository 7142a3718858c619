#pragma once
// The HTML viewer: a fragment of the program's HTML shown in a scrolling control. It lays the
// document out at its width (or at an imposed width, growing to the text's height up to a limit),
// scrolls with its bar, the wheel and the keys, zooms with Ctrl+wheel, follows links through the
// program's safe URL opener, lets the user select and copy text, fill in the document's form fields
// in place, and offers a context menu (copy, plain text, and developer tools when the libraries'
// debug option is on).
//
// The document is laid out once per change on a recording canvas (TCanvasDiffere); each frame
// plays only what falls in view, so scrolling a long text costs what the screen shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "forms/VrCanvasDiffere.h"
#include "forms/VrHTMLViewerMenu.h"
#include "html/VrDrawHTML.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ws/Timer.h"

class TVrListBox;
class TVrPopupMenu;
class TMemoChamp;
class TVrCustomHTMLViewer;

struct TRectTextInfo {
  std::string FTxtInfo;
  TRect FTxtRect;
  friend bool operator==(const TRectTextInfo&, const TRectTextInfo&) = default;
};
// Selected fragments, in reading order (top, then left).
class TListTxtInfo : public std::vector<TRectTextInfo> {
 public:
  void Trier();
};

enum TypeNodeOverEffectItem : uint8_t { noeSelection, noeSelectionSkin, noeCustom, noeEncadre };
using TypeNodeOverEffect = uint8_t;
constexpr TypeNodeOverEffect EffetNoeud(std::initializer_list<TypeNodeOverEffectItem> A) {
  TypeNodeOverEffect e = 0;
  for (auto i : A) e |= static_cast<TypeNodeOverEffect>(1u << i);
  return e;
}
enum TypePrepareEdit : uint8_t { peEraseAll, peSelectAll, peSelectEnd };

using TVrHTMLViewerNotifyEvent = std::function<void(TVrCustomHTMLViewer* ASender)>;
using TVrHTMLViewerInlineEvent = std::function<void(TVrCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline)>;
using TVrHTMLViewerHitTestEvent = std::function<void(TVrCustomHTMLViewer* ASender, TShiftState AShift,
                                                     const std::vector<THtmlBlock*>& AHtmlBlocks,
                                                     const std::vector<THtmlInLine*>& AHtmlInlines)>;
using TVrHTMLViewerNodeMouseOverEvent = std::function<void(TVrCustomHTMLViewer* ASender, TShiftState AShift, const std::string& AProcId,
                                                           THtmlContent* AHtmlContent, TypeNodeOverEffect& ANodeEffect)>;
using TVrHTMLViewerNodeMouseEvent =
    std::function<void(TVrCustomHTMLViewer* ASender, TShiftState AShift, const std::string& AProcId, THtmlContent* AHtmlContent)>;
using TVrHTMLViewerCanCheck = std::function<void(TVrCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, bool AChecked)>;
using TVrHTMLViewerCanEdit =
    std::function<void(TVrCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, bool& AAccept, const std::string& AText)>;
using TVrHTMLViewerPrepareEdit = std::function<void(TVrCustomHTMLViewer* ASender, THtmlInLine* AHtmlInline, const std::string& AText,
                                                    TypePrepareEdit& APrepareEdit)>;
using TVrHTMLViewerBeforeBrowse = std::function<void(TVrCustomHTMLViewer* ASender, THtmlContent* AHC, bool& AExecute)>;
using TVrHTMLViewerOnHint = std::function<void(TVrCustomHTMLViewer* ASender, const std::vector<THtmlContent*>& AHCs, std::string& AHint)>;
using TVrHTMLViewerCustomCursor = std::function<int(TVrCustomHTMLViewer* ASender, int ANewCursor, const std::vector<THtmlBlock*>& AHtmlBlocks,
                                                    const std::vector<THtmlInLine*>& AHtmlInlines)>;

// The text of a document as a reader would copy it: line breaks for br and blocks, framed tables
// and field sets, bullets for list items.
std::string TexteBrutDocument(THtmlDocument& ADocument);

class TVrCustomHTMLViewer : public TCustomControl, public ICommandesDebug {
 public:
  explicit TVrCustomHTMLViewer(TComponent* AOwner);
  ~TVrCustomHTMLViewer() override;

  // Content.
  bool SetHTML(const std::string& AText);
  bool AjouterHTML(const std::string& AText);
  void SetTailleImposee(int AWidth, int AMaxHeight);
  TRect TailleNecessaire(int AWidth, const std::function<void(THtmlDocument&)>& ARappel = {});
  virtual void Reorganiser(int AMode);
  void Recharger();
  THtmlDocument& Document() { return *FDocument; }
  bool Disposee() const { return FDispose; }

  // Scrolling: the position of the view in the document, the bar.
  int Position() const { return FPosition; }
  void SetPosition(int APosition);
  int Range() const { return FRange; }
  bool BarreVisible() const { return FBarreVisible; }
  int PasLigne() const { return FPasLigne; }
  int LargeurBarre() const;
  TScrollBar* Barre() const { return FBarre; }
  // The part of the client the document shows (without the bar).
  TRect ZoneDocument() const;
  // A rectangle of the document (its nodes' rectangles) in client coordinates.
  TRect VersClient(const TRect& ADocument) const { return {ADocument.Left, ADocument.Top - FPosition, ADocument.Right, ADocument.Bottom - FPosition}; }

  // Painting: the overlays over the document (every state change ends with it).
  void Dessiner();
  void Repaint() override;

  // Selection.
  void SelectionnerEntre(TPoint AP1, TPoint AP2, TListTxtInfo& AListe) const;
  void SelectionnerTout();
  std::string TexteSelection() const;
  void EffacerSelection();
  const TListTxtInfo& Selection() const { return FSelection; }
  void CopierSelection();

  // Form fields.
  void FermerEditeur();
  TWinControl* EditeurCourant() const { return FEditeurCourant; }
  THtmlInLine* ChampEdite() const { return FChampEdite; }
  THtmlInLine* LienSurvole() const { return FLienSurvole; }
  THtmlInLine* ChampSurvole() const { return FChampSurvole; }
  bool Editable() const { return FEditable; }
  void SetEditable(bool A);

  // Context menu and developer tools.
  std::vector<TEntreeMenuVisionneuse>& Menu() { return FMenu; }
  // Prepares the entries for a pop-up at a client point, fires OnBeforePopup and shows them.
  void MenuContextuel(TPoint AClient);
  // How the menu is shown: by default the skinned pop-up menu (MontrerPopup) at a screen point.
  std::function<void(TVrCustomHTMLViewer*, TPoint AEcran)> OnAfficherMenu;
  void MontrerPopup(TPoint AEcran);
  TVrPopupMenu* Popup() const { return FPopup; }
  std::string TexteBrut();
  void AfficherDebugger(bool AOuvrir);
  // The open tree debugger (null when none).
  IHtmlTVDebugger* Debugger() const { return FDebugger.get(); }
  void DessinerBoitesDebug(THtmlContent* AHC);
  // The box the debugger highlights (null when none).
  const THtmlContent* NoeudDebug() const { return FNoeudDebug; }
  TDbgCommandList CommandesDebug() override;
  // Where "SaveToFile" wrote its copy (for the tests).
  const std::string& DernierFichierSauve() const { return FDernierFichier; }

  bool AutoScroll = true;
  bool RemoveScroll = false;
  bool HTMLFontSize = true;
  bool CompactMode = false;
  bool SelectText = true;
  int CursorEdit = crHandPoint;

  TVrHTMLViewerInlineEvent OnButtonClick;
  TVrHTMLViewerCanCheck OnCanCheck;
  TVrHTMLViewerCanEdit OnCanEdit;
  TVrHTMLViewerPrepareEdit OnPrepareEdit;
  TVrHTMLViewerInlineEvent OnInlineChanged;
  TVrHTMLViewerBeforeBrowse OnBeforeBrowse;
  TVrHTMLViewerNotifyEvent OnBeforePopup;
  TVrHTMLViewerNotifyEvent OnDocumentLoaded;
  TVrHTMLViewerNotifyEvent OnPostScroll;
  TVrHTMLViewerNotifyEvent OnPostZoom;
  TVrHTMLViewerHitTestEvent OnHitTestClick, OnHitTestMove, OnHitTestMouseDown, OnHitTestMouseUp;
  TVrHTMLViewerNodeMouseOverEvent NodeOnMouseOver;
  TVrHTMLViewerNodeMouseEvent NodeOnMouseOut, NodeOnMouseClick;
  TVrHTMLViewerCustomCursor NodeOnCustomCursor;
  TVrHTMLViewerOnHint OnHint;
  std::function<void(const std::string&, THtmlContent*)> OnDecodeClass;
  TVrHTMLViewerNotifyEvent OnViewerClick;
  // Fired at the end of each paint of a laid-out document, its canvas (Canvas()) still open:
  // what the handler draws there lies over the document and its overlays.
  TVrHTMLViewerNotifyEvent OnAfterDraw;
  std::function<void(TVrCustomHTMLViewer*, TBoutonSouris, TShiftState, int, int)> OnViewerMouseDown, OnViewerMouseUp;
  std::function<void(TVrCustomHTMLViewer*, TShiftState, int, int)> OnViewerMouseMove;

  // Opens a link (the program's safe opener; tests put a recorder here).
  static std::function<void(const std::string&)>& OuvreurLiens();

  void WndProc(TMessage& AMessage) override;
  void SetParent(TWinControl* AParent) override;
  void ScaleBy(int AM, int AD) override;

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  void Paint() override;
  void EffacerFond(TCanvas&) override {}
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void MouseMove(TShiftState AShift, int AX, int AY) override;
  void MouseUp(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override;
  void Click() override;
  bool DoMouseWheel(TShiftState AShift, int ADelta, TPoint AMousePos) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  intptr_t TouchesVoulues() const override { return DLGC_WANTARROWS; }

 private:
  enum TIdTimer { tiTaille, tiEditeur, tiZoom, tiAjout, tiSurvol, tiDefilement, tiNombre };
  void DemarrerTimer(TIdTimer AId, uint32_t AMs);
  void ArreterTimer(TIdTimer AId);
  void SurTimer(TIdTimer AId);
  void DocumentCharge();
  TypeDrawOptions OptionsDessin(bool AMesure) const;
  TRect Enregistrer(int ALargeur, int AHauteur);
  void AppliquerCouleursEtPolice();
  TColor CouleurFond() const;
  TColor CouleurTexte();
  void NotifierDefilement();
  void Zoomer(bool AAvant);
  TPoint VersDocument(int AX, int AY) const { return {AX, AY + FPosition}; }
  // The pointer on the document, in document coordinates.
  void SourisBas(TBoutonSouris AButton, TShiftState AShift, TPoint P);
  void SourisBouge(TShiftState AShift, TPoint P);
  void SourisHaut(TBoutonSouris AButton, TShiftState AShift, TPoint P);
  void EvenementHitTest(const TVrHTMLViewerHitTestEvent& AEvent, TShiftState AShift, TPoint P);
  void SurvolerLien(THtmlInLine* AHI);
  void FinSurvolLien();
  void SurvolerChamp(THtmlInLine* AHI);
  void FinSurvolChamp();
  void ChoisirCurseur(int ACurseur, TPoint P);
  void NoeudSurvol(THtmlContent* AHC, TShiftState AShift);
  void NoeudSortie(THtmlContent* AHC, TShiftState AShift);
  void NoeudsSouris(THtmlContent* ANoeud, TShiftState AShift);
  void TimerSurvol();
  std::string HintAuPoint(TPoint P);
  // Form fields.
  bool ActiverChamp(THtmlInLine* AHI);
  void OuvrirEditeurLigne(THtmlInLine* AHI);
  void OuvrirMemo(THtmlInLine* AHI);
  void OuvrirListe(THtmlInLine* AHI);
  void PlacerEtMontrer(THtmlInLine* AHI, TWinControl* AEditeur);
  void PoliceEditeur(THtmlInLine* AHI, TFont& AFont);
  void ClicListe();
  void RedessinerNoeud(THtmlContent* AHC);
  // Overlays.
  void PeindreSelection(TCanvas& C) const;
  void PeindreSoulignement(TCanvas& C);
  void PeindreEffetNoeud(TCanvas& C);
  void PeindreParents(TCanvas& C);
  void DessinerBoitesDebugSur(TCanvas& C, const THtmlContent* AHC) const;
  void MettreAJourBarre();
  void PeindreZoom(TCanvas& C);
  // Context menu.
  void ConstruireMenu();
  void MettreAJourMenuDebugger();
  void AfficherParents();
  void VoirSource(bool AExtraire);
  void SauverEtOuvrir();

  std::unique_ptr<THtmlDocument> FDocument;
  TCanvasDiffere FEnregistrement;
  size_t FOperationsApresDessin = 0;
  bool FDispose = false;
  int FPosition = 0, FRange = 0, FPasLigne = 13;
  bool FBarreVisible = false;
  int FLargeurImposee = 0, FHauteurMax = 0;
  int FLargeurDocument = 0, FHauteurDocument = 0;
  std::string FThemeDispose;
  bool FEditable = true;
  std::unique_ptr<TTimer> FTimers[tiNombre];
  // Pointer and selection.
  TPoint FAncre{}, FPointBas{};
  TRect FDernierRectTexte{};
  TListTxtInfo FSelection;
  THtmlInLine* FLienSurvole = nullptr;
  THtmlInLine* FChampSurvole = nullptr;
  THtmlInLine* FBoutonEnfonce = nullptr;
  THtmlContent* FDernierNoeud = nullptr;
  THtmlContent* FNoeudSurvol = nullptr;
  THtmlContent* FNoeudSortie = nullptr;
  TypeNodeOverEffect FEffetNoeud = 0;
  bool FDansZone = false;
  TScrollBar* FBarre = nullptr;
  TVrPopupMenu* FPopup = nullptr;
  // In-place editors.
  TEdit* FEditeurLigne = nullptr;
  TMemoChamp* FEditeurMemo = nullptr;
  TVrListBox* FEditeurListe = nullptr;
  TWinControl* FEditeurCourant = nullptr;
  THtmlInLine* FChampEdite = nullptr;
  bool FFermetureEnCours = false;
  // Zoom display.
  bool FZoomAffiche = false;
  // Context menu and developer tools.
  std::vector<TEntreeMenuVisionneuse> FMenu;
  TPoint FPointMenu{};
  std::vector<THtmlContent*> FParentsAffiches;
  THtmlContent* FNoeudDebug = nullptr;
  IPtr<IHtmlTVDebugger> FDebugger;
  TForm* FFenetreDebug = nullptr;  // the debugger's window, known without calling into it
  bool FDebuggerEstFenetre = false;  // the window is the debugger object itself
  // The source editor, made once by its factory (a component the viewer owns).
  IPtr<IHTMLMemoDebug> FMemoDebug;
  std::string FDernierFichier;
  static TRect FRectDebug;
};

// The viewer as forms use it.
class TVrHTMLViewer : public TVrCustomHTMLViewer {
 public:
  using TVrCustomHTMLViewer::TVrCustomHTMLViewer;
};
