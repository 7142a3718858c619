/*
 * Runs a correction window over its own copy of a text. A one-shot timer drives the walk: a step
 * selects the next error in the editor, lists its proposals and waits; applying, ignoring or
 * adding a word arms the timer again, and the step that finds no error left tries to close the
 * window. AfficherEtat keeps the list and the buttons in line with the current error. The factory
 * at the end builds the window, refers to it while it is in use so that its text can be exchanged,
 * and hands the text back only when the result is mrOk.
 */
#include "inputs/FicheCP_SpellRichEdit.h"

#include "core/I_MessageSimple.h"
#include "core/ProcessusExterne.h"
#include "graphics/VrDPI.h"
#include "graphics/VrDrawTypes.h"
#include "graphics/VrJeuxCouleurs.h"
#include "forms/Theme.h"
#include "inputs/DispositionFiches.h"
#include "inputs/FicheEditCustomDicts.h"
#include "inputs/InerteTremalinSpellChecker.h"
#include "inputs/ReglagesLangues.h"
#include "platform/rtl/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ws/Timer.h"

namespace {

// Posted to the window itself on activation and caught in WndProc, which calls Demarrer.
constexpr uint32_t WM_DEMARRER_CORRECTION = WM_USER + 256;
constexpr uint32_t KDelaiEtape = 1;
// In milliseconds, like KDelaiEtape: the walk goes on 300 ms after a word is added, against 1 ms
// after the other actions.
constexpr uint32_t KDelaiApresAjout = 300;
constexpr TypeCodeChar KGlypheDictionnaires = 0xE919;  // "C_icon_editeur"
constexpr TypeCodeChar KGlypheLangues = 0xF0AC;        // "C_icon_globe"

TVrSkinPanel* Panneau(TWinControl* AParent, TAlign AAlign, int ALargeur, int AHauteur) {
  auto* p = CreerPlace<TVrSkinPanel>(AParent, AAlign, ALargeur, AHauteur);
  p->ParentBackground = true;
  return p;
}

TVrButton* Bouton(TWinControl* AParent, const std::string& ACaption, TAlign AAlign, int ALargeur, int AHauteur) {
  TVrButton* b = CreerAvecTexte(AParent, ACaption, AAlign, ALargeur, AHauteur);
  b->Cursor = KCurseurClic;
  return b;
}

// A flat button on the left of the bottom row: its glyph, then its caption on one line; 19 pixels
// high, centred in the 25 of the row.
TVrFlatBoutonImage* BoutonGlyphe(TWinControl* AParent, const std::string& ACaption, TypeCodeChar AGlyphe, int ALargeur,
                                 int AMargeDroite) {
  auto* b = CreerPlace<TVrFlatBoutonImage>(AParent, TAlign::alLeft, ALargeur, 19);
  b->CaptionLayout = ftlRight;
  b->CaptionLineCount = 1;
  b->Cursor = KCurseurClic;
  // The margins of 3 above and below complete the 19 pixels of the button to 25; the right one
  // parts it from its neighbour.
  b->SetMargins({0, 3, AMargeDroite, 3});
  b->SetAlignWithMargins(true);
  b->SetCaption(ACaption);
  b->SetGlyphe(AGlyphe, clNone);
  return b;
}

// A caption above a column, on one line centred in its 18 pixels.
void Legende(TWinControl* AParent, const std::string& ACaption, int ALargeur) {
  auto* l = CreerAvecTexte<TVrLabel>(AParent, ACaption, TAlign::alTop, ALargeur, 18);
  l->Alignement = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
}

// The list of proposals: the repeated-word entry in bold italics, underlined in the link colour.
class TListeSuggestions : public TVrListBox {
 public:
  explicit TListeSuggestions(TComponent* AOwner) : TVrListBox(AOwner) {}
  bool PremierEstDoublon = false;
  TEvenementControle OnDouble;
  TEvenementControle OnEntree;

