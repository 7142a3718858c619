/*
 * Checks that a certificate can identify a TLS server, by inspection and by use.
 * VerifierCertificatServeur goes from the simple conditions (presence, role, private key, dates)
 * to a chain built by OpenSSL, then compares each element above the leaf with the "ROOT" and "CA"
 * stores. TesterEchangeTLS instead runs a real session between two contexts in memory, whose bytes
 * TransfererEchanges carries back and forth. The one state kept between calls is the forced
 * administrator value, which EstMembreAdministrateurs consults before the real user.
 */
#include "net/TestCertificatServeur.h"

#include <unistd.h>

#include <atomic>
#include <memory>

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include "core/DateHeure.h"
#include "core/VrTickCount.h"
#include "net/Certificat.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/Format.h"

namespace {

// Negative leaves the answer to the effective user id; 1 forces a yes, and any other value from 0
// up forces a no.
std::atomic<int> GAdministrateur{-1};

std::string DateUtc(int64_t AInstant) {
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", MillisecondesVersDateHeure(AInstant, true));
}

[[noreturn]] void ChaineInvalide(uint32_t ACode, const std::string& ATexte, const char* AFonction) {
  throw Exception(FormatRes(TestCertificatServeur_RS_ChaineCertificationInvalide_DSS, {ACode, ATexte, AFonction}));
}

void AjouterCertificats(STACK_OF(X509) * APile, const std::string& ANomMagasin, bool AMachine) {
  try {
    for (auto& c : certstore::OuvrirMagasinSysteme(ANomMagasin, AMachine)->Enumerer()) {
      // The stack is freed with sk_X509_pop_free, which drops one reference per element; without
      // this extra one it would release the reference that the store's context holds.
      X509_up_ref(c->Certificat);
      sk_X509_push(APile, c->Certificat);
    }
  } catch (const certstore::EErreurMagasin&) {
    // A store that cannot be read offers nothing.
  }
}

}  // namespace

bool EstMembreAdministrateurs() {
  int force = GAdministrateur.load();
  return force >= 0 ? force == 1 : geteuid() == 0;
}

void TTestCertificatServeurTestApi::SetAdministrateur(int AValeur) { GAdministrateur = AValeur; }

