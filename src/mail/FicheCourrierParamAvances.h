#pragma once
// The dialog in which the user chooses how an assistance request is sent: the dedicated web
// service or e-mail.
#include <cstdint>

#include "forms/VrControlesSkin.h"
#include "forms/VrRadioCheck.h"
#include "forms/VrSkinForm.h"
#include "forms/VrSkinPanel.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(FicheCourrierParamAvances_RS_Caption, "Paramètres avancés");
RESOURCESTRING(FicheCourrierParamAvances_RS_Valider, "Valider");
RESOURCESTRING(FicheCourrierParamAvances_RS_Annuler, "Annuler");
RESOURCESTRING(FicheCourrierParamAvances_RS_Http, "Envoyer par service Web dédié");
RESOURCESTRING(FicheCourrierParamAvances_RS_Smtp, "Envoyer par e-mail (nécessite la saisie des paramètres SMTP)");

class TFicheCourrierParamAvances : public TVrSkinForm {
 public:
  explicit TFicheCourrierParamAvances(TComponent* AOwner);
  // A value of TypeMethodeEnvoi (me_Http 0, me_Smtp 1).
  void Initialiser(uint8_t AMethode);
  uint8_t Methode() const { return FMethode; }

  TVrRadioButton* rbMethodeHttp;
  TVrRadioButton* rbMethodeSmtp;
  TVrSkinPanel* pnlBouton;
  TVrButton* btnValider;
  TVrButton* btnAnnuler;

 private:
  uint8_t FMethode = 0;
};
