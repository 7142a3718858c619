/*
 * Reads and writes the mail settings through two strategies chosen once by storage kind, one for
 * the sender accounts and one for the SMTP configuration. Each configuration read or written here
 * passes through MettreAJourVersion, so a caller can compare version numbers to learn that it
 * changed. To send, a caller has the OAuth tokens refreshed first, then asks
 * ObtenirParametresEmail for the method, converter and protection, which come from the manager set
 * beforehand. The last function assembles such a storage for the launcher.
 */
#include "mail/StockageParametresInternet.h"

#include "core/ClientHttp.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/MethodeSmtp.h"
#include "mail/ProtectionEnvoi.h"

TStockageParametresInternet::TStockageParametresInternet(uint8_t AGenre, uint8_t AOptions, std::string AFichierXcfg,
                                                         std::string AHomeImport,
                                                         IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                                                         IPtr<IListePersistanceParametresApplicatif> APersistances,
                                                         IPtr<IAttente> AAttente)
    : TObjetInterfacable(true),
      FOptions(AOptions),
      FActualisation(Creer<TActualisationJetonsOAuthSmtp>(*this, std::move(AAttente))) {
  // Another kind leaves both strategies null, and the StrategieComptes and StrategieConfig
  // accessors then throw a clear message.
  if (AGenre == STOCKAGE_XCFG) {
    FStrategieComptes =
        CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurXcfg>(AFichierXcfg, APortee, APersistances);
    FStrategieConfig = CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpXcfg>(AFichierXcfg, APortee, APersistances);
  } else if (AGenre == STOCKAGE_REGISTRE) {
    FStrategieComptes = CreerInterface<IStrategieComptesExpediteur, TStrategieComptesExpediteurRegistre>(AHomeImport);
    FStrategieConfig = CreerInterface<IStrategieConfigSmtp, TStrategieConfigSmtpRegistre>(AHomeImport);
  }
}

IStrategieComptesExpediteur& TStockageParametresInternet::StrategieComptes() const {
  if (!FStrategieComptes) throw Exception(LoadResString(StockageParametresInternet_RS_SansParametresMessagerie));
  return *FStrategieComptes;
}

IStrategieConfigSmtp& TStockageParametresInternet::StrategieConfig() const {
  if (!FStrategieConfig) throw Exception(LoadResString(StockageParametresInternet_RS_SansParametresMessagerie));
  return *FStrategieConfig;
}

TStockageParametresInternet::~TStockageParametresInternet() {
  // The refresher was given a reference to this storage, so it is stopped, and a running request
  // awaited, before the members go away.
  FActualisation->Arreter();
  if (FActualisation->RequeteEnCours()) FActualisation->AttendreFin(false);
}

void TStockageParametresInternet::EcrireComptesExpediteur(const TypeComptesExpediteur& AComptes) {
  StrategieComptes().Ecrire(AComptes);
  // Told after the write, so that a listener reading the accounts again finds the new ones; a
  // write that throws tells nobody.
  if (FNotifieur) FNotifieur->ChangementEffectue();
}

void TStockageParametresInternet::MettreAJourVersion(const TypeConfigSmtp& AConfig) {
  TypeConfigSmtp a = AConfig, b = FDerniereConfig;
  // Confirmes is levelled on both copies, so a change of that flag alone does not make a new
  // version. Version 0 means no configuration seen yet: the first one gives 1, the same one again
  // stays at 1, and a different one gives 2.
  a.Confirmes = b.Confirmes = false;
  if (FVersion != 0 && a.Egal(b)) return;
  ++FVersion;
  FDerniereConfig = AConfig;
}

TypeConfigSmtp TStockageParametresInternet::LireConfigSmtp() {
  TypeConfigSmtp c = StrategieConfig().Lire();
  // A read can raise the version too, which is how a change made outside this object gets noticed.
  MettreAJourVersion(c);
  return c;
}