 protected:
  void DessinerElement(int AIndex, const TRect& ARect, uint32_t AEtat) override {
    // The entry is filled within 2 pixels of its top and bottom: the list's background parts them.
    const int ppi = PPIDe(*this), deux = MulDiv96(2, ppi);
    const TRect r = Rect(ARect.Left, ARect.Top + deux, ARect.Right, ARect.Bottom - deux);
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = CouleurFondSaisie(false);
    // The whole row is painted first, because the selection below fills only r and would leave old
    // pixels in the strips around it.
    c.FillRect(ARect);
    if (AEtat & odSelected) {
      c.Brush.Color = CouleurFondSelection();
      c.FillRect(r);
    }
    c.Font = Font();
    c.Font.Color = (AEtat & odSelected) ? CouleurTexteSelection() : CouleurTexteParDefaut(true);
    // AfficherEtat inserts the repeated-word entry at the front, so only row 0 can be it.
    const bool doublon = AIndex == 0 && PremierEstDoublon;
    c.Font.Style = doublon ? fsBold | fsItalic : 0;
    c.Brush.Style = TBrushStyle::bsClear;
    // The text is indented by half the height of the entry: at 96 ppi a row of 20 leaves 16 for r,
    // hence 8 pixels.
    TRect t = Rect(r.Left + r.Height() / 2, r.Top, r.Right, r.Bottom);
    c.DrawText(Items()[static_cast<size_t>(AIndex)], t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (doublon) {
      // The brush was made clear so that the text did not paint over the selection; the underline
      // is a filled rectangle and needs it solid again.
      c.Brush.Style = TBrushStyle::bsSolid;
      c.Brush.Color = ThemeCourant().Couleur("lien.texte");
      c.FillRect(Rect(r.Left + deux, r.Bottom - MulDiv96(1, ppi), r.Right - deux, r.Bottom));
    }
  }
  void MouseDown(TBoutonSouris AButton, TShiftState AShift, int AX, int AY) override {
    TVrListBox::MouseDown(AButton, AShift, AX, AY);
    // The base class handles the press first, then OnDouble applies whatever row the list has as
    // its current one.
    if ((AShift & ssDouble) && AButton == TBoutonSouris::mbLeft && OnDouble) OnDouble(this);
  }
  void KeyDown(uint16_t& AKey, TShiftState AShift) override {
    // Enter without Shift applies the current row. The key is set to 0 and kept from the base
    // class, so it counts as consumed.
    if (AKey == VK_RETURN && !(AShift & ssShift) && OnEntree) {
      OnEntree(this);
      AKey = 0;
      return;
    }
    TVrListBox::KeyDown(AKey, AShift);
  }
  // Asks for all keys, so that Enter reaches KeyDown instead of being taken by the dialog
  // navigation for a default button.
  intptr_t TouchesVoulues() const override { return TVrListBox::TouchesVoulues() | DLGC_WANTALLKEYS; }
};

}  // namespace

TFormSpellRichEdit::TFormSpellRichEdit(TComponent* AOwner, const TRect& AAncre, uint8_t AAlignementH,
                                       uint8_t AAlignementV, uint8_t AMode)
    : TVrSkinForm(AOwner), TObjetInterfacable(false), FAncre(AAncre), FAlignementH(AAlignementH),
      FAlignementV(AAlignementV), FMode(AMode) {
  SetCaption(LoadResString(FicheCP_SpellRichEdit_RS_Titre));
  KeyPreview = true;
  ShowHint = true;
  SetRedimensionnable(true);
  SetMaximiser(false);
  SetBounds(0, 0, 585, 242);
  // Beside the anchor, with the alignments asked.
  if (!FAncre.IsEmpty()) {
    const TRect r = PlacerRectDansRect(Width(), Height(), FAncre, FAlignementH, FAlignementV);
    SetBounds(r.Left, r.Top, Width(), Height());
    SetDecalage({r.Left, r.Top});
  }
  FNextTimer = std::make_unique<TTimer>();
  // The timer stops itself before the step, so one arming gives one step. A step can end in the
  // question asked by Fermer, and a timer still running would fire again while that question is
  // open.
  FNextTimer->OnTimer = [this] {
    FNextTimer->SetEnabled(false);
    EtapeSuivante();
  };

  TVrSkinPanel* zone = CreerZoneInterieure(this, 3, 0, 3, 0);
  TVrSkinPanel* boutons = Panneau(zone, TAlign::alBottom, 585, 25);
  (void)Panneau(zone, TAlign::alBottom, 585, 6);  // the room above the buttons
  TVrSkinPanel* droite = Panneau(boutons, TAlign::alRight, 185, 25);
  BtnFermer = Bouton(droite, LoadResString(FicheCP_SpellRichEdit_RS_Fermer), TAlign::alRight, 80, 25);
  BtnFermer->OnClick = [this](TControl*) { Fermer(); };
  TVrSkinPanel* gauche = Panneau(boutons, TAlign::alClient, 400, 25);
  BtnDicos = BoutonGlyphe(gauche, LoadResString(VrSpellRichEdit_RS_DictionnairesPerso), KGlypheDictionnaires, 162, 9);
  // The editor of the dictionaries is modal: once it is closed, words may have become right or
  // wrong, so the whole text is checked again.
  BtnDicos->OnClick = [this](TControl*) {
    OuvrirEditeurDictionnaires();
    RichEditCorrecteurSaisie->ToutReverifier();
  };
  BtnLangues = BoutonGlyphe(gauche, LoadResString(VrSpellRichEdit_RS_Langues), KGlypheLangues, 140, 0);
  BtnLangues->OnClick = [this](TControl*) {
    OuvrirReglagesOuConseiller(TReglageSysteme::rsLangues);
    RichEditCorrecteurSaisie->ToutReverifier();
    (void)RichEditCorrecteurSaisie->VerifierOrthographe();
  };

  PanelAlRight = Panneau(zone, TAlign::alRight, 223, 200);
  Legende(PanelAlRight, LoadResString(FicheCP_SpellRichEdit_RS_DoubleClic), 223);
  auto* liste = CreerPlace<TListeSuggestions>(PanelAlRight, TAlign::alTop, 223, 97);
  liste->SetItemHeight(20);
  liste->Cursor = 1;  // "CurseurClicDroit"
  liste->OnDouble = [this](TControl*) { AppliquerCorrection(); };
  liste->OnEntree = [this](TControl*) { AppliquerCorrection(); };
  // The state is passed again unchanged: only the buttons that depend on the current row need
  // refreshing.
  liste->OnChange = [this](TControl*) { AfficherEtat(FEtat); };
  ListboxSuggestions = liste;
  BtnAppliquerCorrection = Bouton(PanelAlRight, LoadResString(FicheCP_SpellRichEdit_RS_Appliquer), TAlign::alTop, 223, 22);
  BtnAppliquerCorrection->SetMargins({0, 3, 0, 0});  // 3 pixels below the list
  BtnAppliquerCorrection->SetAlignWithMargins(true);
  BtnAppliquerCorrection->OnClick = [this](TControl*) { AppliquerCorrection(); };
  BtnIgnoreAll = Bouton(PanelAlRight, LoadResString(FicheCP_SpellRichEdit_RS_IgnorerTout), TAlign::alTop, 223, 22);
  BtnIgnoreAll->OnClick = [this](TControl*) { IgnorerTout(); };
  BtnAdd = Bouton(PanelAlRight, LoadResString(VrSpellRichEdit_RS_AjouterAuDictionnaire), TAlign::alTop, 223, 22);
  BtnAdd->Hint = BtnAdd->Caption();
  BtnAdd->OnClick = [this](TControl*) { AjouterAuDictionnaire(); };

  (void)Panneau(zone, TAlign::alRight, 10, 200);  // the editor's right margin
  TVrSkinPanel* centre = Panneau(zone, TAlign::alClient, 350, 200);
  Legende(centre, LoadResString(FicheCP_SpellRichEdit_RS_Erreurs), 340);
  RichEditCorrecteurSaisie = CreerPlace<TVrSpellRichEdit>(centre, TAlign::alClient, 340, 150);
  RichEditCorrecteurSaisie->WantReturns = false;
  RichEditCorrecteurSaisie->AvecCorrecteurAvance = false;
  // An edit makes the listed proposals stale, so state 0 empties them. AfficherEtat uses the list
  // and its three buttons without a null test, which is why they are created before the editor.
  RichEditCorrecteurSaisie->OnChange = [this](TControl*) { AfficherEtat(0); };
  // The press only notes the double click. The release first drops the old proposals, then fetches
  // those of the selection if the press was a double one.
  RichEditCorrecteurSaisie->OnMouseDown = [this](TControl*, TBoutonSouris, TShiftState AShift, int, int) {
    FDoubleClic = (AShift & ssDouble) != 0;
  };
  RichEditCorrecteurSaisie->OnMouseUp = [this](TControl*, TBoutonSouris, TShiftState, int, int) {
    AfficherEtat(0);
    if (FDoubleClic) AfficherSuggestionsSelection();
    FDoubleClic = false;
  };
  RichEditCorrecteurSaisie->OnKeyUp = [this](TControl*, uint16_t& AKey, TShiftState) {
    // The four arrow keys have consecutive codes, from VK_LEFT to VK_DOWN, so one range test
    // covers them.
    if (AKey >= VK_LEFT && AKey <= VK_DOWN) AfficherSuggestionsSelection();
  };
  // Where no checker can run (none installed, or the inert one of a system without dictionaries),
  // the proposals and the dictionary buttons go; a checker the user switched off keeps them.
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur) || dynamic_cast<TInerteTremalinSpellChecker*>(correcteur.get())) {
    PanelAlRight->Hide();
    gauche->Hide();
  }
  // Posted rather than called, so that the activation handler returns before the walk starts.
  OnActivate = [this](TControl*) { Application().PostMessage(this, WM_DEMARRER_CORRECTION); };
  AfficherEtat(0);
}

