#include "net/ContexteSecuriteTLS.h"

#include <initializer_list>

#include "platform/certstore/Magasin.h"
#include "platform/rtl/Format.h"

namespace {

class TInfoIdentificationTLS : public TObjetInterfacable, public IInfoIdentificationTLS {
 public:
  TInfoIdentificationTLS(bool AClient, std::string ANomServeur, bool AAnciennesVersions, IPtr<ICertificat> ACertificat,
                         uint32_t AFlags)
      : TObjetInterfacable(true), FClient(AClient), FNomServeur(std::move(ANomServeur)), FAnciennesVersions(AAnciennesVersions),
        FCertificat(std::move(ACertificat)), FFlags(AFlags) {
    if (FCertificat) {
      FContexte = FCertificat->GetContexte(false);
      FCle = certstore::AcquerirClePrivee(*FContexte);
    }
  }

  std::unique_ptr<tls::TSessionTls> CreerSession() override {
    tls::TParametresTls p;
    p.Client = FClient;
    p.NomServeur = FNomServeur;
    p.AnciennesVersions = FAnciennesVersions;
    if (FContexte) {
      p.Certificat = FContexte->Certificat;
      p.Cle = FCle.get();
    }
    if (!FClient && (!p.Certificat || !p.Cle)) throw EContexteSecuriteTLS(LoadResString(ContexteSecuriteTLS_RS_CertificatClientServeur));
    try {
      return std::make_unique<tls::TSessionTls>(p);
    } catch (const tls::EErreurTls& E) {
      throw EContexteSecuriteTLS(FormatRes(ContexteSecuriteTLS_RS_EchecTLS_DS, {E.Code, E.Texte}));
    }
  }
  bool EstClient() override { return FClient; }
  std::string GetNomServeur() override { return FNomServeur; }
  uint32_t GetFlags() override { return FFlags; }

 private:
  bool FClient;
  std::string FNomServeur;
  bool FAnciennesVersions;
  IPtr<ICertificat> FCertificat;
  certstore::PContexte FContexte;
  certstore::PCle FCle;
  uint32_t FFlags;
};

class TContexteSecuriteTLS : public TObjetInterfacable, public IContexteSecuriteTLS {
 public:
  explicit TContexteSecuriteTLS(IPtr<IInfoIdentificationTLS> AIdentite) : TObjetInterfacable(true), FIdentite(std::move(AIdentite)) {}

  TypeEtatContexteTLS GetEtat() override { return FEtat; }

  void Demarrer() override {
    Exiger({ectNonDemarre, ectFerme});
    FAEnvoyer.clear();
    FDechiffre.clear();
    FSession = FIdentite->CreerSession();
    FEtat = ectNegociation;
    Proteger([&] { FSession->Demarrer(); });
    Collecter();
  }

  void Terminer() override {
    if (FEtat != ectNegociation && FEtat != ectEtabli) return;
    Exiger({ectEtabli});
    FEtat = ectFermeture;
    Proteger([&] { FSession->Fermer(); });
    Collecter();
    FEtat = ectFerme;
    FSession.reset();
  }

  void Abandonner() override {
    FEtat = ectAbandonne;
    FSession.reset();
    FAEnvoyer.clear();
  }

  void Chiffrer(const std::string& ADonnees) override {
    Exiger({ectEtabli});
    Proteger([&] { FSession->Chiffrer(reinterpret_cast<const uint8_t*>(ADonnees.data()), ADonnees.size()); });
    Collecter();
  }

  std::string ExtraireDonneesRecues() override {
    std::string r;
    r.swap(FDechiffre);
    return r;
  }

  bool RecevoirDonnees(const std::string& ADonnees) override {
    Exiger({ectNegociation, ectEtabli, ectFermeture});
    bool progres = false;
    Proteger([&] { progres = FSession->Recevoir(reinterpret_cast<const uint8_t*>(ADonnees.data()), ADonnees.size()); });
    Collecter();
    return progres;
  }

  std::string ExtraireDonneesAEnvoyer() override {
    std::string r;
    r.swap(FAEnvoyer);
    return r;
  }

  void GetDescriptionConnexion(std::string& ADescription, bool& AProtocoleObsolete) override {
    if (!FSession || FEtat != ectEtabli)
      throw EContexteSecuriteTLS(FormatRes(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D, {static_cast<int>(FEtat)}));
    ADescription = FSession->Protocole(AProtocoleObsolete) + ", ";
    std::string nom;
    uint16_t numero = 0;
    if (FSession->SuiteChiffrement(nom, numero))
      ADescription += nom + Format(" (0x%.4x)", {static_cast<int>(numero)});
    else
      ADescription += LoadResString(ContexteSecuriteTLS_RS_SuiteInaccessible);
  }

 private:
  void Exiger(std::initializer_list<TypeEtatContexteTLS> AEtats) {
    for (TypeEtatContexteTLS e : AEtats)
      if (e == FEtat) return;
    throw EContexteSecuriteTLS(FormatRes(ContexteSecuriteTLS_RS_ImpossibleEnLEtat_D, {static_cast<int>(FEtat)}));
  }

  template <class F>
  void Proteger(F AAction) {
    try {
      AAction();
    } catch (const tls::EErreurTls& E) {
      Collecter();  // an alert for the peer may have been queued
      throw EContexteSecuriteTLS(FormatRes(ContexteSecuriteTLS_RS_EchecTLS_DS, {E.Code, E.Texte}));
    }
  }

  // Takes what the session produced and follows its state.
  void Collecter() {
    if (!FSession) return;
    FAEnvoyer += FSession->ExtraireAEnvoyer();
    FDechiffre += FSession->ExtraireDechiffre();
    switch (FSession->Etape()) {
      case tls::TypeEtapeTls::etNegociation: break;
      case tls::TypeEtapeTls::etEtablie:
        if (FEtat == ectNegociation) FEtat = ectEtabli;
        break;
      case tls::TypeEtapeTls::etFermee:
        if (FEtat == ectNegociation || FEtat == ectEtabli) FEtat = ectFerme;
        break;
    }
  }

  IPtr<IInfoIdentificationTLS> FIdentite;
  std::unique_ptr<tls::TSessionTls> FSession;
  TypeEtatContexteTLS FEtat = ectNonDemarre;
  std::string FAEnvoyer;
  std::string FDechiffre;
};

}  // namespace

IPtr<IInfoIdentificationTLS> CreerIdentificationTLSClient(const std::string& ANomServeur, bool AAnciennesVersions,
                                                          const IPtr<ICertificat>& ACertificat, uint32_t AFlags) {
  return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(true, ANomServeur, AAnciennesVersions, ACertificat, AFlags);
}

IPtr<IInfoIdentificationTLS> CreerIdentificationTLSServeur(const IPtr<ICertificat>& ACertificat, bool AAnciennesVersions,
                                                           uint32_t AFlags) {
  return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(false, std::string(), AAnciennesVersions, ACertificat,
                                                                        AFlags);
}

IPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(const IPtr<IInfoIdentificationTLS>& AIdentite) {
  return CreerInterface<IContexteSecuriteTLS, TContexteSecuriteTLS>(AIdentite);
}
