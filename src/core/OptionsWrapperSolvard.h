#pragma once
// The options wrapper of the launcher's internal options record, and its registration for the
// start-up reading of "Options Solvard.xml".

#include "core/OptionsSolvard.h"
#include "core/OptionsWrapper.h"

RESOURCESTRING(OptionsSolvard_RS_Debug, "active le mode de debug");
RESOURCESTRING(OptionsSolvard_RS_UrlWSInstallationHebergement, "url du serviceWeb d'installation");
RESOURCESTRING(OptionsSolvard_RS_UrlWSUrlSolvard, "url du serviceWeb d'acces à la console");
RESOURCESTRING(OptionsSolvard_RS_EffacerCertificatExpire, "effacer le certificat s'il est expiré");
RESOURCESTRING(OptionsSolvard_RS_DoublerUtilisationToken, "Utilise deux fois le token de connexion");
RESOURCESTRING(OptionsSolvard_RS_NePasInstallerCertificat, "Ne pas télécharger ni installer le certificat");
RESOURCESTRING(OptionsSolvard_RS_Simuler, "Ne pas appeler le sw DemanderGenerationMotdePasseTelechargementCertificat");
RESOURCESTRING(OptionsSolvard_RS_EmailUtilise, "Email de contact");
RESOURCESTRING(OptionsSolvard_RS_IdentifiantEnvoiMail, "Identifiant du mail");
RESOURCESTRING(OptionsSolvard_RS_ForcerPersonnalisationMdP, "True pour changer le mot de passe");
RESOURCESTRING(OptionsSolvard_RS_ErreurCodeActivation, "Erreur récupération code d'activation");
RESOURCESTRING(OptionsSolvard_RS_TailleMinMdp, "Taille minimale du nouveau mot de passe");
RESOURCESTRING(OptionsSolvard_RS_OptionsMdp, "Options pour le nouveau mot de passe");

class TOptionsWrapperSolvard : public TOptionsWrapper {
 public:
  // Bound to the global record (never owned) and to a copy of the defaults.
  explicit TOptionsWrapperSolvard(TypeOptionsSolvard& ARecord = OptionsSolvard(),
                                  const TypeOptionsSolvard& ADefauts = OptionsSolvardParDefaut());
  void DeclarerOptions(bool AValeursSeulement) override;
  std::string NomClasse() const override { return "TOptionsWrapperSolvard"; }
  // Files the wrapper for the start-up reading (done when the record's unit starts).
  static void Recenser();

 private:
  TypeOptionsSolvard& FDonnees;
  TypeOptionsSolvard FDefauts;
};

// The value names of the password rules, for the options screen.
const TInfoTypeEnum& InfoTypeOptionGenerationMotDePasse();