// The timer's callback captures this and uses the controls, so the timer goes before the rest of
// the window is taken down.
TFormSpellRichEdit::~TFormSpellRichEdit() { FNextTimer.reset(); }

void TFormSpellRichEdit::WndProc(TMessage& M) {
  if (M.Msg == WM_DEMARRER_CORRECTION) {
    Demarrer();
    return;
  }
  TVrSkinForm::WndProc(M);
}

void TFormSpellRichEdit::Demarrer() {
  // A silent check shows the dialog only for an error or a text to shorten: the walk starts at an
  // error, and a text shown to be shortened waits for the user.
  TSpellingErrorRec e;
  if ((FMode == ModeCorrecteurModal || FMode == ModeCorrecteurSilencieux) && RichEditCorrecteurSaisie->ErreurSuivante(e))
    EtapeSuivanteDans(KDelaiEtape);
}

// Plans one step. Switching the timer off and on restarts its countdown, so several calls in a row
// give a single step, counted from the last of them.
void TFormSpellRichEdit::EtapeSuivanteDans(uint32_t AMs) {
  FNextTimer->SetInterval(AMs);
  FNextTimer->SetEnabled(false);
  FNextTimer->SetEnabled(true);
}

// One step of the walk. Without a checker or a further error it goes to Fermer, which may still
// keep the window open.
void TFormSpellRichEdit::EtapeSuivante() {
  IPtr<ITremalinSpellChecker> correcteur;
  TSpellingErrorRec e;
  if (!TSpellTremalin::TryGet(correcteur) || !RichEditCorrecteurSaisie->ErreurSuivante(e)) {
    Fermer();
    return;
  }
  // The selection is what the user's next action works on: AppliquerCorrection replaces or deletes
  // it, IgnorerTout and AjouterAuDictionnaire read the word from it.
  RichEditCorrecteurSaisie->SetSel(static_cast<int>(e.Start), static_cast<int>(e.Length));
  std::vector<std::string> propositions;
  (void)correcteur->GetSuggestions(e.Word, propositions);
  // The new items do not hold the repeated-word entry yet. With the flag left on, AfficherEtat
  // would not insert it for a second repeated word in a row.
  static_cast<TListeSuggestions*>(ListboxSuggestions)->PremierEstDoublon = false;
  ListboxSuggestions->SetItems(propositions);
  // States 1 to 3 have the values of the corrective actions of the Windows spell-checking API:
  // suggestions, replacement, deletion. The items must be set before this call, which may add an
  // entry in front and picks the first row.
  if (e.CorrectiveAction != CORRECTIVE_ACTION_NONE) AfficherEtat(static_cast<uint8_t>(e.CorrectiveAction));
  // With the focus on the list, Enter applies the row picked.
  ListboxSuggestions->FocusSiPossible();
}

