/*
 * Builds X.509 certificates and keys with OpenSSL for tests. The issuing methods and AutoSigne
 * fill a TDemandeCertificat and pass it to Fabriquer, which generates the key, fills in the
 * certificate, signs it and collects the chain. A null issuer there means that the new certificate
 * signs itself. The resulting TIdentiteTest shares its OpenSSL objects through reference-counted
 * pointers and exports them as PEM, DER or PKCS #12. An authority can also be kept in a folder,
 * where it is reloaded only if its certificate and key match.
 */
#include "testpki/TestPki.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

namespace testpki {

namespace {

// ERR_get_error takes the oldest entry off the thread's OpenSSL error queue, so the message shows
// the first recorded cause rather than the last.
[[noreturn]] void Echec(const char* AOu) {
  char texte[256] = {};
  ERR_error_string_n(ERR_get_error(), texte, sizeof texte);
  throw std::runtime_error(std::string("testpki: ") + AOu + ": " + texte);
}

void Verifier(bool AOk, const char* AOu) {
  if (!AOk) Echec(AOu);
}

TCle NouvelleCle(TypeCleTest AType) {
  EVP_PKEY* cle = AType == TypeCleTest::tcRsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  Verifier(cle != nullptr, "key generation");
  return PrendreCle(cle);
}

// The bytes belong to the BIO, so they are copied into the string here, and callers free the BIO
// only afterwards.
std::string BioVersTexte(BIO* ABio) {
  char* donnees = nullptr;
  long n = BIO_get_mem_data(ABio, &donnees);
  return std::string(donnees, static_cast<size_t>(n));
}

// The context gives OpenSSL the subject and issuer certificates, from which it works out values
// such as "hash" and "keyid:always". X509_add_ext stores a copy, which is why the local extension
// is freed.
void AjouterExtension(X509* ACert, X509* AEmetteur, int ANid, const std::string& AValeur) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, AEmetteur, ACert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, ANid, AValeur.c_str());
  Verifier(ext != nullptr, "extension");
  X509_add_ext(ACert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Decides between an "IP:" and a "DNS:" entry in the subjectAltName; text that OpenSSL cannot
// parse as IPv4 or IPv6 counts as a DNS name.
bool EstAdresseIp(const std::string& ANom) {
  ASN1_OCTET_STRING* ip = a2i_IPADDRESS(ANom.c_str());
  if (!ip) return false;
  ASN1_OCTET_STRING_free(ip);
  return true;
}

// Makes and signs a certificate; AEmetteur null means self-signed.
TIdentiteTest Fabriquer(const TDemandeCertificat& D, const TIdentiteTest* AEmetteur) {
  TIdentiteTest id;
  id.Cle = NouvelleCle(D.TypeCle);
  id.Certificat = PrendreX509(X509_new());
  X509* x = id.Certificat.get();
  // Versions are numbered from zero: 2 means X.509 v3, the version that allows extensions.
  Verifier(X509_set_version(x, 2) == 1, "version");

  ASN1_INTEGER* serie = X509_get_serialNumber(x);
  if (D.NumeroSerie != 0) {
    ASN1_INTEGER_set_int64(serie, D.NumeroSerie);
  } else {
    unsigned char alea[16];
    RAND_bytes(alea, sizeof alea);
    // Clearing the top bit keeps the serial positive, and setting the lowest bit keeps the first
    // byte from being zero, so the number always takes 16 bytes. For example, 0x80 becomes 0x00,
    // then 0x01.
    alea[0] &= 0x7F;
    alea[0] |= 0x01;
    BIGNUM* bn = BN_bin2bn(alea, sizeof alea, nullptr);
    BN_to_ASN1_INTEGER(bn, serie);
    BN_free(bn);
  }
  // Offsets are in seconds from now: -1 day gives -86400, a start date one day in the past.
  X509_gmtime_adj(X509_getm_notBefore(x), static_cast<long>(D.DebutJours) * 86400);
  X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(D.FinJours) * 86400);

  X509_NAME* sujet = X509_get_subject_name(x);
  if (!D.Organisation.empty())
    X509_NAME_add_entry_by_txt(sujet, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(D.Organisation.c_str()), -1, -1, 0);
  X509_NAME_add_entry_by_txt(sujet, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(D.NomCommun.c_str()), -1, -1, 0);
  if (!D.Email.empty())
    X509_NAME_add_entry_by_txt(sujet, "emailAddress", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(D.Email.c_str()), -1, -1, 0);
  // When self-signed, the certificate is its own issuer, so the subject must be complete before
  // its name is copied as the issuer name.
  X509* emetteur = AEmetteur ? AEmetteur->Certificat.get() : x;
  X509_set_issuer_name(x, X509_get_subject_name(emetteur));
  X509_set_pubkey(x, id.Cle.get());

  // The identifier is a hash of the public key, so X509_set_pubkey has to come first.
  AjouterExtension(x, emetteur, NID_subject_key_identifier, "hash");
  if (AEmetteur) AjouterExtension(x, emetteur, NID_authority_key_identifier, "keyid:always");
  if (D.Autorite) {
    AjouterExtension(x, emetteur, NID_basic_constraints, "critical,CA:TRUE");
    AjouterExtension(x, emetteur, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
  } else {
    AjouterExtension(x, emetteur, NID_basic_constraints, "critical,CA:FALSE");
    // An RSA key can encrypt a session key, while an EC key can only agree on one, hence the
    // different usage bits.
    AjouterExtension(x, emetteur, NID_key_usage,
                     D.TypeCle == TypeCleTest::tcRsa2048 ? "critical,digitalSignature,keyEncipherment"
                                                         : "critical,digitalSignature,keyAgreement");
  }
  std::string usages;
  if (D.UsageServeur) usages = "serverAuth";
  // Both flags give "serverAuth,clientAuth"; with neither, the extension is left out and the
  // certificate carries no usage restriction of this kind.
  if (D.UsageClient) usages += usages.empty() ? "clientAuth" : ",clientAuth";
  if (!usages.empty()) AjouterExtension(x, emetteur, NID_ext_key_usage, usages);

  std::string san;
  for (const std::string& nom : D.Noms) {
    if (!san.empty()) san += ",";
    san += (EstAdresseIp(nom) ? "IP:" : "DNS:") + nom;
  }
  if (!D.Email.empty()) san += (san.empty() ? "email:" : ",email:") + D.Email;
  if (!san.empty()) AjouterExtension(x, emetteur, NID_subject_alt_name, san);

  // Signing comes last because the signature covers all the fields and extensions set above.
  EVP_PKEY* cleSignature = AEmetteur ? AEmetteur->Cle.get() : id.Cle.get();
  Verifier(X509_sign(x, cleSignature, EVP_sha256()) > 0, "X509_sign");

  // The order runs from the nearest issuer upwards. With root R, sub-authority A under R and B
  // under A, a certificate from B gets the chain B, A; one issued directly by R gets an empty
  // chain.
  if (AEmetteur) {
    // The chain is the issuer and its own chain, minus a self-signed root.
    if (X509_check_issued(AEmetteur->Certificat.get(), AEmetteur->Certificat.get()) != X509_V_OK)
      id.Chaine.push_back(AEmetteur->Certificat);
    for (const TX509& c : AEmetteur->Chaine) id.Chaine.push_back(c);
  }
  return id;
}

}  // namespace

TX509 PrendreX509(X509* ACertificat) { return TX509(ACertificat, X509_free); }
TCle PrendreCle(EVP_PKEY* ACle) { return TCle(ACle, EVP_PKEY_free); }
// The added reference is the one the returned pointer releases, so the caller still owns its own.
TX509 PartagerX509(X509* ACertificat) {
  X509_up_ref(ACertificat);
  return PrendreX509(ACertificat);
}
TCle PartagerCle(EVP_PKEY* ACle) {
  EVP_PKEY_up_ref(ACle);
  return PrendreCle(ACle);
}

std::string TIdentiteTest::CertificatPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, Certificat.get());
  std::string r = BioVersTexte(bio);
  BIO_free(bio);
  return r;
}

