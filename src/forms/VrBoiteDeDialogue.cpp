/*
 * Builds a modal form around one content control and a row of buttons, and turns the way it was
 * closed into a modal result. The constructor prepares the content and an empty button panel;
 * Initialiser then adds the title, the buttons and the size. A click and Escape both leave a kind
 * in FBoutonClique and close the form, and ShowModal translates that kind once the modal loop has
 * ended. A kind serves at once as bit position in a set and as index into the arrays of buttons,
 * handlers and captions, so the enumeration, its count and KLibelles must change together.
 */
#include "forms/VrBoiteDeDialogue.h"

#include <algorithm>

#include "forms/VrHTMLViewer.h"
#include "forms/VrSkinPanel.h"
#include "forms/VrUtilitairesControles.h"
#include "platform/canvas/CanvasCairo.h"
#include "platform/rtl/ResourceString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Formes.h"

namespace {
// The row's height and the margin above it: AjusterTaille adds both to the form, 32 + 4 = 36
// pixels, when the row is visible.
constexpr int KHauteurRangee = 32;
constexpr int KMargeHautRangee = 4;
constexpr int KEcartBoutons = 6;
// Without a skin each button takes this much more room in the row.
constexpr int KSupplementBoutonSansSkin = 15;
// The width a desktop gives a minimised window (its title and buttons), at 96 pixels per inch.
constexpr int KLargeurFenetreMinimisee = 160;

// AValeur pixels at 96 pixels per inch, at APPI, rounded.
int AuPPI(int AValeur, int APPI) { return (AValeur * APPI * 2 + 96) / (96 * 2); }

RESOURCESTRING(VrBoiteDeDialogue_RS_Oui, "&Oui");
RESOURCESTRING(VrBoiteDeDialogue_RS_OuiPourTous, "Oui pour tous");
RESOURCESTRING(VrBoiteDeDialogue_RS_Non, "&Non");
RESOURCESTRING(VrBoiteDeDialogue_RS_NonPourTous, "Non pour tous");
RESOURCESTRING(VrBoiteDeDialogue_RS_Annuler, "&Annuler");
RESOURCESTRING(VrBoiteDeDialogue_RS_Valider, "&Valider");
RESOURCESTRING(VrBoiteDeDialogue_RS_Reessayer, "&Réessayer");
RESOURCESTRING(VrBoiteDeDialogue_RS_VoirDonnees, "Voir les données concernées");
RESOURCESTRING(VrBoiteDeDialogue_RS_ExtraireDonnees, "Extraire les données concernées");
RESOURCESTRING(VrBoiteDeDialogue_RS_Fermer, "&Fermer");
RESOURCESTRING(VrBoiteDeDialogue_RS_Creer, "&Créer");
RESOURCESTRING(VrBoiteDeDialogue_RS_Interrompre, "&Interrompre");
RESOURCESTRING(VrBoiteDeDialogue_RS_Exporter, "&Exporter");
RESOURCESTRING(VrBoiteDeDialogue_RS_EnvoyerRapport, "&Envoyer le rapport");
RESOURCESTRING(VrBoiteDeDialogue_RS_ConfirmerSuppression, "&Confirmer la suppression");

// The captions of the button kinds, in kind order; kind 0 and the information button have none.
const std::array<const TResourceString*, KNombreBoutonsBD> KLibelles = {
    nullptr, &VrBoiteDeDialogue_RS_Oui, &VrBoiteDeDialogue_RS_OuiPourTous, &VrBoiteDeDialogue_RS_Non,
    &VrBoiteDeDialogue_RS_NonPourTous, &VrBoiteDeDialogue_RS_Annuler, &VrBoiteDeDialogue_RS_Valider,
    &VrBoiteDeDialogue_RS_Reessayer, &VrBoiteDeDialogue_RS_VoirDonnees, &VrBoiteDeDialogue_RS_ExtraireDonnees,
    &VrBoiteDeDialogue_RS_Fermer, &VrBoiteDeDialogue_RS_Creer, &VrBoiteDeDialogue_RS_Interrompre,
    &VrBoiteDeDialogue_RS_Exporter, &VrBoiteDeDialogue_RS_EnvoyerRapport, &VrBoiteDeDialogue_RS_ConfirmerSuppression,
    nullptr};
}  // namespace

