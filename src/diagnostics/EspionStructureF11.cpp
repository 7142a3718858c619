/*
 * Shows a modal inspector for the live control tree that contains the control under the mouse
 * pointer, and lets the user reorder, reparent, export and look up sources from it.
 * TInstanciateurF11 picks the starting control and runs the window; ConstruireArbre then climbs to
 * the topmost parent, adds one node per control and counts the branches. Nodes carry raw control
 * pointers, so the window asks to be told when a control is freed and drops its node at once. Node
 * numbers last only until the next rebuild; code that must find a control again afterwards
 * searches by its pointer.
 */
#include "diagnostics/EspionStructureF11.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <typeinfo>

#include "core/FragmentSgml.h"
#include "core/I_MessageSimple.h"
#include "core/OptionsLibrairies.h"
#include "platform/ws/BoucleEvenements.h"
#include "forms/VrHTMLViewerMenu.h"
#include "forms/VrComCtrls.h"
#include "forms/VrComboBox.h"
#include "forms/VrFlatBoutonImage.h"
#include "forms/VrPopupMenu.h"
#include "forms/I_InfoDebug.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrHTMLViewer.h"
#include "forms/VrNumericEdit.h"
#include "platform/ui/EtatClavier.h"
#include "list/VrSkinListe.h"
#include "list/InspectionListe.h"
#include "forms/VrPanneauxDisposition.h"
#include "forms/VrPanelTitre.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinPanel.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawFunctions.h"
#include "html/VrHTMLUtils.h"
#include "graphics/VrJeuxCouleurs.h"
#include "graphics/VrSarpFontCombinaisons.h"
#include "listext/VrTreeviewListe.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/ToolBar.h"
#include "platform/ws/DialogueFichiers.h"
#include "shell/ApplicationTremalinVcl.h"
#include "diagnostics/EspionF11Outils.h"
#include "platform/ui/FenetreHint.h"

RESOURCESTRING(EspionF11_RS_Titre, "Emplacement contrôle sous le curseur");
// The trailing space matters: the drag handler appends the control's name directly to this text.
RESOURCESTRING(EspionF11_RS_ModifierParent, "Modifier le parent du contrôle ");
RESOURCESTRING(EspionF11_RS_Invisible, "INVISIBLE - ");
RESOURCESTRING(EspionF11_RS_Masque, "MASQUE - ");
RESOURCESTRING(EspionF11_RS_Delegate, "DELEGATE - ");
RESOURCESTRING(EspionF11_RS_Invisibles, "Afficher/Masquer les invisibles");
RESOURCESTRING(EspionF11_RS_HintActif, "Aller au contrôle qui était focused au moment de l'apparition de cette fiche");
RESOURCESTRING(EspionF11_RS_HintSouris,
               "Cette fiche déploie et sélectionne automatiquement le contrôle placé sous le curseur lors de son "
               "apparition.\r\nCliquer ici pour resélectionner ce contrôle.");
RESOURCESTRING(EspionF11_RS_HintSuggestions,
               "Sélectionner tous les noeuds représentant des contrôles avec de potentielles anomalies détectées");
// The placeholder receives FProfondeur, where the roots count as level 0, so a lone root shows 0.
RESOURCESTRING(EspionF11_RS_HintPlusProfond, "Afficher le noeud le plus profond dans l'arbre [%0:d]");
RESOURCESTRING(EspionF11_RS_AucunConseil, "Aucun conseil disponible dans cet arbre");
RESOURCESTRING(EspionF11_RS_Suggestions, "Suggestions");
RESOURCESTRING(EspionF11_RS_PasDeCommentaires, "// Pas de commentaires");

using namespace espion_f11;

// Dereferencing inside typeid gives the run-time class rather than TControl. The demangled buffer
// comes from malloc, hence free, which also accepts the null left by a failed demangling; the raw
// name is used in that case. Text up to the last "::" is cut, so "forms::TPanel" becomes "TPanel".
std::string NomClasseControle(const TControl* AControle) {
  if (!AControle) return "nil";
  int statut = 0;
  char* d = abi::__cxa_demangle(typeid(*AControle).name(), nullptr, nullptr, &statut);
  std::string nom = (statut == 0 && d) ? d : typeid(*AControle).name();
  std::free(d);
  if (auto p = nom.rfind("::"); p != std::string::npos) nom.erase(0, p + 2);
  return nom;
}

bool EstReellementVisible(const TControl* AControle) { return AControle && AControle->Showing(); }

// AControle must not be null. Sizes are raised to at least 1, so a control of zero width or height
// still yields a rectangle that can be compared or drawn.
TRect RectEcranControle(const TControl* AControle) {
  const TPoint o = AControle->ClientToScreen({0, 0});
  return RectTaille(o.X, o.Y, std::max(1, AControle->Width()), std::max(1, AControle->Height()));
}

// Tells whether a shown control sticks out of its parent on at least one side. The comparison is
// strict: with a parent spanning 100 to 300, a child at 100 with width 200 ends at 300 and fits,
// while width 201 makes it stick out. Controls with no parent, or under a parent that is not
// showing, are never reported.
bool EstHorsZoneParent(const TControl* AControle) {
  const TWinControl* p = AControle->Parent();
  if (!AControle->Visible() || !p || !EstReellementVisible(p)) return false;
  const TRect zone = RectEcranControle(p);
  const TRect r = RectEcranControle(AControle);
  return r.Left < zone.Left || r.Top < zone.Top || r.Right > zone.Right || r.Bottom > zone.Bottom;
}

