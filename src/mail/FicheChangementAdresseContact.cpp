/*
 * Lets the user replace one e-mail address. Initialiser stores the address, showing the form
 * copies it to the edit, and FAdresseContact then follows what is typed. Both buttons go through
 * Fermer, which asks OnCloseQuery before it sets the modal result, so an ill-formed address keeps
 * the form open even on Annuler.
 */
#include "mail/FicheChangementAdresseContact.h"

#include "mail/UtilitaireAdresseEmail.h"

TFicheChangementAdresseContact::TFicheChangementAdresseContact(TComponent* AOwner) : TVrSkinForm(AOwner) {
  SetCaption(LoadResString(FicheChangementAdresseContact_RS_Caption));
  Position = TPosition::poMainFormCenter;
  KeyPreview = true;
  SetBounds(0, 0, 420, 110);
  SetConstraints({.MinWidth = 100, .MinHeight = 100, .MaxWidth = 0, .MaxHeight = 0});
  pnlBoutons = new TVrSkinPanel(this);
  pnlBoutons->SetParent(this);
  pnlBoutons->SetHeight(44);
  pnlBoutons->SetAlign(TAlign::alBottom);
  edtEmailContact = new TVrEdit(this);
  edtEmailContact->SetParent(this);
  edtEmailContact->SetAlign(TAlign::alClient);
  edtEmailContact->TabStop = true;
  auto bouton = [this](const TResourceString& ATexte, int AX) {
    auto* b = new TVrButton(pnlBoutons);
    b->SetParent(pnlBoutons);
    b->SetBounds(AX, 8, 100, 28);
    b->SetCaption(LoadResString(ATexte));
    b->TabStop = true;
    return b;
  };
  btnOk = bouton(FicheChangementAdresseContact_RS_Valider, 200);
  btnOk->Default = true;
  btnOk->OnClick = [this](TControl*) { (void)Fermer(mrOk); };
  btnCancel = bouton(FicheChangementAdresseContact_RS_Annuler, 308);
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TControl*) { (void)Fermer(mrCancel); };
  edtEmailContact->OnChange = [this](TControl*) { FAdresseContact = edtEmailContact->Text(); };
  edtEmailContact->OnExit = [this](TControl*) {
    // The edit may be rewritten here, so its text is read again afterwards to keep FAdresseContact
    // equal to what is displayed.
    TUtilitaireAdresseEmail::EditerDesAdresses(edtEmailContact->Text(), *edtEmailContact);
    FAdresseContact = edtEmailContact->Text();
  };
  OnShow = [this](TControl*) { TUtilitaireAdresseEmail::EditerDesAdresses(FAdresseContact, *edtEmailContact); };
  OnCloseQuery = [this](TForm*, bool& APeutFermer) {
    // The check works on the edit's font as well as on the answer, hence the repaint that follows.
    APeutFermer = TUtilitaireAdresseEmail::SetFontPourAdresseMail(edtEmailContact->Text(), edtEmailContact->Font(), true);
    edtEmailContact->Invalidate();
  };
}

void TFicheChangementAdresseContact::Initialiser(const std::string& AAdresse) { FAdresseContact = AAdresse; }

// The query is run here directly so that the caller learns the outcome: false leaves the modal
// result untouched and the form open.
bool TFicheChangementAdresseContact::Fermer(TModalResult AResultat) {
  bool ok = true;
  OnCloseQuery(this, ok);
  if (ok) SetModalResult(AResultat);
  return ok;
}