std::vector<uint8_t> TIdentiteTest::CertificatDer() const {
  // A null pointer makes i2d_X509 allocate the buffer itself, which must then be released with
  // OPENSSL_free.
  unsigned char* der = nullptr;
  int n = i2d_X509(Certificat.get(), &der);
  Verifier(n > 0, "i2d_X509");
  std::vector<uint8_t> r(der, der + n);
  OPENSSL_free(der);
  return r;
}

std::string TIdentiteTest::ClePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, Cle.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::string r = BioVersTexte(bio);
  BIO_free(bio);
  return r;
}

std::string TIdentiteTest::ChainePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, Certificat.get());
  for (const TX509& c : Chaine) PEM_write_bio_X509(bio, c.get());
  std::string r = BioVersTexte(bio);
  BIO_free(bio);
  return r;
}

std::vector<uint8_t> TIdentiteTest::ExporterPkcs12(const std::string& AMotDePasse, const std::string& ANomConvivial,
                                                   bool AAncienFormat) const {
  // The stack only borrows the certificates: sk_X509_free releases the stack and leaves them to
  // Chaine.
  STACK_OF(X509)* chaine = sk_X509_new_null();
  for (const TX509& c : Chaine) sk_X509_push(chaine, c.get());
  // Zero leaves the choice of encryption algorithm to OpenSSL's defaults.
  int nidCle = AAncienFormat ? NID_pbe_WithSHA1And3_Key_TripleDES_CBC : 0;
  int nidCert = AAncienFormat ? NID_pbe_WithSHA1And40BitRC2_CBC : 0;
  PKCS12* p12 = PKCS12_create(AMotDePasse.c_str(), ANomConvivial.empty() ? nullptr : ANomConvivial.c_str(),
                              Cle.get(), Certificat.get(), chaine, nidCle, nidCert, 0, 0, 0);
  sk_X509_free(chaine);
  Verifier(p12 != nullptr, "PKCS12_create");
  unsigned char* der = nullptr;
  int n = i2d_PKCS12(p12, &der);
  PKCS12_free(p12);
  Verifier(n > 0, "i2d_PKCS12");
  std::vector<uint8_t> r(der, der + n);
  OPENSSL_free(der);
  return r;
}