// Several kinds share one result, so a caller that must tell "Voir" from "Fermer" reads
// BoutonClique instead. Kinds without a case, such as VrBCreer and VrBInterrompre, give mrNone
// even though their button was pressed.
TModalResult ResultatDeBouton(TVrBDBouton ABouton) {
  switch (ABouton) {
    case VrBYes: case VrBSuppression: return mrYes;
    case VrBYesToAll: return 14;
    case VrBNo: return mrNo;
    case VrBNoToAll: return 13;
    case VrBCancel: return mrCancel;
    case VrBOK: case VrBVoirDonnees: case VrBExtraireDonnees: case VrBFermer: case VrBExporter: case VrBRappErr: return mrOk;
    case VrBRetry: return mrRetry;
    default: return mrNone;
  }
}

// The requested buttons are only remembered here: a virtual call made from this constructor would
// not reach a descendant's CreerTitre or HauteurZoneTitre, so the title, the row and the size wait
// for Initialiser.
TVrCustomBoiteDeDialogue::TVrCustomBoiteDeDialogue(TComponent* AOwner, TVrBDBoutons ABoutons, const std::string& ACaption,
                                                   TControl* AContenu)
    : TVrSkinForm(AOwner, 1), FContenu(AContenu), FBoutonsInitiaux(ABoutons) {
  Position = TPosition::poOwnerFormCenter;
  KeyPreview = true;
  BorderStyle = TFormBorderStyle::bsDialog;
  if (FContenu) {
    // AjusterTaille positions the content by explicit bounds, which an alignment would override.
    FContenu->SetAlign(TAlign::alNone);
    FContenu->SetParent(this);
    FLargeurContenu = FContenu->Width();
    FHauteurContenu = FContenu->Height();
    const int ppi = PPIDe(*FContenu);
    // AuPPI rounds to the nearest pixel: at 144 pixels per inch the margin of 5 gives (5 * 144 * 2
    // + 96) / 192 = 8, and the top margin of 10 gives 15.
    const int marge = AuPPI(KMargeContenu, ppi);
    FContenu->SetMargins({marge, AuPPI(KMargeHautContenu, ppi), marge, marge});
  }
  // Read in the interface's language at construction.
  for (size_t i = 0; i < static_cast<size_t>(KNombreBoutonsBD); ++i) FLibelles[i] = KLibelles[i] ? LoadResString(*KLibelles[i]) : std::string();
  FPanelBoutons = new TVrSkinPanel(this);
  FPanelBoutons->ParentBackground = true;
  FPanelBoutons->SetMargins({0, KMargeHautRangee, 0, 0});
  FPanelBoutons->SetHeight(KHauteurRangee);
  FPanelBoutons->SetParent(this);
  FPanelBoutons->SetAlign(TAlign::alBottom);
  FPanelBoutons->SetAlignWithMargins(true);
  (void)ACaption;
}

// Runs after the most derived constructor has set its title hooks up.
void TVrCustomBoiteDeDialogue::Initialiser(const std::string& ACaption) {
  // The title comes first because SetTitre is virtual and may write into what CreerTitre built.
  // The size comes last because it depends on the title's height, the caption and whether the row
  // is shown.
  CreerTitre();
  SetTitre(ACaption);
  if (FBoutonsInitiaux) SetBoutons(FBoutonsInitiaux);
  else FPanelBoutons->SetVisible(false);
  AjusterTaille(false);
}

