/*
 * Runs TLS connections over byte strings and does no network input or output itself. An identity
 * holds the role, server name and optional certificate, and creates the session that a context
 * drives. The caller starts the context, hands received bytes to RecevoirDonnees and plain text to
 * Chiffrer, then takes the results from two buffers, one for the peer and one of decrypted data.
 * When a server asks a client without a certificate for one, the session calls back into the
 * identity, which searches the personal store by accepted issuer, and the context adopts the
 * identity found. Session errors come out as EContexteSecuriteTLS.
 */
#include "net/ContexteSecuriteTLS.h"

#include <initializer_list>

#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "net/Certificat.h"
#include "platform/certstore/Magasin.h"
#include "platform/rtl/Format.h"

namespace {

// With a null buffer, X509_NAME_oneline allocates the text, so it must be released with
// OPENSSL_free, which accepts null. The result is compared as plain text with the server's
// authorities, which must therefore use the same one-line form.
std::string NomEnLigne(const X509_NAME* ANom) {
  char* texte = X509_NAME_oneline(ANom, nullptr, 0);
  std::string r = texte ? texte : "";
  OPENSSL_free(texte);
  return r;
}

// The certificates a client certificate's chain is built from: the user's and the machine's
// personal, intermediate and root stores.
std::vector<certstore::PContexte> CandidatsEmetteurs() {
  // Up to six stores are read, the user's before the machine's for each name. The order matters:
  // ChaineVersAutorite takes the first issuer that fits.
  std::vector<certstore::PContexte> r;
  for (const char* nom : {"MY", "CA", "ROOT"})
    for (bool machine : {false, true}) {
      try {
        for (certstore::PContexte& c : certstore::OuvrirMagasinSysteme(nom, machine)->Enumerer()) r.push_back(std::move(c));
      } catch (const std::exception&) {
        // A store that cannot be read adds no issuer.
      }
    }
  return r;
}

bool EstValideMaintenant(const X509* ACertificat) {
  return X509_cmp_current_time(X509_get0_notBefore(ACertificat)) <= 0 &&
         X509_cmp_current_time(X509_get0_notAfter(ACertificat)) >= 0;
}

// A chain from ACertificat up to a certificate issued by one of the authorities: the issuers
// between them (none when an authority issued it directly) in AChaine; false when the chain
// reaches none of them.
bool ChaineVersAutorite(X509* ACertificat, const std::vector<std::string>& AAutorites,
                        const std::vector<certstore::PContexte>& ACandidats, std::vector<certstore::PContexte>& AChaine) {
  // Deep enough for any real hierarchy; a loop of cross-signed authorities ends here too.
  constexpr int KProfondeurMax = 8;
  AChaine.clear();
  X509* courant = ACertificat;
  for (int niveau = 0; niveau < KProfondeurMax; ++niveau) {
    const std::string emetteur = NomEnLigne(X509_get_issuer_name(courant));
    for (const std::string& a : AAutorites)
      if (a == emetteur) return true;
    if (X509_check_issued(courant, courant) == X509_V_OK) return false;  // a root that is not accepted
    certstore::PContexte suivant;
    for (const certstore::PContexte& c : ACandidats)
      if (X509_check_issued(c->Certificat, courant) == X509_V_OK && EstValideMaintenant(c->Certificat)) {
        // The first valid issuer is final: no other candidate is tried if the path through it
        // fails.
        suivant = c;
        break;
      }
    if (!suivant) return false;
    courant = suivant->Certificat;
    // The accepted authority itself is not sent: the server has it.
    if (X509_check_issued(courant, courant) != X509_V_OK) AChaine.push_back(suivant);
  }
  return false;
}

// A certificate of the user's store "MY" for client authentication, valid now and with a usable
// private key, whose chain leads to one of the authorities the server accepts (the chain search
// by issuer of the personal store), with the intermediate issuers to send along.
IPtr<ICertificat> ChercherCertificatClientParEmetteur(const std::vector<std::string>& AAutorites,
                                                     std::vector<certstore::PContexte>& AChaine) {
  // Gathered once, since the same candidates serve each personal certificate tried below.
  const std::vector<certstore::PContexte> candidats = CandidatsEmetteurs();
  for (const IPtr<ICertificat>& c : OuvrirMagasinCertificats("MY", false)->GetCertificats()) {
    if (!c->GetRoles().Contient(rcAuthentificationClient) || !c->AClePrivee()) continue;
    certstore::PContexte contexte = c->GetContexte(false);
    if (!EstValideMaintenant(contexte->Certificat)) continue;
    if (ChaineVersAutorite(contexte->Certificat, AAutorites, candidats, AChaine)) return c->Dupliquer();
  }
  // A failed attempt may leave issuers from a partial path here.
  AChaine.clear();
  return nullptr;
}

// Identity of one side of a connection. A certificate given at construction is opened at once with
// its private key; without one, a client identity can still produce a replacement through
// ChoisirCertificatClient.
class TInfoIdentificationTLS : public TObjetInterfacable, public IInfoIdentificationTLS {
 public:
  TInfoIdentificationTLS(bool AClient, std::string ANomServeur, bool AAnciennesVersions, IPtr<ICertificat> ACertificat,
                         uint32_t AFlags, std::vector<certstore::PContexte> AChaine = {})
      : TObjetInterfacable(true), FClient(AClient), FNomServeur(std::move(ANomServeur)), FAnciennesVersions(AAnciennesVersions),
        FCertificat(std::move(ACertificat)), FChaine(std::move(AChaine)), FFlags(AFlags) {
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
      // These are borrowed pointers: FContexte, FCle and FChaine keep the objects alive, so this
      // identity has to outlive their use.
      p.Certificat = FContexte->Certificat;
      p.Cle = FCle.get();
      for (const certstore::PContexte& c : FChaine) p.Chaine.push_back(c->Certificat);
    } else if (FClient && AChoix) {
      // Used only by a client that has no certificate yet. The outputs stay untouched when the
      // search finds nothing or the key could not be acquired.
      p.ChoisirCertificatClient = [this, AChoix](const std::vector<std::string>& AAutorites, X509*& ACertificat,
                                                 EVP_PKEY*& ACle, std::vector<X509*>& AChaine) {
        IPtr<IInfoIdentificationTLS> nouvelle = ChoisirCertificatClient(AAutorites);
        // The context replaces its identity here, even with one that has no certificate. That may
        // release the object running this code, so the lines below use only the new identity.
        AChoix(nouvelle);
        auto* identite = dynamic_cast<TInfoIdentificationTLS*>(nouvelle.get());
        if (identite && identite->FContexte && identite->FCle) {
          // Each object handed out gets a reference of its own, because the local pointer to the
          // new identity ends with this callback.
          X509_up_ref(identite->FContexte->Certificat);
          ACertificat = identite->FContexte->Certificat;
          EVP_PKEY_up_ref(identite->FCle.get());
          ACle = identite->FCle.get();
          for (const certstore::PContexte& c : identite->FChaine) {
            X509_up_ref(c->Certificat);
            AChaine.push_back(c->Certificat);
          }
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
    // A choice is made once: an identity that has a certificate, or whose flag records an earlier
    // search without result, refuses another.
    if (FCertificat || (FFlags & FLAG_CONTEXTE_TLS_IDENTIFICATION_FOURNIE))
      throw EContexteSecuriteTLS(LoadResString(ContexteSecuriteTLS_RS_CertificatClientIntrouvable) + " " +
                                 (AAutorites.empty() ? std::string() : AAutorites.front()));
    IPtr<ICertificat> trouve;
    std::vector<certstore::PContexte> chaine;
    // An empty authority list skips the search and leads to the identity without a certificate.
    if (!AAutorites.empty()) trouve = ChercherCertificatClientParEmetteur(AAutorites, chaine);
    if (trouve)
      return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(true, FNomServeur, FAnciennesVersions, trouve, FFlags,
                                                                            std::move(chaine));
    // The added flag records that the question was answered without a certificate, so asking this
    // new identity again throws.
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
  // The issuers sent with the certificate.
  std::vector<certstore::PContexte> FChaine;
  certstore::PContexte FContexte;
  certstore::PCle FCle;
  uint32_t FFlags;
};

// State machine around one session: not started, negotiating, established, closing, closed.
// Abandoning is possible from any state and is final, while a closed context can be started again
// and keeps the identity chosen earlier.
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
    // Set only after CreerSession succeeds, so a failure there leaves the context startable. It
    // must precede the handshake, because Collecter moves to ectEtabli only from ectNegociation.
    FEtat = ectNegociation;
    Proteger([&] { FSession->Demarrer(); });
    Collecter();
  }

  void Terminer() override {
    // Nothing to close in these states, so the call is silently ignored; during negotiation, the
    // check below throws instead.
    if (FEtat != ectNegociation && FEtat != ectEtabli) return;
    Exiger({ectEtabli});
    // Must be set before Fermer: Collecter releases the session on closure only when it finds
    // ectFermeture.
    FEtat = ectFermeture;
    Proteger([&] { FSession->Fermer(); });
    // Closed once the peer answers (at once when it had closed first).
    Collecter();
  }

  // Drops the session without a closing message and discards pending output; data already
  // decrypted can still be extracted.
  void Abandonner() override {
    FEtat = ectAbandonne;
    FSession.reset();
    FAEnvoyer.clear();
  }

  // The encrypted bytes are appended to the output buffer, where the caller must fetch them with
  // ExtraireDonneesAEnvoyer.
  void Chiffrer(const std::string& ADonnees) override {
    Exiger({ectEtabli});
    Proteger([&] { FSession->Chiffrer(reinterpret_cast<const uint8_t*>(ADonnees.data()), ADonnees.size()); });
    Collecter();
  }

  std::string ExtraireDonneesRecues() override {
    std::string r;
    // The swap hands over the whole buffer and leaves it empty, so no byte is returned twice.
    r.swap(FDechiffre);
    return r;
  }

  bool RecevoirDonnees(const std::string& ADonnees) override {
    // Input is still accepted while closing, since the peer's answer is what completes the
    // closure.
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
    // The suite number is padded to four hexadecimal digits: 53 gives "(0x0035)".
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

  // Runs a session call and translates its TLS errors; other exceptions pass through unchanged.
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
    // Both outputs are drained before the step is examined, because the closing case may destroy
    // the session along with whatever it still held.
    FAEnvoyer += FSession->ExtraireAEnvoyer();
    FDechiffre += FSession->ExtraireDechiffre();
    switch (FSession->Etape()) {
      case tls::TypeEtapeTls::etNegociation: break;
      case tls::TypeEtapeTls::etEtablie:
        // The test keeps a context that is already closing from going back to established.
        if (FEtat == ectNegociation) FEtat = ectEtabli;
        break;
      case tls::TypeEtapeTls::etFermeture: break;
      case tls::TypeEtapeTls::etFermee:
        if (FEtat == ectFermeture) {
          FEtat = ectFerme;
          FSession.reset();
        } else if (FEtat == ectNegociation || FEtat == ectEtabli) {
          // The peer closed first. The session object stays until Demarrer replaces it or
          // Abandonner drops it, and a later Terminer does nothing.
          FEtat = ectFerme;
        }
        break;
    }
  }

  IPtr<IInfoIdentificationTLS> FIdentite;
  // Declared after FIdentite so that it is destroyed first, before the identity whose certificate
  // and key pointers it was given.
  std::unique_ptr<tls::TSessionTls> FSession;
  TypeEtatContexteTLS FEtat = ectNonDemarre;
  std::string FAEnvoyer;
  std::string FDechiffre;
};

}  // namespace

// A null ACertificat is allowed: the certificate is then sought only if the server requests one.
IPtr<IInfoIdentificationTLS> CreerIdentificationTLSClient(const std::string& ANomServeur, bool AAnciennesVersions,
                                                          const IPtr<ICertificat>& ACertificat, uint32_t AFlags) {
  return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(true, ANomServeur, AAnciennesVersions, ACertificat, AFlags);
}

IPtr<IInfoIdentificationTLS> CreerIdentificationTLSServeur(const IPtr<ICertificat>& ACertificat, bool AAnciennesVersions,
                                                           uint32_t AFlags) {
  return CreerInterface<IInfoIdentificationTLS, TInfoIdentificationTLS>(false, std::string(), AAnciennesVersions, ACertificat,
                                                                        AFlags);
}

// AIdentite must not be null, as Demarrer uses it unchecked. A certificate choice replaces only
// this context's pointer, not the identity the caller holds.
IPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(const IPtr<IInfoIdentificationTLS>& AIdentite) {
  return CreerInterface<IContexteSecuriteTLS, TContexteSecuriteTLS>(AIdentite);
}