std::vector<uint8_t> TIdentiteTest::Empreinte() const {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  X509_digest(Certificat.get(), EVP_sha1(), md, &n);
  return std::vector<uint8_t>(md, md + n);
}

TAutoriteTest::TAutoriteTest(const std::string& ANom, TypeCleTest ATypeCle) {
  TDemandeCertificat d;
  d.NomCommun = ANom;
  d.Organisation = "Solvard Tests";
  d.Autorite = true;
  // Starting two days back keeps the authority already valid at the default start of the
  // certificates it issues, one day back.
  d.DebutJours = -2;
  d.FinJours = 3650;
  d.TypeCle = ATypeCle;
  FIdentite = Fabriquer(d, nullptr);
}

TAutoriteTest TAutoriteTest::EmettreAutorite(const std::string& ANom) const {
  TDemandeCertificat d;
  d.NomCommun = ANom;
  d.Organisation = "Solvard Tests";
  d.Autorite = true;
  d.DebutJours = -2;
  d.FinJours = 3650;
  // The TVide constructor leaves the identity empty, which avoids generating a root key only to
  // replace it. The key type is not inherited: a sub-authority gets the default EC key even under
  // an RSA parent.
  TAutoriteTest r{TVide{}};
  r.FIdentite = Fabriquer(d, &FIdentite);
  return r;
}

TIdentiteTest TAutoriteTest::Emettre(const TDemandeCertificat& ADemande) const { return Fabriquer(ADemande, &FIdentite); }

TIdentiteTest TAutoriteTest::EmettreServeur(const std::vector<std::string>& ANoms, int ADebutJours, int AFinJours) const {
  TDemandeCertificat d;
  // An empty list still gives the common name "localhost", but then no subjectAltName is added.
  d.NomCommun = ANoms.empty() ? "localhost" : ANoms.front();
  d.Noms = ANoms;
  d.UsageServeur = true;
  d.DebutJours = ADebutJours;
  d.FinJours = AFinJours;
  return Fabriquer(d, &FIdentite);
}

TIdentiteTest TAutoriteTest::EmettreClient(const std::string& ANomCommun, const std::string& AEmail,
                                           TypeCleTest ATypeCle) const {
  TDemandeCertificat d;
  d.NomCommun = ANomCommun;
  d.Email = AEmail;
  d.UsageClient = true;
  d.TypeCle = ATypeCle;
  return Fabriquer(d, &FIdentite);
}

TIdentiteTest AutoSigne(const TDemandeCertificat& ADemande) { return Fabriquer(ADemande, nullptr); }

std::string EcrireFichier(const std::string& ARepertoire, const std::string& ANom, const std::string& AContenu) {
  ::mkdir(ARepertoire.c_str(), 0700);
  // The mkdir result is not checked because it also fails when the folder already exists; a folder
  // that cannot be used shows up as a failed stream below. Only the last level of the path is
  // created.
  std::string chemin = ARepertoire + "/" + ANom;
  std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
  f << AContenu;
  if (!f) throw std::runtime_error("testpki: cannot write " + chemin);
  return chemin;
}

TAutoriteTest TAutoriteTest::DansDossier(const std::string& ADossier, const std::string& ANom) {
  const std::string cert = ADossier + "/autorite.pem", cle = ADossier + "/autorite.key";
  auto lire = [](const std::string& AChemin) -> BIO* { return BIO_new_file(AChemin.c_str(), "r"); };
  if (BIO* bc = lire(cert)) {
    X509* x = PEM_read_bio_X509(bc, nullptr, nullptr, nullptr);
    BIO_free(bc);
    BIO* bk = lire(cle);
    EVP_PKEY* k = bk ? PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr) : nullptr;
    if (bk) BIO_free(bk);
    // Both files must parse and belong together; ownership of the two raw pointers then passes to
    // the identity. Otherwise whichever was read is freed and a new authority replaces the files,
    // so certificates issued by the former one no longer verify against it.
    if (x && k && X509_check_private_key(x, k) == 1) {
      TAutoriteTest a{TVide{}};
      a.FIdentite.Certificat = PrendreX509(x);
      a.FIdentite.Cle = PrendreCle(k);
      return a;
    }
    if (x) X509_free(x);
    if (k) EVP_PKEY_free(k);
  }
  TAutoriteTest a(ANom);
  std::filesystem::create_directories(ADossier);
  // Access to the folder is restricted before the key is written, since the key file gets its own
  // 0600 mode only once it exists.
  std::filesystem::permissions(ADossier, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  EcrireFichier(ADossier, "autorite.key", a.FIdentite.ClePem());
  std::filesystem::permissions(cle, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The certificate is written after the key because loading starts from it: a run stopped in
  // between leaves no certificate, or an old one that fails the key match, and the next call makes
  // a new pair.
  EcrireFichier(ADossier, "autorite.pem", a.CertificatPem());
  return a;
}

}  // namespace testpki