// The count is tested before Controls(0) is read, so an empty container gives false. Null and
// non-windowed controls fail the cast and give false too.
bool EstSeulFilsAlClient(const TControl* AControle) {
  auto* w = dynamic_cast<const TWinControl*>(AControle);
  return w && w->ControlCount() == 1 && w->Controls(0)->Align() == TAlign::alClient;
}

// Finds the form first and then asks it for the control at that point. When the form has no
// control there, the form itself is returned; null means that no visible form contains the point.
TControl* ControleSousPoint(TPoint AEcran) {
  TForm* forme = nullptr;
  // The active form first (it is on top), then the others from the last shown.
  if (TForm* a = Application().ActiveForm(); a && a->Visible() && RectTaille(a->Left(), a->Top(), a->Width(), a->Height()).Contains(AEcran))
    forme = a;
  const auto& formes = Application().Formes();
  for (auto it = formes.rbegin(); !forme && it != formes.rend(); ++it) {
    TForm* f = *it;
    // TWCtrlFrameRect windows are the highlight frames laid over controls. They are skipped so
    // that the search reaches the form beneath them.
    if (f->Visible() && !dynamic_cast<TWCtrlFrameRect*>(f) && RectTaille(f->Left(), f->Top(), f->Width(), f->Height()).Contains(AEcran))
      forme = f;
  }
  if (!forme) return nullptr;
  TControl* c = forme->ControleAuPoint(forme->ScreenToClient(AEcran), true);
  return c ? c : forme;
}

// A windowed control that already has children counts whatever its class. The listed classes count
// even when empty, which lets a control be dropped into an empty panel or tab sheet.
bool EstConteneur(const TControl* AControle) {
  auto* w = dynamic_cast<const TWinControl*>(AControle);
  if (!w) return false;
  return w->ControlCount() > 0 || dynamic_cast<const TForm*>(w) || dynamic_cast<const TVrSkinPanel*>(w) ||
         dynamic_cast<const TCustomPanel*>(w) || dynamic_cast<const TCustomGroupBox*>(w) || dynamic_cast<const TTabSheet*>(w) ||
         dynamic_cast<const TScrollingWinControl*>(w);
}

bool EstConteneurDefilant(const TControl* AControle) {
  return dynamic_cast<const TForm*>(AControle) || dynamic_cast<const TVrSkinFrame*>(AControle) ||
         dynamic_cast<const TScrollingWinControl*>(AControle);
}
// ---- Window ----

TFicheEspionStructureF11::TFicheEspionStructureF11(TComponent* AOwner, const TypeParametresEspionF11& AParametres,
                                                   TControl* AControleSouris, TControl* AControleActif)
    : TVrSkinForm(AOwner, 1, TGenreFenetre::gfDialogue),
      FParametres(AParametres),
      FControleSouris(AControleSouris),
      FControleActif(AControleActif),
      FSources(std::make_unique<TRechercheSourcesUnites>()) {
  SetCaption(LoadResString(EspionF11_RS_Titre));
  KeyPreview = true;
  Position = TPosition::poScreenCenter;
  // 1000 x 640 at 96 pixels per inch, laid out at the screen's resolution, within its work area.
  SetBounds(0, 0, 1000, 640);
  // The components must exist before the resolution is applied, and before ConstruireArbre, which
  // writes to the tree, the buttons and the labels.
  CreerComposants();
  PrendreResolutionEcran();
  TRect zone = BoundsRect();
  if (TSystemeFenetres* s = TSystemeFenetres::Courant()) zone = s->ZoneTravail();
  // Caps the scaled size to the work area. At 192 pixels per inch, 1000 x 640 becomes 2000 x 1280,
  // and a work area of 1920 x 1080 reduces it to 1920 x 1080. With no window system, zone is the
  // form's own rectangle and the size stays as it is.
  SetBounds(zone.Left, zone.Top, std::min(Width(), zone.Width()), std::min(Height(), zone.Height()));
  Surimpression = new TWCtrlFrameRect(this);
  ConstruireArbre();
}

TFicheEspionStructureF11::~TFicheEspionStructureF11() = default;

