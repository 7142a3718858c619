#include "platform/certstore/MiroirNss.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <cert.h>
#include <certdb.h>
#include <keyhi.h>
#include <nss.h>
#include <pk11pub.h>
#include <prerror.h>
#include <secerr.h>

#include <openssl/core_names.h>
#include <openssl/x509.h>

#include "platform/certstore/Magasin.h"

namespace certstore {
namespace {

std::mutex GVerrouNss;

[[noreturn]] void LeverErreurNss(const char* AFonction) {
  PRErrorCode code = PR_GetError();
  const char* texte = PR_ErrorToString(code, PR_LANGUAGE_I_DEFAULT);
  throw EErreurMagasin(static_cast<uint32_t>(code), texte ? texte : "", AFonction);
}

// Creates every missing level of the folder with owner-only rights.
void CreerDossierPrive(const std::string& ADossier) {
  std::string chemin;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = ADossier.find('/', pos + 1);
    chemin = ADossier.substr(0, pos);
    if (chemin.empty()) continue;
    if (mkdir(chemin.c_str(), 0700) != 0 && errno != EEXIST)
      throw EErreurMagasin(static_cast<uint32_t>(errno), std::strerror(errno), "mkdir");
  }
}

char* SansMotDePasse(PK11SlotInfo*, PRBool, void*) { return nullptr; }

// One NSS context on a database, shut down on leaving.
class TContexteNss {
 public:
  explicit TContexteNss(const std::string& ADossier) {
    std::string cfg = "sql:" + ADossier;
    FContexte = NSS_InitContext(cfg.c_str(), "", "", "secmod.db", nullptr, NSS_INIT_NOROOTINIT);
    if (!FContexte) LeverErreurNss("NSS_InitContext");
    PK11_SetPasswordFunc(SansMotDePasse);
    FSlot = PK11_GetInternalKeySlot();
    if (!FSlot) LeverErreurNss("PK11_GetInternalKeySlot");
    if (PK11_NeedUserInit(FSlot) && PK11_InitPin(FSlot, nullptr, "") != SECSuccess) LeverErreurNss("PK11_InitPin");
    if (PK11_NeedLogin(FSlot) && PK11_Authenticate(FSlot, PR_TRUE, nullptr) != SECSuccess)
      LeverErreurNss("PK11_Authenticate");
  }
  ~TContexteNss() {
    if (FSlot) PK11_FreeSlot(FSlot);
    if (FContexte) NSS_ShutdownContext(FContexte);
  }
  TContexteNss(const TContexteNss&) = delete;
  TContexteNss& operator=(const TContexteNss&) = delete;
  PK11SlotInfo* Slot() const { return FSlot; }

 private:
  NSSInitContext* FContexte = nullptr;
  PK11SlotInfo* FSlot = nullptr;
};

// The database is opened once per process and kept open (opening it loads the soft token and the
// SQLite files: most of a copy's time). It is opened again when another folder is asked for, or
// when its file was replaced or removed since (a new database at the same place). Kept in a plain
// pointer: the process's end closes the files; every change is already committed by then.
struct TBaseNssOuverte {
  std::string Dossier;
  dev_t Peripherique = 0;
  ino_t Inode = 0;
  TContexteNss* Contexte = nullptr;
};
TBaseNssOuverte* GBaseOuverte = nullptr;  // under GVerrouNss

bool IdentiteFichier(const std::string& ADossier, dev_t& APeripherique, ino_t& AInode) {
  struct stat st{};
  if (stat((ADossier + "/cert9.db").c_str(), &st) != 0) return false;
  APeripherique = st.st_dev;
  AInode = st.st_ino;
  return true;
}

// The open context on the database in ADossier (created when missing). Called under GVerrouNss.
TContexteNss& ContexteNss(const std::string& ADossier) {
  dev_t peripherique = 0;
  ino_t inode = 0;
  const bool existe = IdentiteFichier(ADossier, peripherique, inode);
  if (GBaseOuverte && GBaseOuverte->Dossier == ADossier && existe && GBaseOuverte->Peripherique == peripherique &&
      GBaseOuverte->Inode == inode)
    return *GBaseOuverte->Contexte;
  if (GBaseOuverte) {
    delete GBaseOuverte->Contexte;
    delete GBaseOuverte;
    GBaseOuverte = nullptr;
  }
  auto contexte = std::make_unique<TContexteNss>(ADossier);
  auto base = std::make_unique<TBaseNssOuverte>();
  base->Dossier = ADossier;
  IdentiteFichier(ADossier, base->Peripherique, base->Inode);
  base->Contexte = contexte.release();
  GBaseOuverte = base.release();
  return *GBaseOuverte->Contexte;
}

void SupprimerCopie(PK11SlotInfo* ASlot, std::vector<uint8_t>& ADer) {
  SECItem der{siBuffer, ADer.data(), static_cast<unsigned>(ADer.size())};
  CERTCertificate* c = PK11_FindCertFromDERCertItem(ASlot, &der, nullptr);
  if (!c) return;
  SECStatus rv = PK11_DeleteTokenCertAndKey(c, nullptr);
  CERT_DestroyCertificate(c);
  if (rv != SECSuccess) LeverErreurNss("PK11_DeleteTokenCertAndKey");
  // That call takes the certificate away only together with a private key: one without key stays.
  c = PK11_FindCertFromDERCertItem(ASlot, &der, nullptr);
  if (!c) return;
  rv = SEC_DeletePermCertificate(c);
  CERT_DestroyCertificate(c);
  if (rv != SECSuccess) LeverErreurNss("SEC_DeletePermCertificate");
}

// The public value NSS derives the key identifier from, for keys where it needs it (EC).
std::vector<uint8_t> ValeurPublique(EVP_PKEY* ACle) {
  std::vector<uint8_t> v;
  if (EVP_PKEY_base_id(ACle) != EVP_PKEY_EC) return v;
  size_t n = 0;
  if (EVP_PKEY_get_octet_string_param(ACle, OSSL_PKEY_PARAM_PUB_KEY, nullptr, 0, &n) != 1) return v;
  v.resize(n);
  if (EVP_PKEY_get_octet_string_param(ACle, OSSL_PKEY_PARAM_PUB_KEY, v.data(), n, &n) != 1) v.clear();
  return v;
}

}  // namespace

