#pragma once
// The dialog in which the recipient address of an assistance request is replaced. It closes, by
// whatever way, only on exactly one well-formed address.
#include <string>

#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheChangementAdresseContact_RS_Caption, "E-mail du destinataire :");
RESOURCESTRING(FicheChangementAdresseContact_RS_Valider, "Valider");
RESOURCESTRING(FicheChangementAdresseContact_RS_Annuler, "Annuler");

class TFicheChangementAdresseContact : public TVrSkinForm {
 public:
  explicit TFicheChangementAdresseContact(TComponent* AOwner);
  void Initialiser(const std::string& AAdresse);
  const std::string& AdresseContact() const { return FAdresseContact; }
  // Closes with that result when the edit holds one well-formed address; false otherwise.
  bool Fermer(TModalResult AResultat);

  TVrEdit* edtEmailContact;
  TVrSkinPanel* pnlBoutons;
  TVrButton* btnOk;
  TVrButton* btnCancel;

 private:
  std::string FAdresseContact;
};
