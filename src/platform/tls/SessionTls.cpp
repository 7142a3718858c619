/*
 * Runs an OpenSSL connection between two memory BIOs: Recevoir writes the peer's bytes into
 * Entree, Avancer drives the handshake and then drains decrypted data into Dechiffre, and what
 * OpenSSL wants sent piles up in Sortie until ExtraireAEnvoyer takes it. FEtape decides which step
 * runs, and received bytes are only processed after Demarrer. Sortie needs emptying after
 * Demarrer, Recevoir, Chiffrer and Fermer, since each may queue records there. Protocol failures
 * go through Echec, which throws EErreurTls; an exception from the certificate choice is parked
 * during OpenSSL's callback and rethrown unchanged.
 */
#include "platform/tls/SessionTls.h"

#include <arpa/inet.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/certstore/Magasin.h"

namespace tls {

namespace {

// Sixteen bytes hold the larger, IPv6, form; the parsed value is discarded. The constructor needs
// the answer because certificates carry IP addresses and host names in different entries.
bool EstAdresseIp(const std::string& ANom) {
  unsigned char tampon[16];
  return inet_pton(AF_INET, ANom.c_str(), tampon) == 1 || inet_pton(AF_INET6, ANom.c_str(), tampon) == 1;
}

std::string TexteErreurOpenSsl(unsigned long ACode) {
  char texte[256];
  ERR_error_string_n(ACode, texte, sizeof texte);
  return texte;
}

// X509_STORE_add_cert takes its own reference, so the contexts returned by RacinesApprouvees may
// go once the loop ends.
void AjouterRacines(SSL_CTX* ACtx) {
  SSL_CTX_set_default_verify_paths(ACtx);
  try {
    X509_STORE* magasin = SSL_CTX_get_cert_store(ACtx);
    for (const certstore::PContexte& c : certstore::RacinesApprouvees()) X509_STORE_add_cert(magasin, c->Certificat);
  } catch (...) {
    // An unreadable store adds nothing to the trust; the bundle still applies.
  }
  // Failed additions leave entries in the thread's error queue; a later failure would otherwise
  // report one of them as its cause.
  ERR_clear_error();
}

}  // namespace

struct TSessionTls::TEtat {
  SSL_CTX* Ctx = nullptr;
  SSL* Ssl = nullptr;
  BIO* Entree = nullptr;   // owned by Ssl
  BIO* Sortie = nullptr;   // owned by Ssl
  std::string Dechiffre;
  bool Client = true;
  std::function<void(const std::vector<std::string>&, X509*&, EVP_PKEY*&, std::vector<X509*>&)> ChoisirCertificatClient;
  std::exception_ptr EchecChoix;  // thrown by the choice inside OpenSSL's callback, raised after it
  // Freeing Ssl frees both BIOs too. Both calls accept null, so a constructor that throws halfway
  // still releases what it had created: F is a complete member by then and is destroyed.
  ~TEtat() {
    SSL_free(Ssl);
    SSL_CTX_free(Ctx);
  }
};

TSessionTls::TSessionTls(const TParametresTls& AParametres) : F(std::make_unique<TEtat>()) {
  // Entries left on this thread by earlier OpenSSL use would be mistaken for the reason of a
  // failure below.
  ERR_clear_error();
  F->Client = AParametres.Client;
  if (F->Client && AParametres.NomServeur.empty()) throw EErreurTls(0, "TLS: a server name is required to verify the peer");
  if (!F->Client && (!AParametres.Certificat || !AParametres.Cle))
    throw EErreurTls(0, "TLS: a server needs a certificate and its private key");
  F->Ctx = SSL_CTX_new(F->Client ? TLS_client_method() : TLS_server_method());
  if (!F->Ctx) throw EErreurTls(static_cast<uint32_t>(ERR_peek_last_error()), TexteErreurOpenSsl(ERR_get_error()));
  SSL_CTX_set_min_proto_version(F->Ctx, AParametres.AnciennesVersions ? TLS1_VERSION : TLS1_2_VERSION);
  // Recent OpenSSL releases refuse the SHA-1 based signatures of TLS 1.0 and 1.1 at higher levels,
  // so lowering the minimum version alone is not enough. The level holds for the whole context,
  // whichever version is negotiated.
  if (AParametres.AnciennesVersions) SSL_CTX_set_security_level(F->Ctx, 0);
  // Lets a read carry on past records without application data, such as session tickets.
  SSL_CTX_set_mode(F->Ctx, SSL_MODE_AUTO_RETRY);
  if (AParametres.Certificat) {
    if (SSL_CTX_use_certificate(F->Ctx, AParametres.Certificat) != 1 ||
        (AParametres.Cle && SSL_CTX_use_PrivateKey(F->Ctx, AParametres.Cle) != 1))
      throw EErreurTls(static_cast<uint32_t>(ERR_peek_last_error()), TexteErreurOpenSsl(ERR_get_error()));
    for (X509* c : AParametres.Chaine) {
      // On success SSL_CTX_add_extra_chain_cert takes over the reference it is given, so one is
      // added first and the caller keeps its own; on failure the added one is dropped.
      X509_up_ref(c);
      if (SSL_CTX_add_extra_chain_cert(F->Ctx, c) != 1) X509_free(c);
    }
  }
  if (F->Client) {
    AjouterRacines(F->Ctx);
    SSL_CTX_set_verify(F->Ctx, SSL_VERIFY_PEER, nullptr);
    if (AParametres.ChoisirCertificatClient && !AParametres.Certificat) {
      F->ChoisirCertificatClient = AParametres.ChoisirCertificatClient;
      SSL_CTX_set_client_cert_cb(F->Ctx, &TSessionTls::DemandeCertificatClient);
    }
  }
  F->Ssl = SSL_new(F->Ctx);
  if (!F->Ssl) throw EErreurTls(static_cast<uint32_t>(ERR_peek_last_error()), TexteErreurOpenSsl(ERR_get_error()));
  F->Entree = BIO_new(BIO_s_mem());
  F->Sortie = BIO_new(BIO_s_mem());
  // With -1 an empty Entree means "retry", not end of file, so running out of received bytes
  // surfaces as SSL_ERROR_WANT_READ.
  BIO_set_mem_eof_return(F->Entree, -1);
  // The static certificate callback receives only the SSL object and finds its way back to the
  // state through this pointer.
  SSL_set_app_data(F->Ssl, F.get());
  SSL_set_bio(F->Ssl, F->Entree, F->Sortie);
  if (F->Client) {
    X509_VERIFY_PARAM* p = SSL_get0_param(F->Ssl);
    // A wildcard must then be a whole label: "*" can match, "w*" cannot.
    X509_VERIFY_PARAM_set_hostflags(p, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // The server name extension is sent for host names only, as it does not carry IP addresses.
    bool ok = EstAdresseIp(AParametres.NomServeur) ? X509_VERIFY_PARAM_set1_ip_asc(p, AParametres.NomServeur.c_str()) == 1
                                                    : (SSL_set1_host(F->Ssl, AParametres.NomServeur.c_str()) == 1 &&
                                                       SSL_set_tlsext_host_name(F->Ssl, AParametres.NomServeur.c_str()) == 1);
    if (!ok) throw EErreurTls(0, "TLS: the server name \"" + AParametres.NomServeur + "\" cannot be checked");
    SSL_set_connect_state(F->Ssl);
  } else {
    SSL_set_accept_state(F->Ssl);
  }
}

TSessionTls::~TSessionTls() = default;

// The answer steers the handshake: 1 supplies a certificate and key, 0 goes on without one, -1
// suspends it, which Avancer sees as SSL_ERROR_WANT_X509_LOOKUP.
int TSessionTls::DemandeCertificatClient(SSL* ASsl, X509** ACertificat, EVP_PKEY** ACle) {
  auto* etat = static_cast<TEtat*>(SSL_get_app_data(ASsl));
  // No exception may cross OpenSSL: a failed choice suspends the handshake and is raised by Avancer.
  if (etat->EchecChoix) return -1;
  std::vector<std::string> autorites;
  if (const STACK_OF(X509_NAME)* noms = SSL_get_client_CA_list(ASsl)) {
    for (int i = 0; i < sk_X509_NAME_num(noms); ++i) {
      // Given a null buffer, X509_NAME_oneline allocates the text, hence the OPENSSL_free after
      // the copy.
      char* texte = X509_NAME_oneline(sk_X509_NAME_value(noms, i), nullptr, 0);
      if (texte) autorites.emplace_back(texte);
      OPENSSL_free(texte);
    }
  }
  X509* certificat = nullptr;
  EVP_PKEY* cle = nullptr;
  std::vector<X509*> chaine;
  const auto liberer = [&] {
    X509_free(certificat);
    EVP_PKEY_free(cle);
    for (X509* c : chaine) X509_free(c);
  };
  try {
    etat->ChoisirCertificatClient(autorites, certificat, cle, chaine);
  } catch (...) {
    // The choice may have set some references before it threw; they belong to the session and are
    // released here.
    liberer();
    etat->EchecChoix = std::current_exception();
    return -1;
  }
  // Half an answer counts as none: a certificate without its key, or the reverse, is released.
  if (!certificat || !cle) {
    liberer();
    return 0;
  }
  // The issuers go with the certificate, so that a server trusting only the root can verify a
  // certificate issued under an intermediate authority.
  bool ok = SSL_use_certificate(ASsl, certificat) == 1 && SSL_use_PrivateKey(ASsl, cle) == 1;
  // Chain certificates attach to the certificate currently set on ASsl, so this has to follow
  // SSL_use_certificate. Each successful call takes its own reference, which is why all of ours
  // are released next.
  for (X509* c : chaine) ok = ok && SSL_add1_chain_cert(ASsl, c) == 1;
  for (X509* c : chaine) X509_free(c);
  // Keeps liberer from freeing the issuers a second time on the failure path below.
  chaine.clear();
  if (!ok) {
    ERR_clear_error();
    liberer();
    return 0;
  }
  *ACertificat = certificat;
  *ACle = cle;
  // OpenSSL now owns the two references passed out, so liberer must not run here.
  return 1;
}

// Picks the most telling cause first: a client's verification result, then the error queue, then a
// closed session, then the bare SSL_get_error code. An expired certificate thus gives Code 10, its
// verification result, instead of the general handshake error.
void TSessionTls::Echec(int ARetour) {
  // Has to precede ERR_clear_error, because SSL_get_error consults the queue.
  int code = SSL_get_error(F->Ssl, ARetour);
  long verification = SSL_get_verify_result(F->Ssl);
  unsigned long erreur = ERR_peek_last_error();
  std::string texte;
  uint32_t numero = static_cast<uint32_t>(erreur);
  if (F->Client && verification != X509_V_OK) {
    texte = std::string("certificate verify failed: ") + X509_verify_cert_error_string(verification);
    numero = static_cast<uint32_t>(verification);
  } else if (erreur != 0) {
    texte = TexteErreurOpenSsl(erreur);
  } else if (code == SSL_ERROR_ZERO_RETURN) {
    texte = "the peer closed the TLS session";
  } else {
    texte = "TLS failure (" + std::to_string(code) + ")";
    numero = static_cast<uint32_t>(code);
  }
  ERR_clear_error();
  throw EErreurTls(numero, texte);
}

// A client speaks first, so one Avancer with no input queues its opening message and stops wanting
// a read. A server does nothing until Recevoir.
void TSessionTls::Demarrer() {
  FDemarree = true;
  FEtape = TypeEtapeTls::etNegociation;
  if (!F->Client) return;
  bool progres = false;
  Avancer(progres);
}

// AProgres is only ever raised, never lowered. When the handshake completes, control falls through
// to LireApplication, since the same batch of bytes may already contain application records.
void TSessionTls::Avancer(bool& AProgres) {
  if (FEtape == TypeEtapeTls::etNegociation) {
    size_t avant = BIO_ctrl_pending(F->Sortie);
    int r = SSL_do_handshake(F->Ssl);
    if (BIO_ctrl_pending(F->Sortie) != avant) AProgres = true;
    if (r == 1) {
      FEtape = TypeEtapeTls::etEtablie;
      AProgres = true;
    } else {
      int code = SSL_get_error(F->Ssl, r);
      // EchecChoix stays set, so the callback keeps answering -1 and a further attempt raises the
      // same exception again.
      if (code == SSL_ERROR_WANT_X509_LOOKUP && F->EchecChoix) {
        ERR_clear_error();
        std::rethrow_exception(F->EchecChoix);
      }
      if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) Echec(r);
      return;
    }
  }
  // Reading continues in etFermeture because the peer may still send data ahead of its
  // close_notify.
  if (FEtape == TypeEtapeTls::etEtablie || FEtape == TypeEtapeTls::etFermeture) LireApplication(AProgres);
}

void TSessionTls::LireApplication(bool& AProgres) {
  // 16384 bytes is the largest plaintext of one TLS record. The loop goes on until OpenSSL wants
  // more input, so no complete record is left waiting in Entree.
  char tampon[16384];
  for (;;) {
    size_t lus = 0;
    int r = SSL_read_ex(F->Ssl, tampon, sizeof tampon, &lus);
    if (r == 1) {
      F->Dechiffre.append(tampon, lus);
      AProgres = true;
      continue;
    }
    int code = SSL_get_error(F->Ssl, r);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      // Session tickets and key updates count as progress: they may have queued an answer.
      if (BIO_ctrl_pending(F->Sortie) > 0) AProgres = true;
      return;
    }
    if (code == SSL_ERROR_ZERO_RETURN) {
      // The peer closed: our close_notify answers its own, unless it was ours it answered.
      if (FEtape == TypeEtapeTls::etEtablie) (void)SSL_shutdown(F->Ssl);
      ERR_clear_error();
      FEtape = TypeEtapeTls::etFermee;
      AProgres = true;
      return;
    }
    // Echec throws, which ends the loop; text decrypted before the failure stays available to
    // ExtraireDechiffre.
    Echec(r);
  }
}

