/*
 * Finds the sending method for given settings among the registered constructors, and turns a batch
 * of HTML mails into SMTP mails that share one sender and one date.
 */
#include "mail/GestionnaireMethodeEnvoiEMail.h"

#include "mail/CourrierHtml.h"
#include "platform/rtl/Format.h"

IPtr<IMethodeEnvoiEMail> TGestionnaireMethodeEnvoiEMail::ObtenirMethodeEnvoi(const TypeParametresSmtp& AParametres) {
  // Registration order decides when several accept; the result is null when none does.
  for (const auto& c : FConstructeurs)
    if (c->Accepte(AParametres)) return c->Construire(AParametres);
  return nullptr;
}

void TConvertisseurEMail::Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml,
                                    const TypeNomEtAdresseEMail& AExpediteurImpose, bool) {
  TypeInfoExpediteurSmtp expediteur = FParametres.ExpediteurUtilise();
  if (!AExpediteurImpose.Adresse.empty()) {
    // Saved before the next line overwrites it, so that replies still go to the settings' address.
    expediteur.AdresseReponse = expediteur.NomEtAdresse.Adresse;
    expediteur.NomEtAdresse.Adresse = AExpediteurImpose.Adresse;
    // Settings name "A" and imposed name "B" give "A via B"; if either is empty, the settings name
    // stays.
    if (!AExpediteurImpose.Nom.empty() && !expediteur.NomEtAdresse.Nom.empty())
      expediteur.NomEtAdresse.Nom = Format("%0:s via %1:s", {expediteur.NomEtAdresse.Nom, AExpediteurImpose.Nom});
  }
  std::string date = TCourrierHtml::GetDateRfc822();
  for (const auto& c : ACourriersHtml) {
    c->Finaliser(date);
    std::string texte;
    c->EntetesEtContenu(texte, expediteur);
    ACourriers.push_back(TypeCourrierSmtp::Create(c->FIdentifiant, expediteur.NomEtAdresse, c->FDestinataires, c->FObjet,
                                                  c->FAvecAttachement, std::move(texte), ""));
    c->Vider();
  }
}
