/*
 * Shows one text in a modal window and gives the edited text back to the caller. SaisirTexteMemo
 * creates the form, fills its controls, runs it and copies the text back only when it closes with
 * mrOk. Enter reaches that same result through MemoKeyDown, and the Valider button through its
 * ModalResult.
 */
#include "mail/SaisirMemo.h"

#include <algorithm>

#include "inputs/VrSpellRichEdit.h"
#include "platform/ui/Application.h"

namespace {

TVrSkinPanel* Panneau(TWinControl* AParent, TAlign AAlign, int AHauteur) {
  auto* p = new TVrSkinPanel(AParent);
  p->SetParent(AParent);
  p->SetHeight(AHauteur);
  p->SetAlign(AAlign);
  return p;
}

TVrButton* Bouton(TWinControl* AParent, const std::string& ATexte, int AX) {
  auto* b = new TVrButton(AParent);
  b->SetParent(AParent);
  b->SetBounds(AX, 8, 100, 28);
  b->SetCaption(ATexte);
  b->TabStop = true;
  return b;
}

}  // namespace

TFicheMemo::TFicheMemo(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(SaisirMemo_RS_Caption));
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  // The override runs here while MemoTexte is still null, so it skips the height limit and only
  // sizes the form.
  SetBounds(0, 0, 460, 320);
  SetConstraints({.MinWidth = 100, .MinHeight = 100, .MaxWidth = 0, .MaxHeight = 0});
  PanelBas = Panneau(this, TAlign::alBottom, 44);
  PanelMilieu = Panneau(this, TAlign::alBottom, 30);
  PanelTitreEtMemo = Panneau(this, TAlign::alClient, 0);
  PanelTitre = Panneau(PanelTitreEtMemo, TAlign::alTop, 24);
  // The panel keeps a border of 8 pixels around the title, the memo and the hint.
  constexpr int KBordure = 8;
  PanelTitre->SetMargins({KBordure, KBordure, KBordure, 0});
  PanelTitre->SetAlignWithMargins(true);
  LabelMemo = new TVrLabel(PanelTitre);
  LabelMemo->SetParent(PanelTitre);
  LabelMemo->SetBounds(8, 4, 420, 18);
  LabelMemo->SetCaption(LoadResString(SaisirMemo_RS_Label));
  LabelRetourALaLigne = new TVrLabel(PanelTitreEtMemo);
  LabelRetourALaLigne->SetParent(PanelTitreEtMemo);
  LabelRetourALaLigne->SetHeight(36);
  LabelRetourALaLigne->SetAlign(TAlign::alBottom);
  LabelRetourALaLigne->Font().Style = fsItalic;
  LabelRetourALaLigne->WordWrap = true;
  LabelRetourALaLigne->SetMargins({KBordure, 0, KBordure, KBordure});
  LabelRetourALaLigne->SetAlignWithMargins(true);
  MemoTexte = new TVrSpellRichEdit(PanelTitreEtMemo);
  MemoTexte->SetParent(PanelTitreEtMemo);
  MemoTexte->SetAlign(TAlign::alClient);
  MemoTexte->SetMargins({KBordure, 0, KBordure, 0});
  MemoTexte->SetAlignWithMargins(true);
  MemoTexte->SetShowCharCount(false);
  MemoTexte->TabStop = true;
  // The key travels by reference, so that MemoKeyDown can swallow it by setting it to 0.
  MemoTexte->OnKeyDown = [this](TControl*, uint16_t& AKey, TShiftState AShift) { MemoKeyDown(AKey, AShift); };
  BtnValider = Bouton(PanelBas, LoadResString(SaisirMemo_RS_Valider), 240);
  BtnValider->ModalResult = mrOk;
  BtnAnnule = Bouton(PanelBas, LoadResString(SaisirMemo_RS_Annuler), 348);
  BtnAnnule->ModalResult = mrCancel;
  BtnAnnule->Cancel = true;
  LabelRetourALaLigne->SetCaption(LoadResString(SaisirMemo_RS_RetourALaLigne));
  OnShow = [this](TControl*) { Montree(); };
}

void TFicheMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (MemoTexte) {
    PanelTitre->SetVisible(!LabelMemo->Caption().empty());
    // The text keeps 60 pixels of its own: the window system is told the height that leaves.
    TSizeConstraints limites = Constraints();
    // Height() minus the memo's height is what the rest of the window takes. With a form of 320
    // and a memo of 150, the minimum is 320 - 150 + 60 = 230; the result never drops below 100.
    // Both heights are read before the new bounds are applied.
    limites.MinHeight = std::max(100, Height() - MemoTexte->Height() + 60);
    SetConstraints(limites);
  }
  TVrSkinForm::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TFicheMemo::Montree() {
  PanelTitre->SetVisible(!LabelMemo->Caption().empty());
  // SaisirTexteMemo disables Valider for a read-only text, so the focus goes to Annuler.
  if (!MemoTexte->ReadOnly)
    MemoTexte->SetFocus();
  else
    BtnAnnule->SetFocus();
}

void TFicheMemo::MemoKeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey != VK_RETURN || EntreeRetourLigne || (AShift & ssShift)) return;
  // Cleared even when Valider is disabled, so that a plain Enter puts no line break in the text.
  AKey = 0;
  if (BtnValider->Enabled()) SetModalResult(mrOk);
}

bool SaisirTexteMemo(const std::string& ATitre, const std::string& ALibelle, int AMaxLongueur, std::string& ATexte,
                     bool& AModifie, bool AEditable, const std::string& AExplication, bool AEntreeRetourLigne) {
  // Set before the window opens, so that the caller reads false after a cancel too.
  AModifie = false;
  std::unique_ptr<TFicheMemo> f(new TFicheMemo(Application().MainForm()));
  f->MemoTexte->ReadOnly = !AEditable;
  f->BtnValider->SetEnabled(AEditable);
  f->SetCaption(ATitre);
  f->LabelMemo->SetCaption(ALibelle);
  // A negative length becomes 0, which means no limit.
  f->MemoTexte->MaxLength = std::max(0, AMaxLongueur);
  f->MemoTexte->SetTexte(ATexte);
  // Puts the caret after the last character with nothing selected, so that typing adds to the text
  // instead of replacing it.
  f->MemoTexte->SetSel(f->MemoTexte->LongueurTexte(), 0);
  f->EntreeRetourLigne = AEntreeRetourLigne;
  std::string aide = AExplication;
  // The Shift+Enter reminder is shown only when Enter validates. It goes on its own line below the
  // caller's explanation, or stands alone when that is empty.
  if (!AEntreeRetourLigne) {
    if (!aide.empty()) aide += "\n";
    aide += LoadResString(SaisirMemo_RS_RetourALaLigne);
  }
  f->LabelRetourALaLigne->SetCaption(aide);
  f->PanelMilieu->SetVisible(false);
  if (f->ShowModal() != mrOk) return false;
  const std::string texte = f->MemoTexte->Texte();
  // The comparison needs the caller's old text, so it must come before ATexte is overwritten.
  AModifie = texte != ATexte;
  ATexte = texte;
  return true;
}