// Bytes are buffered even before Demarrer and are processed by a later call. Once the session is
// etFermee they are stored but no longer read.
bool TSessionTls::Recevoir(const uint8_t* ADonnees, size_t ALongueur) {
  if (ALongueur > 0 && BIO_write(F->Entree, ADonnees, static_cast<int>(ALongueur)) != static_cast<int>(ALongueur))
    throw EErreurTls(0, "TLS: received bytes could not be buffered");
  if (!FDemarree || FEtape == TypeEtapeTls::etFermee) return false;
  bool progres = false;
  Avancer(progres);
  return progres;
}

// Sortie grows as needed, so the write does not wait for room and must take everything. During
// negotiation it normally needs the peer's bytes first, and that wanted read ends in Echec.
void TSessionTls::Chiffrer(const uint8_t* ADonnees, size_t ALongueur) {
  if (ALongueur == 0) return;
  size_t ecrits = 0;
  int r = SSL_write_ex(F->Ssl, ADonnees, ALongueur, &ecrits);
  if (r != 1 || ecrits != ALongueur) Echec(r);
}

// Repeated calls do nothing. During the handshake OpenSSL refuses to shut down, and the refusal
// goes to Echec.
void TSessionTls::Fermer() {
  if (FEtape == TypeEtapeTls::etFermee || FEtape == TypeEtapeTls::etFermeture) return;
  int r = SSL_shutdown(F->Ssl);
  if (r < 0) {
    int code = SSL_get_error(F->Ssl, r);
    if (code != SSL_ERROR_WANT_READ && code != SSL_ERROR_WANT_WRITE) Echec(r);
  }
  // 1: the peer's close_notify had come already.
  FEtape = r == 1 ? TypeEtapeTls::etFermee : TypeEtapeTls::etFermeture;
}