// Brings the list and the buttons in line with a state. It is called again with the same state
// when the current row changes, so repeating it must not alter the items.
void TFormSpellRichEdit::AfficherEtat(uint8_t AEtat) {
  FEtat = AEtat;
  auto* liste = static_cast<TListeSuggestions*>(ListboxSuggestions);
  // The flag keeps the entry from being inserted twice. The proposals already listed move down by
  // one row.
  if (AEtat == 3 && !liste->PremierEstDoublon) {
    std::vector<std::string> items = liste->Items();
    items.insert(items.begin(), LoadResString(FicheCP_SpellRichEdit_RS_SupprimerDoublon));
    liste->SetItems(items);
    liste->PremierEstDoublon = true;
  }
  // Only a word in question can be ignored or added; a repeated word (3) or no error (0) leaves
  // nothing for these buttons to work on.
  BtnIgnoreAll->SetEnabled(AEtat == 1 || AEtat == 2);
  if (AEtat >= 1 && AEtat <= 3) {
    // A silent check may reach its first error with the window still hidden.
    if (FMode == ModeCorrecteurSilencieux && !Visible()) Show();
    if (OnErreurAffichee) OnErreurAffichee(*this);
  }
  if (AEtat == 0) {
    liste->PremierEstDoublon = false;
    liste->SetItems({});
  } else if (!liste->Items().empty() && liste->ItemIndex() < 0) {
    // A current row is needed for Enter and for the apply button; a row the user has already
    // picked is kept.
    liste->SetItemIndex(0);
  }
  BtnAppliquerCorrection->SetEnabled(AEtat != 3 && !liste->Items().empty() && liste->ItemIndex() >= 0);
  BtnAdd->SetEnabled(AEtat == 1 || AEtat == 2);
}