// Called when a watched control is freed while the inspector is open. The pointers to it are
// cleared immediately, but the tree is rebuilt later from the event loop, because the controls
// around it may still be halfway through their destruction.
void TFicheEspionStructureF11::Notification(TComponent* AComponent, TOperation AOperation) {
  TVrSkinForm::Notification(AComponent, AOperation);
  if (AOperation != TOperation::opRemove || Destroying()) return;
  // FSuivis maps the component address to the TControl pointer recorded while the object was
  // alive. A dynamic_cast at this stage could no longer be relied on to recover it.
  const auto it = FSuivis.find(AComponent);
  if (it == FSuivis.end()) return;
  // Only its address is used: the control is being destroyed.
  TControl* parti = it->second;
  // Forgetting the entry also lets a new control allocated at the same address register for
  // notification again.
  FSuivis.erase(it);
  if (parti == FRacine) FRacine = nullptr;
  if (parti == FControleActif) FControleActif = nullptr;
  // FRacine is cleared first, so if the root itself is the one leaving, this becomes null and the
  // next ConstruireArbre leaves the tree empty. Otherwise the tree falls back to the root.
  if (parti == FControleSouris) FControleSouris = FRacine;
  // The node cannot wait for the rebuild: ConstruireArbre starts by reading the control pointers
  // of the selected nodes, and would pick up the dead one.
  if (const uint32_t n = TVControls->ChercherNoeudParData(parti)) TVControls->SupprimerNoeuds({n});
  // Groups the rebuilds: a panel freed with 20 watched children sends a series of notifications
  // but posts a single reconstruction.
  if (FReconstructionDemandee) return;
  FReconstructionDemandee = true;
  // The window may be closed before the posted call runs. The weak pointer expires with FVivant,
  // and the call then returns before touching any member.
  BoucleEvenementsPrincipale().Poster([this, vivant = std::weak_ptr<bool>(FVivant)] {
    if (vivant.expired()) return;
    FReconstructionDemandee = false;
    ConstruireArbre();
    Rafraichir();
  });
}

void TFicheEspionStructureF11::CreerComposants() {
  TVControls = new TVrTreeviewListe(this);
  TVControls->Name = "TVControls";
  TVControls->SetParent(this);
  TVControls->SetAlign(TAlign::alLeft);
  TVControls->SetWidth(450);
  TVControls->ShowChildCount = true;
  TVControls->SetActiverMultiSelection(true);
  TVControls->SetActiverEdition(false);
  TVControls->SetActiverCreation(false);
  TVControls->SetActiverSuppression(false);
  const bool sombre = Sombre();
  // The order of these four entries is a contract with AjouterBranche, which stores their
  // positions in LeftImageIndex: 0 for a form, 1 for a lone alClient child, 2 for a control
  // sticking out of its parent, 3 for a delegate.
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF0F6, CouleurTexteParDefaut(true), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF059, TColor(0x00A5FF), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF0B2, CouleurRouge(sombre), efsNormal, rNormal));
  TVControls->ListeCaracteres.push_back(TypeInfoChar::CreateBasic(0xF071, CouleurRouge(sombre), efsNormal, rNormal));
  TVControls->OnNodeChange = [this](uint32_t, const TypeTreeNode&) { Rafraichir(); };
  TVControls->SetAvecBouton(bDeploiement, true);
  TVControls->SetAvecBouton(bRecherche, true);
  TVControls->SetAvecBouton(bExport, false);
  // A control changes its parent when its node is dropped on a container's node.
  TVControls->SetActiverDragDrop(true);
  // Any node but the main form's may be dragged; the text under the pointer says what a drop does.
  TVControls->OnDragCreate = [this](const TypeNodeInfo& AOrigine) {
    auto* c = static_cast<TControl*>(DataNoeud(AOrigine.Node));
    if (!c || c == Application().MainForm()) return false;
    FTexteGlisser = LoadResString(EspionF11_RS_ModifierParent) + EdName->Text();
    return true;
  };
  TVControls->OnDragInfos = [this](const TypeNodeInfo&, const TypeNodeInfo&, TypeDropKind, bool) { MontrerTexteGlisser(); };
  // Covers a drag that ends without a drop, where OnDropInfos would not get to hide the text.
  TVControls->OnMouseUp = [this](TVrCustomSkinListe*, TBoutonSouris, TShiftState, int, int) { CacherTexteGlisser(); };
  TVControls->OnDropInfos = [this](const TypeNodeInfo& AOrigine, TypeNodeInfo& ADestination, TypeDropKind&, bool& AAccept) {
    CacherTexteGlisser();
    // The tree is built again from the controls (the list touches its rows no more after this
    // call): the list does not move the node itself.
    AAccept = false;
    (void)ChangerParent(static_cast<TControl*>(DataNoeud(AOrigine.Node)), static_cast<TControl*>(DataNoeud(ADestination.Node)));
  };
  TVControls->OnNodeAccederHint = [this](uint32_t ANumero, const TypeTreeNode& ANode, std::string& AHint) {
    AHint = HintNoeud(ANumero, ANode);
  };
  CreerBoutonsArbre();
  CreerMenuArbre();
  CreerPanneauProprietes();
  CreerVueDebug();
}

void TFicheEspionStructureF11::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE) {
    // Zeroing the key marks it as handled, so Escape is not processed a second time after the
    // window is told to close.
    AKey = 0;
    SetModalResult(mrCancel);
    return;
  }
  TVrSkinForm::KeyDown(AKey, AShift);
}

