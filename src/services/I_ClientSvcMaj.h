/*
 * Sets out how update events and update requests cross the program. Requests go down, from the
 * user-facing client to the low-level one it exposes through GetClientBasNiveau. Notices come back
 * up as calls on subscribers, and a multicast specialisation turns one such call into a broadcast.
 * The schedule of an update can be either awaited as a notice or asked for through MajProgrammee.
 * Apart from the multicast, all the classes here are pure interfaces, so the state lives in their
 * implementations.
 */
#pragma once
// The update-service client as the rest of the program sees it: the low-level client over the pipe
// (IClientBasNiveauSvcMaj), the user-facing client (IClientSvcMaj, IClientSvcMajPrincipal) and the
// program's own subscribers (IAbonneClientSvcMaj, multicast inside the process only).

#include <string>
#include <vector>

#include "core/I_InformationApplication.h"
#include "core/Type_ProduitTremalin.h"
#include "core/Version.h"
#include "ipc/InvocateurMultiple.h"
#include "services/ErreursSvcMaj.h"
#include "services/I_AdminJournalEvenement.h"
#include "services/IntfSvcMaj.h"

RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte,
               "La connexion avec le service de mise à jour n'est pas établie.");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure,
               "Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.");
// The _S suffix goes with the single %s, which takes the folder as text: with /opt/maj the message
// ends "dans le dossier /opt/maj." A translation must keep exactly that one placeholder.
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_DossierInaccessible_S,
               "Le service de mise à jour ne parvient pas à écrire dans le dossier %s.");

class IAbonneClientSvcMaj : public virtual IInterface {
 public:
  VR_INTERFACE(IAbonneClientSvcMaj, "{CC45B503-9B47-4A66-A91B-C60F3A3BB02F}");
  virtual void SurArretPourMaj() = 0;
  // AVersion is a reference, so a subscriber that needs it after the call must keep a copy. The
  // delay is in seconds.
  virtual void SurMajProgrammee(TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenreApp,
                                const TypeVersion& AVersion, int32_t ANbSecondesAvantMaj,
                                TypeNatureDelaiAvantMaj ANatureDelai) = 0;
  virtual void SurMajAnnulee() = 0;
};

// This specialisation must be visible before TDiffuseur<IAbonneClientSvcMaj> is first
// instantiated, so code that multicasts to these subscribers includes this header. A method added
// to IAbonneClientSvcMaj needs its forwarding override here too.
template <>
class TDiffuseur<IAbonneClientSvcMaj> : public TDiffuseurBase<IAbonneClientSvcMaj> {
 public:
  using TDiffuseurBase<IAbonneClientSvcMaj>::TDiffuseurBase;
  void SurArretPourMaj() override {
    Diffuser([](IAbonneClientSvcMaj& A) { A.SurArretPourMaj(); });
  }
  void SurMajProgrammee(TypeProduitTremalin AProduit, TypeGenreApplicationTremalin AGenreApp, const TypeVersion& AVersion,
                        int32_t ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj ANatureDelai) override {
    // The lambda captures the arguments by reference, so it is valid only while this call runs; a
    // deferred broadcast would have to capture copies instead.
    Diffuser([&](IAbonneClientSvcMaj& A) { A.SurMajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai); });
  }
  void SurMajAnnulee() override {
    Diffuser([](IAbonneClientSvcMaj& A) { A.SurMajAnnulee(); });
  }
};

class IClientBasNiveauSvcMaj : public virtual IInterface {
 public:
  VR_INTERFACE(IClientBasNiveauSvcMaj, "{04ACE108-3DF2-4D02-9BFC-D3BAC006B3F0}");
  virtual IPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeParamClientSvcMajV1 GetParametres() = 0;
  virtual void SetParametres(const TypeParamClientSvcMajV1& AParametres) = 0;
  virtual bool GetPretAServir() = 0;
  virtual bool GetLanceParServiceMaj() = 0;
  virtual TypeVersion GetVersionConnue() = 0;
  virtual void SetVersionConnue(const TypeVersion& AVersion) = 0;
  virtual bool GetNotificationMajProgrammee() = 0;
  virtual void SetNotificationMajProgrammee(bool AValeur) = 0;
  virtual bool GetArretPourMajDemande() = 0;
  // There is no return value: the outcome comes back through AVersion, which the caller must
  // supply as a variable.
  virtual void ChercherDerniereVersion(TypeVersion& AVersion, bool AForcer) = 0;
  virtual bool VersionDisponible(const TypeVersion& AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  virtual void InstallerVersion(const TypeVersion& AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const std::string& AChemin) = 0;
  // Returns text, whereas ISourceJournalEvenements::GetJournal takes the same parameters and
  // returns a TNoeudXml. C++ refuses one class overriding both, so a single object cannot
  // implement this interface and IClientSvcMaj together.
  virtual std::string GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) = 0;
  virtual std::string LaVersionEstInstallee(const TypeVersion& AVersion) = 0;
  virtual std::string InstallerVersionMajeure(const TypeVersion& AVersion) = 0;
  virtual bool ArretPossible(std::string& ARaison) = 0;
  virtual void Demarrer() = 0;
  virtual void Arreter() = 0;
  // Returns nothing, so a caller that depends on the outcome reads GetPretAServir afterwards.
  virtual void AttendrePretAServir() = 0;
  // Hands back by reference the same five values that SurMajProgrammee pushes, which serves code
  // that subscribed after the notice went out.
  virtual bool MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) = 0;
  virtual void Abonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  virtual void Desabonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
};

// Being an ISourceJournalEvenements, this client can be given to the journal viewer just as the
// program's own journal can.
class IClientSvcMaj : public virtual ISourceJournalEvenements {
 public:
  VR_INTERFACE(IClientSvcMaj, "{58DA1C67-183D-4814-A268-A8C518F3A919}");
  virtual bool GetPretAServir() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual TypeParamClientSvcMajV1 GetParametres() = 0;
  virtual void SetParametres(const TypeParamClientSvcMajV1& AParametres) = 0;
  virtual IPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeVersion GetVersionConnue() = 0;
  virtual void SetVersionConnue(const TypeVersion& AVersion) = 0;
  virtual void Demarrer() = 0;
  virtual void Arreter() = 0;
  virtual void AttendrePretAServir() = 0;
  // The stop flag: true when the service asked this process to stop for an update.
  virtual bool VerifierMiseAJour() = 0;
  virtual bool MajProgrammee(TypeProduitTremalin& AProduit, TypeGenreApplicationTremalin& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondes, TypeNatureDelaiAvantMaj& ANature) = 0;
  virtual void Abonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  virtual void Desabonner(const IPtr<IAbonneClientSvcMaj>& AAbonne) = 0;
  virtual IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() = 0;
};

// Not derived from IClientSvcMaj: a holder of one interface must obtain the other separately.
class IClientSvcMajPrincipal : public virtual IInterface {
 public:
  VR_INTERFACE(IClientSvcMajPrincipal, "{CF1DFB7B-D17A-451E-BB46-80A42DF4CCC7}");
  // The update check at start-up; true when the service asked this process to stop.
  virtual bool ChercherMiseAJour(bool AAuDemarrage) = 0;
};
