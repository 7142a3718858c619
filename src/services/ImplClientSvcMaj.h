/*
 * Splits the update client into two independent branches. TClientSvcMaj forwards whatever concerns
 * the service to the low-level client held in FClient, and leaves two decisions to derived
 * classes: how to look for an update and how to propose a version. TClientSvcMajGraphique takes
 * both decisions by way of questions and messages, and TClientSvcMajGraphiquePrincipal makes the
 * search callable from outside. TClientBasNiveauSvcMajGraphique belongs to the other branch: it
 * extends the low-level client itself and overrides only the permission to stop.
 */
#pragma once
// The update client the rest of the program uses (IClientSvcMaj), the launcher's start-up check
// (IClientSvcMajPrincipal), and the low-level client's window-side behaviour: the user is asked
// before the service stops the application. Questions and messages go through the simple-message
// service of the core, which the window toolkit answers.

#include <functional>

#include "services/ImplClientBasNiveauSvcMaj.h"

RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_EnSaisie, "Une saisie est en cours.");
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_ArretPourMaj,
               "Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
               "Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation.");
RESOURCESTRING(ImplClientBasNiveauSvcMajGraphique_RS_AnnulationUtilisateur,
               "L'installation a été annulée par l'utilisateur.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_PasDeMiseAJour, "Vous disposez déjà de la dernière version.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationMiseAJour,
               "Une version plus récente est disponible. Voulez-vous l'installer ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationTelechargement,
               "Voulez-vous télécharger et installer une version plus récente ?");
// Takes one string argument for its %s, so a reworded text must keep exactly that placeholder.
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConfirmationArretAutresProcessus_S,
               "%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche, "Mise à jour impossible");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur,
               "Un proxy empêche la mise à jour automatique de TREMALIN de fonctionner correctement.");
RESOURCESTRING(FrameAfficHtml_RS_Erreur, "Erreur :");
RESOURCESTRING(ImplClientSvcMaj_RS_ExtractionNonImplementee, "Extraction sur ce journal non implémentée");

class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
 public:
  // The delayed confirmation's buttons, its time limit and the result that cancels.
  static constexpr uint16_t BoutonsConfirmationArret = 96;
  static constexpr uint32_t DelaiConfirmationArret = 20000;
  static constexpr int32_t ResultatAnnulationArret = 5;

  using TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj;

 protected:
  bool PeutArreter(bool AInteractif, std::string& ARaison) override;
};

// Holds no copy of parameters, versions or subscribers: each forwarded call reads or changes the
// state of FClient, so two clients built on the same low-level object see each other's changes.
class TClientSvcMaj : public TObjetInterfacable, public virtual IClientSvcMaj {
 public:
  // AClient must not be nil, because the forwarding methods dereference FClient without testing
  // it.
  explicit TClientSvcMaj(const IPtr<IClientBasNiveauSvcMaj>& AClient) : TObjetInterfacable(true), FClient(AClient) {}

  TNoeudXml GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) override;
  TNoeudXml GetExtraction(const std::vector<std::string>& AParametres) override;
  bool GetPretAServir() override { return FClient->GetPretAServir(); }
  bool ServiceTelechargementAccessible() override { return FClient->ServiceTelechargementAccessible(); }
  TypeParamClientSvcMajV1 GetParametres() override { return FClient->GetParametres(); }
  void SetParametres(const TypeParamClientSvcMajV1& AParametres) override { FClient->SetParametres(AParametres); }
  IPtr<IInformationApplication> GetInformationApplication() override { return FClient->GetInformationApplication(); }
  TypeVersion GetVersionConnue() override { return FClient->GetVersionConnue(); }
  void SetVersionConnue(const TypeVersion& AVersion) override { FClient->SetVersionConnue(AVersion); }
  void Demarrer() override { FClient->Demarrer(); }
  void Arreter() override { FClient->Arreter(); }
  void AttendrePretAServir() override { FClient->AttendrePretAServir(); }
  bool VerifierMiseAJour() override;
  // The five references go straight through, so after a false result the caller sees whatever the
  // low-level client left in them.
  bool MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) override {
    return FClient->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondes, ANature);
  }
  // No list of subscribers is kept at this level. A subscriber added here can therefore also be
  // removed through the object that GetClientBasNiveau returns, and the other way round.
  void Abonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClient->Abonner(AAbonne); }
  void Desabonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { FClient->Desabonner(AAbonne); }
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return FClient; }

 protected:
  // Pure like ProposerVersion, which keeps this class abstract: the forwarding part stays free of
  // any dialogue, and a derived class supplies it.
  virtual bool ChercherMiseAJour(bool AAuDemarrage) = 0;
  virtual bool ProposerVersion(const TypeVersion& AVersion) = 0;

  IPtr<IClientBasNiveauSvcMaj> FClient;
};

// Adds no field of its own: the private steps hand each other the version and its availability as
// arguments, and anything lasting stays behind FClient.
class TClientSvcMajGraphique : public TClientSvcMaj {
 public:
  using TClientSvcMaj::TClientSvcMaj;

 protected:
  bool ChercherMiseAJour(bool AAuDemarrage) override;
  bool ProposerVersion(const TypeVersion& AVersion) override;

 private:
  TypeVersion ResoudreVersionAProposer(const TypeVersion& AVersion);
  bool Confirmer(const std::string& ATexte);
  void Informer(const std::string& ATexte);
  // Whether the version is ready to install; raises the refusal to stop (a data entry).
  bool DisponibleEtArretPossible(const TypeVersion& AVersion);
  bool ConfirmerInstallation(bool ADisponible);
  // The stop flag; the scheduled-update warnings go on unless the service stops this process.
  bool FinVerification();
  // The download and installation steps.
  void EtapesInstallation(const TypeVersion& AVersion, bool ADisponible);
  void AfficherErreur(const std::exception& AErreur);
};

class TClientSvcMajGraphiquePrincipal : public TClientSvcMajGraphique, public virtual IClientSvcMajPrincipal {
 public:
  using TClientSvcMajGraphique::TClientSvcMajGraphique;
  // The qualified name is needed: a plain call would dispatch back to this override and recurse
  // without end. Redeclaring the method here also makes it public, whereas both parent classes
  // keep it protected.
  bool ChercherMiseAJour(bool AAuDemarrage) override { return TClientSvcMajGraphique::ChercherMiseAJour(AAuDemarrage); }
};