// Rebuilds the row from nothing. Handlers are kept by kind in FGestionnaires, so they outlive the
// buttons replaced here.
void TVrCustomBoiteDeDialogue::SetBoutons(TVrBDBoutons ABoutons) {
  FBoutons = 0;
  // The pointers are cleared as well as freed, since Bouton, PlacerBoutons and the width
  // computation take a non-null entry for a living button.
  for (auto*& b : FBoutonsCrees) {
    delete b;
    b = nullptr;
  }
  // Keeps bits 1 to 16 only: kind 0 and any bit beyond the last kind are dropped. Yes and No
  // together make 2 + 8 = 10.
  for (int k = 1; k < KNombreBoutonsBD; ++k)
    if (Contient(ABoutons, static_cast<TVrBDBouton>(k))) FBoutons |= 1u << k;
  FPanelBoutons->SetVisible(FBoutons != 0);
  if (!FBoutons) {
    AjusterLargeurMinimale();
    return;
  }
  for (int k = KNombreBoutonsBD - 1; k >= 1; --k) {
    if (!Contient(FBoutons, static_cast<TVrBDBouton>(k))) continue;
    auto* b = new TVrButton(FPanelBoutons);
    b->SetCaption(FLibelles[static_cast<size_t>(k)]);
    b->SetParent(FPanelBoutons);
    b->SetWidth(b->LargeurNaturelle());
    b->TabStop = true;
    b->OnClick = [this](TControl* s) { BoutonClic(s); };
    FBoutonsCrees[static_cast<size_t>(k)] = b;
  }
  // The buttons were created from the last kind to the first; the tab order is set in rising kind
  // order, which is the left to right order PlacerBoutons gives them.
  for (int k = 1; k < KNombreBoutonsBD; ++k)
    if (auto* b = FBoutonsCrees[static_cast<size_t>(k)]) b->SetTabOrder(k);
  PlacerBoutons();
  AjusterLargeurMinimale();
}

// Wide enough for every button of the row, so that none is cut at the left.
void TVrCustomBoiteDeDialogue::AjusterLargeurMinimale() {
  int largeur = 0;
  if (FBoutons) {
    // Margins plus the buttons' widths: with zero margins and two buttons of 80 pixels, 161 with a
    // skin and 1 + 95 + 95 = 191 without one.
    largeur = 1 + Margins().Left + Margins().Right;
    for (const TVrButton* b : FBoutonsCrees)
      if (b) largeur += b->Width() + (GetVrSkinData() ? 0 : KSupplementBoutonSansSkin);
  }
  // Changes a copy and writes it back, so that the other constraints of the form are kept.
  TSizeConstraints c = Constraints();
  c.MinWidth = largeur;
  SetConstraints(c);
}

// Lays the buttons out from the right edge, highest kind first. In a panel 300 wide with two
// buttons of 80, the first goes to 300 - 6 - 80 = 214 and the next to 214 - 6 - 80 = 128.
void TVrCustomBoiteDeDialogue::PlacerBoutons() {
  int x = FPanelBoutons->Width() - KEcartBoutons;
  for (int k = KNombreBoutonsBD - 1; k >= 1; --k) {
    TVrButton* b = FBoutonsCrees[static_cast<size_t>(k)];
    if (!b) continue;
    b->SetBounds(x - b->Width(), (FPanelBoutons->Height() - b->Height()) / 2, b->Width(), b->Height());
    b->SetAnchors(akTop | akRight);
    x = b->Left() - KEcartBoutons;
  }
}

// The handler is filed under its kind, so it can be given before the button exists. A second call
// for the same kind replaces the first.
void TVrCustomBoiteDeDialogue::SetBoutonPerso(TVrBDBouton ABouton, TEvenementControle AGestionnaire) {
  if (ABouton != VrBAucun) FGestionnaires[ABouton] = std::move(AGestionnaire);
}