// Rebuilds the whole tree from the live controls. It is called after each change of parent, order
// or filter, and when a watched control has gone.
void TFicheEspionStructureF11::ConstruireArbre() {
  // Must come before Vider, which discards the nodes. The selection is kept as controls because
  // the new nodes need not have the same numbers.
  std::vector<TControl*> reselection = ControlesSelectionnes();
  TVControls->Vider();
  // Zero means "no node". Both stay at zero if the control is filtered out or belongs to another
  // window than the one shown.
  FNoeudSouris = FNoeudActif = 0;
  if (!FControleSouris) return;
  (void)TVControls->BeginUpdate();
  TControl* haut = FControleSouris;
  while (haut->Parent()) haut = haut->Parent();
  FRacine = haut;
  AjouterBranche(haut, 0);
  CompterBranches();
  TVControls->EndUpdate();
  // FProfondeur is set by CompterBranches, so this hint has to be written after it.
  BtnPlusProfond->Hint = Format(LoadResString(EspionF11_RS_HintPlusProfond), {FProfondeur});
  LblInfos->SetCaption(LigneMemoireProcessus(LectureMemoire() ? LectureMemoire()() : LireMemoireProcessus()));
  // An earlier selection wins over the control under the mouse, which is therefore selected on the
  // first build or when nothing was selected.
  if (!reselection.empty()) {
    SelectionnerControles(reselection);
  } else if (FNoeudSouris) {
    TVControls->AfficherNoeud(FNoeudSouris);
    TVControls->SelectionnerNoeud(FNoeudSouris);
  }
}

// Adds AControle under node APere, then its children under the new node; APere 0 makes it a root.
// The parent has to be added first, since its number is needed by the children.
void TFicheEspionStructureF11::AjouterBranche(TControl* AControle, uint32_t APere) {
  const bool visible = EstReellementVisible(AControle);
  // Returning here leaves out the whole branch, not just this control.
  if (!visible && !FParametres.AfficherInvisibles) return;
  const bool sombre = Sombre();
  std::string caption = NomOuPlaceholder(AControle) + ": " + NomClasseControle(AControle);
  TypeTreeNode n = NouveauNoeud("", AControle);
  n.FontColor = int32_t(CouleurTexteParDefaut(true));
  const bool forme = dynamic_cast<TForm*>(AControle) != nullptr || dynamic_cast<TVrSkinFrame*>(AControle) != nullptr;
  if (!visible) {
    caption = LoadResString(EspionF11_RS_Invisible) + caption;
    n.FontColor = int32_t(CouleurRouge(sombre));
  } else {
    const bool hors = EstHorsZoneParent(AControle);
    const bool delegue = EstDelegue(AControle);
    // Prefixes are put in front one after the other, so a control with both marks reads "DELEGATE
    // - MASQUE - " before its name. An invisible control gets neither mark, only its own prefix.
    if (hors) caption = LoadResString(EspionF11_RS_Masque) + caption;
    if (delegue) caption = LoadResString(EspionF11_RS_Delegate) + caption;
    if (hors) n.LeftImageIndex.push_back(2);
    if (delegue) n.LeftImageIndex.push_back(3);
    if (hors || delegue) n.FontColor = int32_t(CouleurRouge(sombre));
    // Runs after the red colouring on purpose: a form with a problem is shown in green, but keeps
    // its warning icons and prefixes.
    if (forme) {
      n.FontStyles = fsBold | fsUnderline;
      n.FontColor = int32_t(CouleurVerte(sombre));
      n.LeftImageIndex.push_back(0);
    }
  }
  if (EstSeulFilsAlClient(AControle)) n.LeftImageIndex.push_back(1);
  // Nodes of non-containers get no drop action. ChangerParent tests the target again before it
  // moves anything.
  if (EstConteneur(AControle)) n.ActionDrop = {adDropIn};
  n.Caption = caption;
  const uint32_t numero = TVControls->AjouterNoeud(APere, n);
  // emplace succeeds only for a control not yet watched, so repeated rebuilds do not register the
  // same control again.
  if (FSuivis.emplace(AControle, AControle).second) AControle->FreeNotification(this);
  if (AControle == FControleSouris) FNoeudSouris = numero;
  if (AControle == FControleActif) FNoeudActif = numero;
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i) AjouterBranche(w->Controls(i), numero);
}

// Must run exactly once on a freshly filled tree, because it appends to the captions. Take a root
// with children A and B, where A has one child: A gets "[ 1 - 1/2 ]", the root gets "[ 3 - 0/2 ]",
// and FProfondeur becomes 2.
void TFicheEspionStructureF11::CompterBranches() {
  // Descendants, own level and deepest level of every node that has children.
  std::function<void(uint32_t, int, int&, int&)> compter = [&](uint32_t ANoeud, int ANiveau, int& ADescendants, int& AMax) {
    ADescendants = 0;
    AMax = ANiveau;
    for (uint32_t f : TVControls->GetNumerosFils(ANoeud)) {
      int d = 0, m = 0;
      compter(f, ANiveau + 1, d, m);
      // The child itself counts for 1, plus the d controls below it.
      ADescendants += 1 + d;
      AMax = std::max(AMax, m);
    }
    // Leaves are left untouched. Their Numeros stay without the three values, which is how
    // HintNoeud knows to omit the table.
    if (ADescendants > 0) {
      TypeTreeNode n = TVControls->GetNoeud(ANoeud);
      n.Numeros = {uint32_t(ADescendants), uint32_t(ANiveau), uint32_t(AMax)};
      n.Caption += Format(" [ %0:d - %1:d/%2:d ]", {ADescendants, ANiveau, AMax});
      TVControls->ModifierNoeud(ANoeud, n);
    }
  };
  FProfondeur = 0;
  // Asking for the children of node 0 returns the roots.
  for (uint32_t racine : TVControls->GetNumerosFils(0)) {
    int d = 0, m = 0;
    compter(racine, 0, d, m);
    FProfondeur = std::max(FProfondeur, m);
  }
}