std::string TSessionTls::ExtraireAEnvoyer() {
  std::string r(BIO_ctrl_pending(F->Sortie), '\0');
  // The string is cut to the count really read; a negative result from BIO_read becomes an empty
  // string.
  if (!r.empty()) r.resize(static_cast<size_t>(std::max(0, BIO_read(F->Sortie, r.data(), static_cast<int>(r.size())))));
  return r;
}

// The swap leaves Dechiffre empty for the next records. Record boundaries are not kept: successive
// reads are joined.
std::string TSessionTls::ExtraireDechiffre() {
  std::string r;
  r.swap(F->Dechiffre);
  return r;
}

std::string TSessionTls::Protocole(bool& AObsolete) const {
  int v = SSL_version(F->Ssl);
  AObsolete = !(v == TLS1_2_VERSION || v == TLS1_3_VERSION);
  switch (v) {
    case TLS1_VERSION: return "TLS 1.0";
    case TLS1_1_VERSION: return "TLS 1.1";
    case TLS1_2_VERSION: return "TLS 1.2";
    case TLS1_3_VERSION: return "TLS 1.3";
    default: {
      char texte[16];
      // A value of 0x300 gives "0x00000300", whose 10 characters and terminator fit in the 16
      // bytes.
      snprintf(texte, sizeof texte, "0x%08X", static_cast<unsigned>(v));
      return texte;
    }
  }
}

bool TSessionTls::SuiteChiffrement(std::string& ANom, uint16_t& ANumero) const {
  const SSL_CIPHER* c = SSL_get_current_cipher(F->Ssl);
  if (!c) return false;
  // Not every cipher has a standard name, so OpenSSL's own name is the fallback.
  ANom = SSL_CIPHER_standard_name(c) ? SSL_CIPHER_standard_name(c) : SSL_CIPHER_get_name(c);
  ANumero = SSL_CIPHER_get_protocol_id(c);
  return true;
}

}  // namespace tls