void TFormSpellRichEdit::AfficherSuggestionsSelection() {
  std::vector<std::string> propositions;
  uint32_t action = CORRECTIVE_ACTION_NONE;
  // Without proposals to be had for the selection, the list is emptied rather than left with those
  // of an earlier word.
  if (!RichEditCorrecteurSaisie->SuggestionsSelection(propositions, action)) {
    AfficherEtat(0);
    return;
  }
  static_cast<TListeSuggestions*>(ListboxSuggestions)->PremierEstDoublon = false;
  ListboxSuggestions->SetItems(propositions);
  // An action outside 1 to 3 becomes state 0, which also empties the list filled just above.
  AfficherEtat(action >= 1 && action <= 3 ? static_cast<uint8_t>(action) : 0);
}

// Applies the current row to the editor's selection, then plans the next step. An index of -1,
// when no row is current, does nothing and leaves the walk where it is.
void TFormSpellRichEdit::AppliquerCorrection() {
  const int i = ListboxSuggestions->ItemIndex();
  if (i < 0 || i >= static_cast<int>(ListboxSuggestions->Items().size())) return;
  // Row 0 is then a command and not a proposal: the selected repeat is deleted, and the caption of
  // the row must not be written into the text.
  if (i == 0 && static_cast<TListeSuggestions*>(ListboxSuggestions)->PremierEstDoublon) {
    RichEditCorrecteurSaisie->ClearSelection();
  } else {
    (void)RichEditCorrecteurSaisie->RemplacerSelection(ListboxSuggestions->Items()[static_cast<size_t>(i)], true);
  }
  EtapeSuivanteDans(KDelaiEtape);
}

void TFormSpellRichEdit::IgnorerTout() {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur)) return;
  // IgnoreAll takes a list of words; it gets one here, the selected word. The text is then checked
  // again, since the same word may be marked elsewhere in it.
  correcteur->IgnoreAll({RichEditCorrecteurSaisie->SelText()});
  RichEditCorrecteurSaisie->ToutReverifier();
  EtapeSuivanteDans(KDelaiEtape);
}

// Same course as IgnorerTout, with the longer delay before the next step.
void TFormSpellRichEdit::AjouterAuDictionnaire() {
  IPtr<ITremalinSpellChecker> correcteur;
  if (!TSpellTremalin::TryGet(correcteur)) return;
  correcteur->AddWord(RichEditCorrecteurSaisie->SelText());
  RichEditCorrecteurSaisie->ToutReverifier();
  EtapeSuivanteDans(KDelaiApresAjout);
}

// Closing passes two gates, the length limit and then OnFermer. If either refuses, ModalResult is
// not set and the window stays; AfficherCorrecteur relies on this to know whether a silent check
// must be shown after all.
void TFormSpellRichEdit::Fermer() {
  TVrSpellRichEdit& ed = *RichEditCorrecteurSaisie;
  // Over the limit the user is asked before the text is cut, also in a silent check; refused,
  // the dialog shows itself with the excess selected so that the text can be shortened.
  if (ed.DepasseLimite()) {
    // A MaxLength of 1 or more wins over LongueurMaxAutorisee. With a limit of 50 and 60
    // characters, SetSel(50, 10) selects the excess.
    const int limite = ed.MaxLength >= 1 ? ed.MaxLength : ed.LongueurMaxAutorisee;
    ed.SetSel(limite, ed.LongueurTexte() - limite);
    // An answer other than 6 is a refusal. No step is planned then, so the walk does not disturb
    // the user who shortens the text.
    if (DemanderConfirmationSimple(LoadResString(VerificationEnDirect_RS_TexteTronque), {}) != 6) {
      // A silent check calls Fermer before the window is shown, when the editor may not be able to
      // take the focus.
      if (ed.CanFocus()) ed.SetFocus();
      return;
    }
  }
  // Without a handler closing is accepted. A refusal puts the caret back at the start and plans a
  // new step.
  if (OnFermer && !OnFermer(*this)) {
    ed.SetSel(0, 0);
    EtapeSuivanteDans(KDelaiEtape);
    return;
  }
  SetModalResult(mrOk);
}

