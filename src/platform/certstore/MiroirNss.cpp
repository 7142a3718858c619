#include "platform/certstore/MiroirNss.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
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
#include "platform/fs/ProfilsFirefox.h"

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

// Removes the copies of the other certificates with that subject: the ones a renewal replaces.
void SupprimerCopiesRemplacees(PK11SlotInfo* ASlot, const std::vector<uint8_t>& ADer, const SECItem& ASujet) {
  std::vector<std::vector<uint8_t>> remplaces;
  if (CERTCertList* liste = PK11_ListCertsInSlot(ASlot)) {
    for (CERTCertListNode* n = CERT_LIST_HEAD(liste); !CERT_LIST_END(n, liste); n = CERT_LIST_NEXT(n)) {
      const CERTCertificate* c = n->cert;
      if (SECITEM_CompareItem(&c->derSubject, &ASujet) != SECEqual) continue;
      std::vector<uint8_t> der(c->derCert.data, c->derCert.data + c->derCert.len);
      if (der != ADer) remplaces.push_back(std::move(der));
    }
    CERT_DestroyCertList(liste);
  }
  for (auto& der : remplaces) SupprimerCopie(ASlot, der);
}

bool Existe(const std::string& AChemin) {
  struct stat st{};
  return stat(AChemin.c_str(), &st) == 0;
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

  // NSS gives one nickname to one subject: another subject already under that name (the
  // responsible's and the administrator's certificates of one hosting) gets it with its thumbprint.
  std::string choisi = ASurnom;
  if (CERTCertificate* homonyme = PK11_FindCertFromNickname(ASurnom.c_str(), nullptr)) {
    X509_NAME* sujet = X509_get_subject_name(ACertificat);
    unsigned char* sujetDer = nullptr;
    const int n = i2d_X509_NAME(sujet, &sujetDer);
    const bool autreSujet = n <= 0 || homonyme->derSubject.len != static_cast<unsigned>(n) ||
                            std::memcmp(homonyme->derSubject.data, sujetDer, static_cast<size_t>(n)) != 0;
    OPENSSL_free(sujetDer);
    CERT_DestroyCertificate(homonyme);
    if (autreSujet) choisi = ASurnom + " - " + EmpreinteSha1Hexa(ACertificat).substr(0, 8);
  }
  std::vector<char> surnom(choisi.begin(), choisi.end());
  surnom.push_back('\0');
  SECKEYPrivateKey* privee = nullptr;
  if (ACle) {
    PKCS8_PRIV_KEY_INFO* p8 = EVP_PKEY2PKCS8(ACle);
    if (!p8) throw EErreurMagasin(0, "PKCS#8", "EVP_PKEY2PKCS8");
    unsigned char* p8der = nullptr;
    int n = i2d_PKCS8_PRIV_KEY_INFO(p8, &p8der);
    PKCS8_PRIV_KEY_INFO_free(p8);
    if (n <= 0) throw EErreurMagasin(0, "PKCS#8", "i2d_PKCS8_PRIV_KEY_INFO");
    SECItem cle{siBuffer, p8der, static_cast<unsigned>(n)};
    SECItem nom{siAsciiString, reinterpret_cast<unsigned char*>(surnom.data()),
                static_cast<unsigned>(choisi.size())};
    std::vector<uint8_t> pub = ValeurPublique(ACle);
    SECItem valeurPublique{siBuffer, pub.data(), static_cast<unsigned>(pub.size())};
    SECStatus rv = PK11_ImportDERPrivateKeyInfoAndReturnKey(nss.Slot(), &cle, &nom, pub.empty() ? nullptr : &valeurPublique,
                                                            PR_TRUE, PR_TRUE, KU_ALL, &privee, nullptr);
    OPENSSL_cleanse(p8der, static_cast<size_t>(n));
    OPENSSL_free(p8der);
    if (rv != SECSuccess) LeverErreurNss("PK11_ImportDERPrivateKeyInfoAndReturnKey");
  }
  SECItem certDer{siBuffer, der.data(), static_cast<unsigned>(der.size())};
  CERTCertificate* c = CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &certDer, nullptr, PR_FALSE, PR_TRUE);
  SECStatus rv = c ? PK11_ImportCert(nss.Slot(), c, CK_INVALID_HANDLE, surnom.data(), PR_FALSE) : SECFailure;
  if (rv != SECSuccess) {
    // A key without its certificate would be a half copy.
    const PRErrorCode code = PR_GetError();
    if (privee) PK11_DeleteTokenPrivateKey(privee, PR_TRUE);
    privee = nullptr;
    if (c) CERT_DestroyCertificate(c);
    PR_SetError(code, 0);
    LeverErreurNss(c ? "PK11_ImportCert" : "CERT_NewTempCertificate");
  }
  if (privee) SECKEY_DestroyPrivateKey(privee);
  // The new copy is in place: the older certificates of the same subject can go.
  SupprimerCopiesRemplacees(nss.Slot(), der, c->derSubject);
  CERT_DestroyCertificate(c);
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

namespace certstore {

bool EstDansNss(const std::string& ADossier, X509* ACertificat) {
  std::lock_guard<std::mutex> verrou(GVerrouNss);
  if (!Existe(ADossier + "/cert9.db")) return false;
  TContexteNss& nss = ContexteNss(ADossier);
  std::vector<uint8_t> der = CertificatVersDer(ACertificat);
  SECItem item{siBuffer, der.data(), static_cast<unsigned>(der.size())};
  CERTCertificate* c = PK11_FindCertFromDERCertItem(nss.Slot(), &item, nullptr);
  if (!c) return false;
  CERT_DestroyCertificate(c);
  return true;
}

std::vector<TBaseNss> BasesNssNavigateurs(const std::string& APartagee, const std::string& APersonnel,
                                          const std::string& AConfiguration) {
  std::vector<TBaseNss> bases;
  if (!APartagee.empty()) bases.push_back({"Chromium", APartagee});
  for (auto& p : ProfilsFirefox(APersonnel, AConfiguration)) bases.push_back({"Firefox (profil " + p.Nom + ")", p.Dossier});
  return bases;
}

}  // namespace certstore