// Gives the focus to the button of that kind, or to the panel when the row has no such button.
// False means the target could not take the focus and the active control was left alone.
bool TVrCustomBoiteDeDialogue::BoutonParDefaut(TVrBDBouton ABouton) {
  TWinControl* c = FBoutonsCrees[ABouton];
  if (!c) c = FPanelBoutons;
  if (!c->CanFocus()) return false;
  SetActiveControl(c);
  return true;
}

void TVrCustomBoiteDeDialogue::BoutonClic(TControl* ASender) {
  // The kind is recovered from the sender's place in the array; a sender that is not one of the
  // row's buttons is ignored.
  const auto it = std::find(FBoutonsCrees.begin(), FBoutonsCrees.end(), ASender);
  if (it == FBoutonsCrees.end()) return;
  const auto k = static_cast<TVrBDBouton>(it - FBoutonsCrees.begin());
  // Stored before the handler runs, so that the handler can already read BoutonClique. The
  // information button neither counts as an answer nor closes the dialog.
  if (k != VrBInfo) FBoutonClique = k;
  if (Contient(FBoutons, k) && FGestionnaires[k]) FGestionnaires[k](ASender);
  if (k != VrBInfo) Close();
}

// Picks the first kind offered in the order Cancel, NoToAll, No, Fermer, without running that
// button's handler. A Yes/No dialog thus returns mrNo, and one with OK alone returns mrNone.
void TVrCustomBoiteDeDialogue::Echapper() {
  if (Contient(FBoutons, VrBCancel)) FBoutonClique = VrBCancel;
  else if (Contient(FBoutons, VrBNoToAll)) FBoutonClique = VrBNoToAll;
  else if (Contient(FBoutons, VrBNo)) FBoutonClique = VrBNo;
  // Without a cancel-like button, Escape means "closed" only where a close button is offered:
  // it must never answer as if OK had been pressed.
  else if (Contient(FBoutons, VrBFermer)) FBoutonClique = VrBFermer;
  else FBoutonClique = VrBAucun;
  Close();
}

namespace {
// Copies what the content shows selected, depth first: an edit's selection or the selected text of
// an HTML body. False when nothing is selected.
bool CopierSelectionDuContenu(TControl* AControle) {
  // A hidden control hides its whole subtree from the search, so a selection on an invisible page
  // is not copied.
  if (!AControle || !AControle->Visible()) return false;
  if (auto* e = dynamic_cast<TEdit*>(AControle); e && e->SelLength() > 0) {
    e->CopyToClipboard();
    return true;
  }
  if (auto* v = dynamic_cast<TVrCustomHTMLViewer*>(AControle); v && !v->Selection().empty()) {
    v->CopierSelection();
    return true;
  }
  if (auto* w = dynamic_cast<TWinControl*>(AControle))
    for (int i = 0; i < w->ControlCount(); ++i)
      if (CopierSelectionDuContenu(w->Controls(i))) return true;
  return false;
}
}  // namespace

void TVrCustomBoiteDeDialogue::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE) {
    AKey = 0;
    Echapper();
    return;
  }
  // Ctrl+C copies what the content shows selected (an address to copy, for instance) while the
  // focus is on a button.
  if (AKey == 'C' && (AShift & ssCtrl) && !dynamic_cast<TEdit*>(ActiveControl()) &&
      !dynamic_cast<TVrCustomHTMLViewer*>(ActiveControl()) && CopierSelectionDuContenu(Contenu())) {
    // The key is consumed only when something was copied; otherwise it goes on to the inherited
    // handling.
    AKey = 0;
    return;
  }
  TVrSkinForm::KeyDown(AKey, AShift);
}

TModalResult TVrCustomBoiteDeDialogue::ShowModal() {
  if (auto* f = dynamic_cast<TForm*>(Owner())) FormeProprietaire = f;
  (void)TVrSkinForm::ShowModal();
  // The inherited result is dropped: the answer comes from the recorded kind, which starts at
  // VrBAucun and so gives mrNone until a button or Escape sets it.
  return ResultatDeBouton(FBoutonClique);
}