// ---- The factory ----

void InstallerDialogueCorrection() {
  // One factory serves all requests: the FDialogue set by AfficherCorrecteur is thus the one that
  // EchangerTexte finds.
  static IPtr<IInstanciateurSpellRichEditDialog> fabrique =
      CreerInterface<IInstanciateurSpellRichEditDialog, TInstanciateurRichEditDialog>();
  DefinirFournisseurInstanciateurCorrection([] { return fabrique; });
}

// Answers true, with the text in ANouveauTexte, only when the window ends with mrOk; otherwise
// ANouveauTexte is left empty. The window lives no longer than this call.
bool TInstanciateurRichEditDialog::AfficherCorrecteur(TControl* AControle, int ALongueurMax, const TRect& AAncre,
                                                      uint8_t AAlignementH, uint8_t AAlignementV,
                                                      const std::string& ATexte, std::string& ANouveauTexte,
                                                      TOnCountCharProc AOnCountChar, TOnFermerCorrecteur AOnFermer,
                                                      TOnErreurAffichee AOnErreurAffichee, uint8_t AMode) {
  ANouveauTexte.clear();
  TForm* proprietaire = AControle ? AControle->FormeParente() : nullptr;
  if (!proprietaire) proprietaire = Application().MainForm();
  auto dialogue = std::make_unique<TFormSpellRichEdit>(proprietaire, AAncre, AAlignementH, AAlignementV, AMode);
  dialogue->OnFermer = std::move(AOnFermer);
  dialogue->OnErreurAffichee = std::move(AOnErreurAffichee);
  // The text, its limit and the counting callback must be in place before the search for an error
  // and before Fermer, which tests the length.
  dialogue->SetTexte(ATexte);
  dialogue->SetLongueurMaxAutorisee(ALongueurMax);
  dialogue->RichEditCorrecteurSaisie->OnCountChar = std::move(AOnCountChar);
  FDialogue = IPtr<ISpellRichEditDialog>(static_cast<ISpellRichEditDialog*>(dialogue.get()));
  bool ok = false;
  try {
    TModalResult r = mrNone;
    TSpellingErrorRec e;
    IPtr<ITremalinSpellChecker> correcteur;
    // Both a checker and an error are needed: without a checker, a silent check counts as having
    // nothing to correct.
    const bool aCorriger = TSpellTremalin::TryGet(correcteur) && dialogue->RichEditCorrecteurSaisie->ErreurSuivante(e);
    if (AMode == ModeCorrecteurSilencieux && !aCorriger) {
      // A silent check of a text without error shows nothing, unless the text must be cut.
      dialogue->Fermer();
      // Fermer may settle the result with no window on screen. mrNone means that the cut or
      // OnFermer was refused, and the window is then shown for the user to decide.
      r = dialogue->ModalResult();
      if (r == mrNone) r = dialogue->ShowModal();
    } else {
      r = dialogue->ShowModal();
    }
    ok = r == mrOk;
    if (ok) ANouveauTexte = dialogue->GetTexte();
  } catch (...) {
    // The window is freed on leaving, so the reference is dropped on this path as on the normal
    // one; EchangerTexte would otherwise reach a freed object.
    FDialogue = nullptr;
    throw;
  }
  FDialogue = nullptr;
  return ok;
}

// Swaps the text of the window in use; the old text is read before it is replaced. With no window
// it answers false and leaves AAncienTexte as it was.
bool TInstanciateurRichEditDialog::EchangerTexte(const std::string& ATexte, std::string& AAncienTexte) {
  if (!FDialogue) return false;
  AAncienTexte = FDialogue->GetTexte();
  FDialogue->SetTexte(ATexte);
  return true;
}