TControl* TFicheEspionStructureF11::ControleSelectionne() {
  const uint32_t n = TVControls->GetNumeroNoeudCourant();
  if (!n) return nullptr;
  return static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(n)));
}

// Returns the controls in selection order, without nulls or duplicates. The early exit on an empty
// tree serves the first build, when ConstruireArbre calls this before any node exists.
std::vector<TControl*> TFicheEspionStructureF11::ControlesSelectionnes() {
  std::vector<TControl*> r;
  if (TVControls->NombreNoeuds() == 0) return r;
  for (uint32_t n : TVControls->GetNumerosSelection()) {
    auto* c = static_cast<TControl*>(DataNoeud(TVControls->GetNoeud(n)));
    if (c && std::find(r.begin(), r.end(), c) == r.end()) r.push_back(c);
  }
  return r;
}

// Controls with no node, for example hidden ones while invisibles are filtered out, are skipped.
// If none has a node, the current selection is left alone.
void TFicheEspionStructureF11::SelectionnerControles(const std::vector<TControl*>& AControles) {
  std::vector<uint32_t> noeuds;
  for (TControl* c : AControles)
    if (uint32_t n = TVControls->ChercherNoeudParData(c)) noeuds.push_back(n);
  if (noeuds.empty()) return;
  TVControls->AfficherNoeud(noeuds.front());
  TVControls->SelectionnerNoeud(noeuds.front());
  TVControls->SetNumerosSelection(noeuds);
  Rafraichir();
}

void TFicheEspionStructureF11::SetModeSurimpression(uint8_t AMode) {
  // Modes run from 0 to 5 and larger values are brought back to 5, so 9 selects mode 5.
  FParametres.ModeSurimpression = std::min<uint8_t>(AMode, 5);
  // When the change comes from the combo box itself the index already matches and is not set
  // again.
  if (CBCtrlInfos->ItemIndex() != FParametres.ModeSurimpression) CBCtrlInfos->SetItemIndex(FParametres.ModeSurimpression);
  Rafraichir();
}

void TFicheEspionStructureF11::SetAfficherInvisibles(bool A) {
  FParametres.AfficherInvisibles = A;
  // Updates the button without its click handler, which would call this method again.
  BtnInvisibles->SetEnfonceSansEvenement(A);
  ConstruireArbre();
}

// ---- The tree's buttons and menu ----

std::string TFicheEspionStructureF11::HintNoeud(uint32_t ANumero, const TypeTreeNode& ANode) {
  std::string h;
  if (ANode.Numeros.size() == 3) {
    auto ligne = [](const char* ATitre, int AValeur) {
      return Format("<tr><td>%0:s</td><td style=\"text-align: center;\"><b>%1:d</td></tr>", {std::string(ATitre), AValeur});
    };
    h = "<table style=\"margins: 3px;\" border=\"1\">" +
        ligne("Nombre de fils directs", int(TVControls->GetNumerosFils(ANumero).size())) +
        ligne("Nombre de contrôles total sous ce père", int(ANode.Numeros[0])) +
        ligne("Profondeur du contrôle dans sa branche", int(ANode.Numeros[1])) +
        ligne("Profondeur max de la branche", int(ANode.Numeros[2])) + "</table>";
  }
  auto* c = static_cast<TControl*>(DataNoeud(ANode));
  if (c && EstSeulFilsAlClient(c)) {
    // The static cast holds because EstSeulFilsAlClient has just checked that c is a TWinControl
    // with one child.
    const TControl* fils = static_cast<const TWinControl*>(c)->Controls(0);
    auto nom = [](const TControl* C) { return EncoderHtml(C->Name.empty() ? NomClasseControle(C) : C->Name); };
    const std::string p = nom(c), f = nom(fils);
    const std::string g = BaliseSarpFontGlyphe(0xF059, TColor(0x00A5FF));
    h += g + "<div style=\"font-weight: bold;\">" + p + " ne contient que " + f +
         " aligné alClient</div><ul><li>Vérifier si un autre contrôle est parfois parenté en plus de <b>" + f +
         "</b> dans <b>" + p + "</b></li><li>Si oui, ces 2 conteneurs sont potentiellement utiles</li><li>Si non et que <b>" + p +
         "</b> a un DFM, peut-être que celui-ci ne sert à rien et que <b>" + f +
         "</b> est utilisable directement</li></ul><ul style=\"list-style-type: arrow\"><li>Pour tous les autres cas il devrait "
         "être possible de supprimer soit <b>" + p + "</b>, soit <b>" + f +
         "</b>, pour accélerer les redimensionnements et la mise à l'échelle au DPI</li></ul>";
  }
  return h.empty() ? h : MarquerContenuHtml(h, 640);
}

