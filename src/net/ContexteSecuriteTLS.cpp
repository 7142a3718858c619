#include "net/ContexteSecuriteTLS.h"

#include <initializer_list>

#include <openssl/x509.h>

#include "net/Certificat.h"
#include "platform/certstore/Magasin.h"
#include "platform/rtl/Format.h"

namespace {

std::string NomEnLigne(const X509_NAME* ANom) {
  char* texte = X509_NAME_oneline(ANom, nullptr, 0);
  std::string r = texte ? texte : "";
  OPENSSL_free(texte);
  return r;
}

// A certificate of the user's store "MY" for client authentication, issued by one of the
// authorities, valid now and with a usable private key.
IPtr<ICertificat> ChercherCertificatClientParEmetteur(const std::vector<std::string>& AAutorites) {
  for (const IPtr<ICertificat>& c : OuvrirMagasinCertificats("MY", false)->GetCertificats()) {
    if (!c->GetRoles().Contient(rcAuthentificationClient) || !c->AClePrivee()) continue;
    certstore::PContexte contexte = c->GetContexte(false);
    if (X509_cmp_current_time(X509_get0_notBefore(contexte->Certificat)) > 0 ||
        X509_cmp_current_time(X509_get0_notAfter(contexte->Certificat)) < 0)
      continue;
    const std::string emetteur = NomEnLigne(X509_get_issuer_name(contexte->Certificat));
    for (const std::string& a : AAutorites)
      if (a == emetteur) return c->Dupliquer();
  }
  return nullptr;
}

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

  std::unique_ptr<tls::TSessionTls> CreerSession(const TChoixIdentificationTLS& AChoix) override {
    tls::TParametresTls p;
    p.Client = FClient;
    p.NomServeur = FNomServeur;
    p.AnciennesVersions = FAnciennesVersions;
    if (FContexte) {
      p.Certificat = FContexte->Certificat;
      p.Cle = FCle.get();
    } else if (FClient && AChoix) {
      p.ChoisirCertificatClient = [this, AChoix](const std::vector<std::string>& AAutorites, X509*& ACertificat,
                                                 EVP_PKEY*& ACle) {
        IPtr<IInfoIdentificationTLS> nouvelle = ChoisirCertificatClient(AAutorites);
        AChoix(nouvelle);
        if (IPtr<ICertificat> c = nouvelle->GetCertificat()) {
          certstore::PContexte contexte = c->GetContexte(false);
          certstore::PCle cle = certstore::AcquerirClePrivee(*contexte);
          X509_up_ref(contexte->Certificat);
          ACertificat = contexte->Certificat;
          EVP_PKEY_up_ref(cle.get());
          ACle = cle.get();
        }
      };
    }
    try {
      return std::make_unique<tls::TSessionTls>(p);
    } catch (const tls::EErreurTls& E) {
      throw EContexteSecuriteTLS(FormatRes(ContexteSecuriteTLS_RS_EchecTLS_DS, {E.Code, E.Texte}));
    }
  }
  IPtr<IInfoIdentificationTLS> ChoisirCertificatClient(const std::vector<std::string>& AAutorites) override {
    if (!FClient) throw EContexteSecuriteTLS(LoadResString(ContexteSecuriteTLS_RS_CertificatClientServeur));
    if (FCertificat || (FFlags & FLAG_CONTEXTE_TLS_IDENTIFICATION_FOURNIE))
      throw EContexteSecuriteTLS(LoadResString(ContexteSecuriteTLS_RS_CertificatClientIntrouvable) + " " +
                                 (AAutorites.empty() ? std::string() : AAutorites.front()));
    IPtr<ICertificat> trouve;
    if (!AAutorites.empty()) trouve = ChercherCertificatClientParEmetteur(AAutorites);
    if (trouve) return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(true, FNomServeur, FAnciennesVersions, trouve, FFlags);
    return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(true, FNomServeur, FAnciennesVersions, nullptr,
                                                                          FFlags | FLAG_CONTEXTE_TLS_IDENTIFICATION_FOURNIE);
  }
  bool EstClient() override { return FClient; }
  IPtr<ICertificat> GetCertificat() override { return FCertificat; }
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
    // The session lives in this context, so the choice never outlives it.
    FSession = FIdentite->CreerSession([this](const IPtr<IInfoIdentificationTLS>& AIdentite) { FIdentite = AIdentite; });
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