void VerifierCertificatServeur(const IPtr<ICertificat>& ACertificat) {
  if (!ACertificat) throw Exception(LoadResString(TestCertificatServeur_RS_CertificatIntrouvable));
  if (!ACertificat->GetRoles().Contient(rcAuthentificationServeur))
    throw Exception(LoadResString(TestCertificatServeur_RS_RoleCertificatIncorrect));
  if (!ACertificat->AClePrivee()) throw Exception(LoadResString(TestCertificatServeur_RS_CertificatSansClePrivee));
  const int64_t maintenant = HeureSystemeMs();
  // Both bounds are included: a certificate is still accepted at the exact instant its validity
  // ends.
  if (maintenant < ACertificat->GetDebutValidite() || maintenant > ACertificat->GetFinValidite())
    throw Exception(FormatRes(TestCertificatServeur_RS_CertificatHorsPeriodeValidite_SS,
                              {DateUtc(ACertificat->GetDebutValidite()), DateUtc(ACertificat->GetFinValidite())}));

  // The chain, built from the trusted roots (the system's and the "ROOT" stores) over the
  // intermediates the user's and the machine's "CA" stores hold.
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> confiance(X509_STORE_new(), X509_STORE_free);
  std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> intermediaires(
      sk_X509_new_null(), [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  // ChaineInvalide does not return, so the three objects are non-null from here on.
  if (!confiance || !intermediaires || !ctx) ChaineInvalide(static_cast<uint32_t>(ERR_peek_last_error()), "mémoire", "CertGetCertificateChain");
  X509_STORE_set_default_paths(confiance.get());
  for (const auto& r : certstore::RacinesApprouvees()) X509_STORE_add_cert(confiance.get(), r->Certificat);
  AjouterCertificats(intermediaires.get(), "CA", false);
  AjouterCertificats(intermediaires.get(), "CA", true);
  X509* feuille = ACertificat->GetContexte(false)->Certificat;
  if (X509_STORE_CTX_init(ctx.get(), confiance.get(), feuille, intermediaires.get()) != 1) {
    // The code is only peeked at, and its text is looked up before the queue is cleared. An empty
    // queue or an unknown reason gives an empty text, since ERR_reason_error_string may return
    // null.
    unsigned long code = ERR_peek_last_error();
    const char* raison = code ? ERR_reason_error_string(code) : nullptr;
    ERR_clear_error();
    ChaineInvalide(static_cast<uint32_t>(code), raison ? raison : "", "CertGetCertificateChain");
  }
  // The verdict is kept rather than raised here: it decides below whether the last element counts
  // as an anchor and whether a missing one may be added.
  const bool verifiee = X509_verify_cert(ctx.get()) == 1;
  ERR_clear_error();
  // get1_chain returns a stack with its own references, hence the full release here. A null chain
  // gives n = 0 and the loop does not run.
  std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> chaine(
      X509_STORE_CTX_get1_chain(ctx.get()), [](STACK_OF(X509) * s) { sk_X509_pop_free(s, X509_free); });

  IPtr<IMagasinCertificats> racines = OuvrirMagasinCertificats("ROOT", true);
  IPtr<IMagasinCertificats> ac = OuvrirMagasinCertificats("CA", true);
  const bool administrateur = EstMembreAdministrateurs();
  const int n = chaine ? sk_X509_num(chaine.get()) : 0;
  // Index 0 is the leaf, which no store has to hold. With leaf, intermediate and root verified, n
  // is 3: i = 1 must be in a store or be added, and i = 2 is the anchor, let through even when
  // absent from both.
  for (int i = 1; i < n; ++i) {
    X509* element = sk_X509_value(chaine.get(), i);
    X509_up_ref(element);
    IPtr<ICertificat> c = CreerCertificatDepuisContexte(certstore::CreerContexte(element), false);
    std::vector<uint8_t> empreinte = c->GetEmpreinte(crypto::AlgoSha1);
    if (racines->ChercherParEmpreinte(empreinte) || ac->ChercherParEmpreinte(empreinte)) continue;
    // The anchor of a chain that verifies is trusted already (the system's roots).
    const bool ancre = verifiee && i == n - 1;
    if (ancre) continue;
    // Only an intermediate of a chain that verifies is ever added to the machine's store.
    if (!administrateur || !verifiee) throw Exception(LoadResString(TestCertificatServeur_RS_CertificatsIntermediairesAbsents));
    ac->AjouterCertificat(c, "");
  }
}

// A round counts as active if either side had bytes, and B's answer to what it has just received
// leaves in the same round. The loop therefore ends on a fully silent round, whether the exchange
// succeeded or merely stalled.
void TransfererEchanges(const IPtr<IContexteSecuriteTLS>& A, const IPtr<IContexteSecuriteTLS>& B) {
  for (;;) {
    bool echange = false;
    std::string versB = A->ExtraireDonneesAEnvoyer();
    if (!versB.empty()) {
      echange = true;
      (void)B->RecevoirDonnees(versB);
    }
    std::string versA = B->ExtraireDonneesAEnvoyer();
    if (!versA.empty()) {
      echange = true;
      (void)A->RecevoirDonnees(versA);
    }
    if (!echange) return;
  }
}

void TesterEchangeTLS(const std::string& ANomServeur, const IPtr<ICertificat>& ACertificat) {
  auto serveur = CreerContexteSecuriteTLS(CreerIdentificationTLSServeur(ACertificat, false, FLAGS_CONTEXTE_TLS_SERVEUR));
  auto client = CreerContexteSecuriteTLS(CreerIdentificationTLSClient(ANomServeur, false, nullptr, FLAGS_CONTEXTE_TLS_SMTP));
  client->Demarrer();
  serveur->Demarrer();
  TransfererEchanges(client, serveur);

  const std::string versServeur = "Coucou serveur !";
  const std::string versClient = "Coucou client !";
  // Silence does not prove a completed handshake, so both states are checked before any text is
  // encrypted.
  if (client->GetEtat() != ectEtabli || serveur->GetEtat() != ectEtabli)
    throw Exception(LoadResString(TestCertificatServeur_RS_ErreurEchangesTLS));
  client->Chiffrer(versServeur);
  TransfererEchanges(client, serveur);
  if (serveur->ExtraireDonneesRecues() != versServeur) throw Exception(LoadResString(TestCertificatServeur_RS_ErreurEchangesTLS));
  serveur->Chiffrer(versClient);
  TransfererEchanges(serveur, client);
  if (client->ExtraireDonneesRecues() != versClient) throw Exception(LoadResString(TestCertificatServeur_RS_ErreurEchangesTLS));
  client->Terminer();
  // The client's closing bytes must reach the server before it ends its own side.
  TransfererEchanges(client, serveur);
  serveur->Terminer();
}