// Works out the content's size, then places the content and sizes the form around it. The steps
// refine l and h in order: current size, room the children need, forced minimum, maximum height.
void TVrCustomBoiteDeDialogue::AjusterTaille(bool AForcer) {
  const int ppi = PPIDe(*this);
  const int b = AuPPI(LargeurBordureDialogue, ppi);
  const int rangee = FPanelBoutons->Visible() ? FPanelBoutons->Height() + FPanelBoutons->Margins().Top : 0;
  // Without content a fixed area is used: at 96 pixels per inch with the default border, 306 wide,
  // and 100 plus the title zone plus 36 for a visible row.
  if (!FContenu) {
    SetBounds(Left(), Top(), AuPPI(300, ppi) + 2 * b, AuPPI(100, ppi) + HauteurZoneTitre() + rangee);
    PlacerBoutons();
    return;
  }
  FContenu->SetVisible(true);
  int l = FContenu->Width(), h = FContenu->Height();
  // A frame or a form of the toolkit with children takes the room its visible children need, and
  // is wide enough for the title beside a minimised window's buttons.
  auto* conteneur = dynamic_cast<TWinControl*>(FContenu);
  if (TailleAuto && conteneur && (dynamic_cast<TVrSkinFrame*>(FContenu) || dynamic_cast<TVrSkinForm*>(FContenu)) &&
      conteneur->ControlCount() > 0) {
    const TSize besoin = TailleSelonEnfantsAlignes(conteneur, true);
    l = besoin.cx;
    h = besoin.cy;
    // A one pixel image supplies a canvas to measure the caption with the form's font, without
    // needing the form to be painted.
    TImage i(1, 1);
    TCanvasImage c(i);
    c.Font = Font();
    l = std::max(l, c.TextWidth(Caption()) + AuPPI(KLargeurFenetreMinimisee, ppi));
  }
  if (AForcer) {
    l = std::max(l, AuPPI(450, ppi));
    h = std::max(h, AuPPI(80, ppi));
  }
  // Applied last, so a maximum height wins even over the forced minimum; zero means no maximum.
  if (const int hMax = FContenu->Constraints().MaxHeight; hMax > 0) h = std::min(h, hMax);
  FLargeurContenu = l;
  FHauteurContenu = h;
  const TMargins& m = FContenu->Margins();
  FContenu->SetBounds(b + m.Left, b + m.Top + HauteurZoneTitre(), l, h);
  // At 96 pixels per inch, a content of 400 by 200 with margins 5 and 10, no title zone and a
  // visible row gives 400 + 6 + 10 = 416 by 200 + 6 + 15 + 36 = 257.
  SetBounds(Left(), Top(), l + 2 * b + m.Left + m.Right, h + 2 * b + m.Top + m.Bottom + HauteurZoneTitre() + rangee);
  PlacerBoutons();
}

void TVrCustomBoiteDeDialogue::SetTailleContenu(int ALargeur, int AHauteur) {
  if (FContenu) FContenu->SetBounds(FContenu->Left(), FContenu->Top(), ALargeur, AHauteur);
  FLargeurContenu = ALargeur;
  FHauteurContenu = AHauteur;
  // Must be cleared before AjusterTaille, which would otherwise replace the given size by the one
  // the children need.
  TailleAuto = false;
  AjusterTaille(false);
}

TVrCustomBoiteDeDialogue* BoiteDeDialogueParente(TControl* AControle) {
  // The climb starts at the parent, so a dialog passed in is not its own answer; a null control
  // gives null.
  for (TControl* c = AControle ? AControle->Parent() : nullptr; c; c = c->Parent())
    if (auto* d = dynamic_cast<TVrCustomBoiteDeDialogue*>(c)) return d;
  return nullptr;
}
