/*
 * Builds a small dialog of two radio buttons, each carrying its sending method's number in Tag,
 * and keeps the current choice in FMethode. Initialiser sets the choice before the dialog is shown
 * and Methode reads it back afterwards. A click writes FMethode at once, so a cancelled dialog
 * also holds the last click: only an mrOk result marks a validated choice.
 */
#include "mail/FicheCourrierParamAvances.h"

TFicheCourrierParamAvances::TFicheCourrierParamAvances(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(FicheCourrierParamAvances_RS_Caption));
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  SetBounds(0, 0, 460, 140);
  auto radio = [this](const TResourceString& ATexte, int ATag, int AY) {
    auto* r = new TVrRadioButton(this);
    r->SetParent(this);
    r->SetBounds(12, AY, 430, 22);
    r->SetCaption(LoadResString(ATexte));
    r->Tag = ATag;
    r->TabStop = true;
    r->OnClick = [this, r](TControl*) { FMethode = static_cast<uint8_t>(r->Tag); };
    return r;
  };
  rbMethodeHttp = radio(FicheCourrierParamAvances_RS_Http, 0, 12);
  rbMethodeSmtp = radio(FicheCourrierParamAvances_RS_Smtp, 1, 40);
  pnlBouton = new TVrSkinPanel(this);
  pnlBouton->SetParent(this);
  pnlBouton->SetHeight(44);
  pnlBouton->SetAlign(TAlign::alBottom);
  auto bouton = [this](const TResourceString& ATexte, int AX, TModalResult AResultat) {
    auto* b = new TVrButton(pnlBouton);
    b->SetParent(pnlBouton);
    b->SetBounds(AX, 8, 100, 28);
    b->SetCaption(LoadResString(ATexte));
    b->ModalResult = AResultat;
    b->TabStop = true;
    return b;
  };
  btnValider = bouton(FicheCourrierParamAvances_RS_Valider, 240, mrOk);
  btnAnnuler = bouton(FicheCourrierParamAvances_RS_Annuler, 348, mrCancel);
  btnAnnuler->Cancel = true;
  rbMethodeHttp->SetChecked(true);
}

// Initialiser(1) checks rbMethodeSmtp, whose Tag is 1. A number that matches neither Tag is still
// stored in FMethode and leaves the radio buttons as they were.
void TFicheCourrierParamAvances::Initialiser(uint8_t AMethode) {
  FMethode = AMethode;
  for (TVrRadioButton* r : {rbMethodeHttp, rbMethodeSmtp})
    if (r->Tag == AMethode) {
      r->SetChecked(true);
      break;
    }
}