void TFicheEspionStructureF11::CreerBoutonsArbre() {
  auto bouton = [this](TypeCodeChar AGlyphe, const std::string& AHint, std::function<void()> AAction, const char* ANom) {
    TVrSkinListeBoutonImage* b = TVControls->AjouterBoutonAscenseur(true, -1);
    b->Name = ANom;
    b->SetGlyphe(AGlyphe, clNone);
    b->Hint = AHint;
    b->ShowHint = true;
    b->OnClick = [AAction = std::move(AAction)](TControl*) { AAction(); };
    return b;
  };
  BtnActif = bouton(0xF090, LoadResString(EspionF11_RS_HintActif), [this] { AllerAuControleActif(); }, "BtnActif");
  BtnSouris = bouton(0xF245, LoadResString(EspionF11_RS_HintSouris), [this] { AllerAuControleSouris(); }, "BtnSouris");
  BtnSuggestions = bouton(0xF059, LoadResString(EspionF11_RS_HintSuggestions), [this] { SelectionnerSuggestions(); }, "BtnSuggestions");
  BtnPlusProfond = bouton(0xF0CB, Format(LoadResString(EspionF11_RS_HintPlusProfond), {0}), [this] { AllerAuNoeudLePlusProfond(); },
                          "BtnPlusProfond");
  BtnInvisibles = bouton(0xF070, LoadResString(EspionF11_RS_Invisibles), [this] { SetAfficherInvisibles(BtnInvisibles->EstEnfonce()); },
                         "BtnInvisibles");
  // A group of one button that may also be released turns it into an on/off switch; its handler
  // reads the resulting state with EstEnfonce.
  BtnInvisibles->GroupIndex = 1;
  BtnInvisibles->SetAllowAllUp(true);
  BtnInvisibles->SetEnfonceSansEvenement(FParametres.AfficherInvisibles);
}

void TFicheEspionStructureF11::CreerMenuArbre() {
  PopupMenu = new TVrPopupMenu(this);
  PopupMenu->Name = "PopupMenu";
  (void)PopupMenu->AjouterItem("BringToFront", [this](TComponent*) { MnuBringToFrontClick(); });
  (void)PopupMenu->AjouterItem("SendToBack", [this](TComponent*) { MnuSendToBackClick(); });
  (void)PopupMenu->AjouterItem("Remove size constraints", [this](TComponent*) { MnuRemoveSizeConstraintsClick(); });
  (void)PopupMenu->AjouterItem("-", nullptr);
  (void)PopupMenu->AjouterItem("Expand Childs", [this](TComponent*) { MnuExpandChildsClick(); });
  (void)PopupMenu->AjouterItem("Export Childs", [this](TComponent*) { MnuExportChildsClick(); });
  (void)PopupMenu->AjouterItem("-", nullptr);
  CmdDebug = PopupMenu->AjouterItem("Commandes debug", nullptr);
  TVControls->PopupMenu = PopupMenu;
  // The menu is attached to the inner list as well as to the tree around it.
  TVControls->Liste().PopupMenu = PopupMenu;
}

void TFicheEspionStructureF11::AllerAuNoeud(uint32_t ANoeud) {
  // Zero is a normal case here: the focused or pointed control may have no node in the current
  // tree, and the button then does nothing.
  if (!ANoeud) return;
  TVControls->AfficherNoeud(ANoeud);
  TVControls->SetNumerosSelection({ANoeud});
  TVControls->SelectionnerNoeud(ANoeud);
  Rafraichir();
}

void TFicheEspionStructureF11::AllerAuControleActif() { AllerAuNoeud(FNoeudActif); }
void TFicheEspionStructureF11::AllerAuControleSouris() { AllerAuNoeud(FNoeudSouris); }

void TFicheEspionStructureF11::SelectionnerSuggestions() {
  std::vector<uint32_t> noeuds;
  for (uint32_t n : TVControls->NumerosNoeuds()) {
    const TypeTreeNode noeud = TVControls->GetNoeud(n);
    // An icon list of exactly {0} only says that the node is a form, so it is not a suggestion.
    // {0, 1} or {2} is one.
    if (!noeud.LeftImageIndex.empty() && noeud.LeftImageIndex != std::vector<int32_t>{0}) noeuds.push_back(n);
  }
  if (noeuds.empty()) {
    AfficherErreur(LoadResString(EspionF11_RS_AucunConseil), LoadResString(EspionF11_RS_Suggestions));
    return;
  }
  for (uint32_t n : noeuds) TVControls->AfficherNoeud(n);
  TVControls->SelectionnerNoeud(noeuds.front());
  TVControls->SetNumerosSelection(noeuds);
  Rafraichir();
}

void TFicheEspionStructureF11::AllerAuNoeudLePlusProfond() {
  uint32_t trouve = 0;
  // Node order: depth first, parents before their children; the roots at level 0.
  std::function<void(uint32_t, int)> parcourir = [&](uint32_t ANoeud, int ANiveau) {
    for (uint32_t f : TVControls->GetNumerosFils(ANoeud)) {
      // Stops the search at the first match. The recursive call made just after a match also ends
      // here.
      if (trouve) return;
      // ANiveau is the level of f, not of ANoeud: the walk starts at node 0 with level 0, and the
      // roots are its children. With FProfondeur 2, the first grandchild of a root is chosen.
      if (ANiveau == FProfondeur) trouve = f;
      parcourir(f, ANiveau + 1);
    }
  };
  parcourir(0, 0);
  AllerAuNoeud(trouve);
}

void TFicheEspionStructureF11::MnuBringToFrontClick() {
  TControl* c = ControleSelectionne();
  // The topmost window has no parent, hence no siblings to be ordered against.
  if (!c || !c->Parent()) return;
  c->BringToFront();
  // The tree lists children in the order of Controls(i), which the change of stacking may have
  // altered.
  ConstruireArbre();
}