void InstallerDansNss(const std::string& ADossier, X509* ACertificat, EVP_PKEY* ACle, const std::string& ASurnom) {
  std::lock_guard<std::mutex> verrou(GVerrouNss);
  CreerDossierPrive(ADossier);
  TContexteNss& nss = ContexteNss(ADossier);
  std::vector<uint8_t> der = CertificatVersDer(ACertificat);
  SupprimerCopie(nss.Slot(), der);

  std::vector<char> surnom(ASurnom.begin(), ASurnom.end());
  surnom.push_back('\0');
  if (ACle) {
    PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(ACle);
    if (!p8) throw EErreurMagasin(0, "PKCS#8", "EVP_PKEY2PKCS8");
    unsigned char* p8der = nullptr;
    int n = i2d_PKCS8_PRIV_KEY_INFO(p8, &p8der);
    PKCS8_PRIV_KEY_INFO_free(p8);
    if (n <= 0) throw EErreurMagasin(0, "PKCS#8", "i2d_PKCS8_PRIV_KEY_INFO");
    SECItem cle{siBuffer, p8der, static_cast<unsigned>(n)};
    SECItem nom{siAsciiString, reinterpret_cast<unsigned char*>(surnom.data()),
                static_cast<unsigned>(ASurnom.size())};
    std::vector<uint8_t> pub = ValeurPublique(ACle);
    SECItem valeurPublique{siBuffer, pub.data(), static_cast<unsigned>(pub.size())};
    SECKEYPrivateKey* privee = nullptr;
    SECStatus rv = PK11_ImportDERPrivateKeyInfoAndReturnKey(nss.Slot(), &cle, &nom, pub.empty() ? nullptr : &valeurPublique,
                                                            PR_TRUE, PR_TRUE, KU_ALL, &privee, nullptr);
    OPENSSL_cleanse(p8der, static_cast<size_t>(n));
    OPENSSL_free(p8der);
    if (rv != SECSuccess) LeverErreurNss("PK11_ImportDERPrivateKeyInfoAndReturnKey");
    if (privee) SECKEY_DestroyPrivateKey(privee);
  }
  SECItem certDer{siBuffer, der.data(), static_cast<unsigned>(der.size())};
  CERTCertificate* c = CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &certDer, nullptr, PR_FALSE, PR_TRUE);
  if (!c) LeverErreurNss("CERT_NewTempCertificate");
  SECStatus rv = PK11_ImportCert(nss.Slot(), c, CK_INVALID_HANDLE, surnom.data(), PR_FALSE);
  CERT_DestroyCertificate(c);
  if (rv != SECSuccess) LeverErreurNss("PK11_ImportCert");
}

void SupprimerDeNss(const std::string& ADossier, X509* ACertificat) {
  std::lock_guard<std::mutex> verrou(GVerrouNss);
  struct stat st{};
  if (stat((ADossier + "/cert9.db").c_str(), &st) != 0) return;
  TContexteNss& nss = ContexteNss(ADossier);
  std::vector<uint8_t> der = CertificatVersDer(ACertificat);
  SupprimerCopie(nss.Slot(), der);
}

}  // namespace certstore