void TStockageParametresInternet::EcrireConfigSmtp(const TypeConfigSmtp& AConfig) {
  StrategieConfig().Ecrire(AConfig);
  MettreAJourVersion(AConfig);
}

TypeComptesExpediteur TStockageParametresInternet::LireComptesExpediteur() {
  TypeComptesExpediteur c = StrategieComptes().Lire();
  // Overrides the value in the returned copy only; what is stored is not touched.
  if (FOptions & OPTION_STOCKAGE_ENVOI_LOCAL) c.EnvoyerSurLeServeur = false;
  return c;
}

TypeParametresSmtp TStockageParametresInternet::LireParametres() {
  TypeParametresSmtp p;
  p.ComptesExpediteur = LireComptesExpediteur();
  p.ConfigSmtp = LireConfigSmtp();
  return p;
}

void TStockageParametresInternet::EcrireParametres(const TypeParametresSmtp& AParametres) {
  // The accounts go first: if their write throws, the configuration and its version stay as they
  // were.
  StrategieComptes().Ecrire(AParametres.ComptesExpediteur);
  EcrireConfigSmtp(AParametres.ConfigSmtp);
}

TypeParametresEmail TStockageParametresInternet::ObtenirParametresEmail() {
  TypeParametresSmtp p = LireParametres();
  // Completeness is checked before the tokens. Neither check repairs anything: expired tokens have
  // to be refreshed through ActualiserJetonsOAuth before calling again.
  if (p.EstIncomplet()) throw EAbort(LoadResString(TypesEMail_RS_ParametresIncomplets));
  if (p.JetonsAActualiser()) throw Exception(LoadResString(StockageParametresInternet_RS_JetonsAActualiser));
  TypeParametresEmail r;
  r.MethodeEnvoiEMail = FGestionnaire->ObtenirMethodeEnvoi(p);
  r.ConvertisseurEMail = FGestionnaire->ObtenirConvertisseur(p);
  r.ProtectionEnvoi = FGestionnaire->ObtenirProtection(p);
  return r;
}

TypeEtatJetonsOAuthSmtp TStockageParametresInternet::ActualiserJetonsOAuth(bool AAttendre) {
  for (;;) {
    // After a wait the loop asks again, because the end of a request does not say how it ended;
    // the next call gives the state to return. Without AAttendre the first answer is returned,
    // even if a refresh is still running.
    FEtatJetons = FActualisation->Actualiser();
    if (!AAttendre || FEtatJetons != ejoActualisationEnCours) return FEtatJetons;
    FActualisation->AttendreFin(true);
  }
}

std::unique_ptr<TSessionClientsHttp> CreerSessionHttpEMail() {
  TypeInfoCreationSessionClientsHttp i;
  i.UserAgent = "Solvard";
  return std::make_unique<TSessionClientsHttp>(i);
}

IPtr<IStockageParametresInternet> CreerStockageParametresInternetLanceur(IPtr<IAttente> AAttente) {
  auto gestionnaire = CreerInterface<IGestionnaireMethodeEnvoiEMail, TGestionnaireMethodeEnvoiEMail>(
      CreerInterface<IInstanciateurConvertisseurEMail, TInstanciateurConvertisseurStandard>(),
      CreerInterface<IInstanciateurProtectionEnvoi, TInstanciateurProtectionEnvoiCasParCas>());
  gestionnaire->AjouterConstructeur(CreerInterface<IConstructeurMethodeEnvoiEMail, TConstructeurMethodeSmtpAsync>());
  auto stockage = CreerInterface<IStockageParametresInternet, TStockageParametresInternet>(
      STOCKAGE_REGISTRE, static_cast<uint8_t>(OPTION_STOCKAGE_EDITEUR | OPTION_STOCKAGE_ENVOI_LOCAL), "", "", nullptr, nullptr,
      std::move(AAttente));
  // Must be set before the storage is used to send, since ObtenirParametresEmail calls the manager
  // without checking for null.
  stockage->SetGestionnaireMethodeEnvoiEMail(gestionnaire);
  return stockage;
}