void TFicheEspionStructureF11::MnuRemoveSizeConstraintsClick() {
  // The windowed controls only: a graphic control keeps its limits.
  for (TControl* c : ControlesSelectionnes())
    if (dynamic_cast<TWinControl*>(c)) c->SetConstraints({});
  Rafraichir();
}

void TFicheEspionStructureF11::MnuSendToBackClick() {
  TControl* c = ControleSelectionne();
  if (!c || !c->Parent()) return;
  c->SendToBack();
  ConstruireArbre();
}

void TFicheEspionStructureF11::MnuExpandChildsClick() {
  if (const uint32_t n = TVControls->GetNumeroNoeudCourant()) TVControls->DeployerNoeud(n, true);
}

// Writes the branch one caption per line, parents before children, four spaces per level below the
// starting node. Starting from a node at level 3, its children at level 4 are indented by 4. The
// captions include the prefixes and counts shown on screen.
std::string TFicheEspionStructureF11::TexteBranche(uint32_t ANoeud) {
  std::string texte;
  if (!ANoeud) return texte;
  const int32_t base = TVControls->GetNoeud(ANoeud).Level;
  std::function<void(uint32_t)> ecrire = [&](uint32_t N) {
    const TypeTreeNode noeud = TVControls->GetNoeud(N);
    // The lower bound of 0 prevents a negative difference from turning into a huge size_t.
    texte += std::string(size_t(std::max(0, noeud.Level - base)) * 4, ' ') + noeud.Caption + "\n";
    for (uint32_t f : TVControls->GetNumerosFils(N)) ecrire(f);
  };
  ecrire(ANoeud);
  return texte;
}

void TFicheEspionStructureF11::MnuExportChildsClick() {
  const uint32_t n = TVControls->GetNumeroNoeudCourant();
  if (!n) return;
  TDemandeFichiers demande;
  demande.Enregistrer = true;
  demande.ConfirmerEcrasement = true;
  demande.ExtensionDefaut = "txt";
  demande.Types = {{"Texte", "*.txt"}};
  std::vector<std::string> fichiers;
  // Cancelling the dialog or getting an empty list ends the export before anything is written.
  if (!ChoisirFichiersSysteme(demande, fichiers) || fichiers.empty()) return;
  const std::string chemin = AvecExtensionDefaut(fichiers.front(), "txt");
  // The result tests true on failure and carries the failing function and its error code. Mode
  // 0644 lets the owner write and everyone else read.
  if (const TEchecEcritureAtomique e = EcrireFichierAtomique(chemin, TexteBranche(n), 0644))
    AfficherErreur(Format("L'export n'a pas pu être écrit dans %0:s (%1:s : %2:s)", {chemin, std::string(e.Fonction),
                                                                                        std::string(std::strerror(e.Code))}),
                   "Export Childs");
}

void TFicheEspionStructureF11::MontrerTexteGlisser() {
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s || FTexteGlisser.empty()) return;
  // Created at the first drag and reused afterwards; the form owns it.
  if (!FFenetreGlisser) FFenetreGlisser = new THintWindow(this);
  TRect r = FFenetreGlisser->CalcHintRect(400, FTexteGlisser);
  const TPoint p = s->PositionSouris();
  // The 16 pixel shift keeps the text from sitting directly under the pointer.
  r.Offset(p.X + 16, p.Y + 16);
  FFenetreGlisser->ActivateHint(r, FTexteGlisser);
}

void TFicheEspionStructureF11::CacherTexteGlisser() {
  // The window does not exist until a drag has shown its text, yet this runs on ordinary mouse
  // releases too.
  if (FFenetreGlisser) FFenetreGlisser->Hide();
}

// Moves AControle into ACible and returns false, changing nothing, when the move is refused. Null
// arguments are refused as well, since the cast of a null target gives null.
bool TFicheEspionStructureF11::ChangerParent(TControl* AControle, TControl* ACible) {
  auto* cible = dynamic_cast<TWinControl*>(ACible);
  // A control without a parent (a window of its own) stays where it is.
  if (!AControle || !cible || !EstConteneur(cible) || !AControle->Parent() || AControle == Application().MainForm()) return false;
  // Never under itself: the control would leave the window.
  for (TControl* p = cible; p; p = p->Parent())
    if (p == AControle) return false;
  // Dropping on the current parent skips SetParent but still rebuilds the tree and returns true.
  if (AControle->Parent() != cible) AControle->SetParent(cible);
  ConstruireArbre();
  SelectionnerControles({AControle});
  return true;
}

// ---- The sources of the units ----

std::function<TypeMemoireProcessus()>& TFicheEspionStructureF11::LectureMemoire() {
  static std::function<TypeMemoireProcessus()> lecture;
  return lecture;
}

// Takes ownership and replaces the previous search. ARecherche must not be null, because the
// methods that open or look up units use FSources without testing it.
void TFicheEspionStructureF11::SetRechercheSources(std::unique_ptr<TRechercheSourcesUnites> ARecherche) {
  FSources = std::move(ARecherche);
  Rafraichir();
}

void TFicheEspionStructureF11::AfficherErreur(const std::string& ATexte, const std::string& ATitre) {
  (void)AfficherMessageSimple(true, ATexte, ATitre, 0, 8, nullptr, false, true, false, false);
}

void TFicheEspionStructureF11::OuvrirSource(const std::string& AUnite) {
  std::string erreur;
  // A failure with no error text is passed over in silence.
  if (!FSources->OuvrirUnite(AUnite, erreur) && !erreur.empty()) AfficherErreur(erreur, Caption());
}

void TFicheEspionStructureF11::BtnOpenUnitClick() { OuvrirSource(EdUnit->Text()); }
void TFicheEspionStructureF11::BtnOpenClassUnitClick() { OuvrirSource(EdClassUnit->Text()); }

// Fills the drop-down menu for the unit named in EdUnit. The lookup comes first: if it fails, the
// error is shown, the old menu is kept and false is returned.
bool TFicheEspionStructureF11::BtnDropDownUsesClick() {
  TSearchPathUses r;
  if (!FSources->RechercherUnite(EdUnit->Text(), r, true)) {
    AfficherErreur(r.ErrorNotFound, Caption());
    return false;
  }
  TMenuItem* racine = PopupMenuUses->Items();
  racine->Clear();
  // The control's commands that name a class, then a separator.
  if (auto* commandes = dynamic_cast<ICommandesDebug*>(ControleSelectionne())) {
    const TDbgCommandList liste = commandes->CommandesDebug();
    bool avecCommandes = false;
    for (size_t i = 0; i < liste.size(); ++i) {
      // Skipped commands still count in the index. If only the third command names a class, its
      // item carries 2, the position in the full list that ExecuterCommande receives.
      if (liste[i].ClassName.empty()) continue;
      TDrawMenuItem* item = PopupMenuUses->AjouterItem(liste[i].Caption, nullptr);
      item->Tag = intptr_t(i);
      item->OnClick = [this, i](TComponent*) { ExecuterCommande(i); };
      avecCommandes = true;
    }
    if (avecCommandes) (void)PopupMenuUses->AjouterItem("-", nullptr);
  }
  // One submenu per list: the units grouped under the comment lines before them.
  auto sousMenu = [this](const std::string& ATitre, const std::vector<std::string>& AUses) {
    if (AUses.empty()) return;
    TDrawMenuItem* menu = PopupMenuUses->AjouterItem(ATitre, nullptr);
    TMenuItem* groupe = nullptr;
    int total = 0;
    auto nouveauGroupe = [&](const std::string& ACaption) {
      groupe = new TDrawMenuItem(PopupMenuUses);
      groupe->SetCaption(ACaption);
      menu->Add(groupe);
    };
    for (const std::string& u : AUses) {
      if (u.rfind("//", 0) == 0) {
        nouveauGroupe(u);
        continue;
      }
      if (!groupe) nouveauGroupe(LoadResString(EspionF11_RS_PasDeCommentaires));
      auto* item = new TDrawMenuItem(PopupMenuUses);
      item->SetCaption(u);
      // The unit name is copied into the handler because r, which holds the list, is gone by the
      // time the item is clicked.
      item->OnClick = [this, u](TComponent*) {
        if (!FSources->Ouvrir(u)) AfficherErreur(u, Caption());
      };
      groupe->Add(item);
      ++total;
    }
    // Counts are added at the end, once the groups are full. A comment line with no unit after it
    // shows (0).
    for (int i = 0; i < menu->Count(); ++i)
      menu->Items(i)->SetCaption(menu->Items(i)->Caption() + Format(" (%0:d)", {menu->Items(i)->Count()}));
    menu->SetCaption(menu->Caption() + Format(" (%0:d)", {total}));
  };
  sousMenu("Uses Interface", r.UsesInterfaces);
  sousMenu("Uses Implementation", r.UsesImplementation);
  return true;
}

// ---- Factory ----

bool TInstanciateurF11::Afficher() {
  // The modal loop keeps handling events, so a second request can arrive while the first window is
  // still open.
  if (FOuvert) return false;
  TSystemeFenetres* s = TSystemeFenetres::Courant();
  if (!s) return false;
  // The pointer's target is looked up before the inspector is created, since the new window could
  // itself lie under the pointer.
  TControl* souris = ControleSousPoint(s->PositionSouris());
  if (!souris) souris = Application().ActiveForm();
  if (!souris) return false;
  TForm* active = Application().ActiveForm();
  TControl* actif = active ? static_cast<TControl*>(active->ActiveControl()) : nullptr;
  auto* espion = new TFicheEspionStructureF11(&Application(), FParametres, souris, actif);
  FOuvert = espion;
  try {
    (void)espion->ShowModal();
  } catch (...) {
    FOuvert = nullptr;
    // The options are copied back before the window is deleted, on this path and on the normal
    // one, so the next opening starts with the user's last choices.
    FParametres = espion->Parametres();
    delete espion;
    throw;
  }
  FParametres = espion->Parametres();
  FOuvert = nullptr;
  delete espion;
  return true;
}

// Installs the function through which the shell obtains the inspector, so the shell needs only the
// interface and not this window's class. It must run before the shell asks for one.
void InstallerEspionF11() {
  TApplicationTremalinVcl::FabriqueEspionF11() = [] {
    return CreerInterface<IInstanciateurFicheEspionStructureF11, TInstanciateurF11>();
  };
}
