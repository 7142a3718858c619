/*
 * Keeps certificates and their private keys in named stores, either a folder of files named after
 * the certificate's SHA-1 fingerprint or a list in memory, and copies the user's "MY" store into
 * the browsers' NSS databases. Contexts handed out by a store carry a pointer back to it but no
 * key; AcquerirClePrivee follows that pointer when a key is needed. A PKCS #12 blob is first
 * checked for computing cost, then parsed into a memory store whose contexts can be added to a
 * file store. The store locations are shared by the process under one lock, while the browser copy
 * failures are kept per thread.
 */
#include "platform/certstore/Magasin.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include "platform/certstore/CoutDerivation.h"
#include "platform/certstore/MiroirNss.h"
#include "platform/certstore/NomX509.h"
#include "platform/crypto/Crypto.h"
#include "platform/rtl/EcritureAtomique.h"
#include "platform/rtl/Hexadecimal.h"

namespace certstore {
namespace {

// The default for ACode is evaluated at the call, so errno is captured before anything in here can
// change it.
[[noreturn]] void LeverErreurSysteme(const char* AFonction, int ACode = errno) {
  throw EErreurMagasin(static_cast<uint32_t>(ACode), std::strerror(ACode), AFonction);
}

// Reports the most recent error of the thread's queue, then empties the queue so that a later
// failure is not described by this one. The reason is copied before the clearing; a code of 0
// gives "erreur inconnue".
[[noreturn]] void LeverErreurOpenSsl(const char* AFonction) {
  unsigned long code = ERR_peek_last_error();
  const char* raison = code ? ERR_reason_error_string(code) : nullptr;
  std::string texte = raison ? raison : "erreur inconnue";
  ERR_clear_error();
  throw EErreurMagasin(static_cast<uint32_t>(code), texte, AFonction);
}

// Guards GEmplacements, which stays null until the first read or the first explicit setting.
std::mutex GVerrouEmplacements;
std::unique_ptr<TEmplacementsMagasins> GEmplacements;

// The browser copies that failed in this thread's last store operation on the user's "MY": the
// caller that made the operation is the one that reports them.
thread_local std::vector<TEchecCopieNavigateur> GEchecsCopies;

TEchecCopieNavigateur Echec(const TBaseNss& ABase, const EErreurMagasin& AErreur) {
  return {ABase.Navigateur, ABase.Dossier, AErreur.Fonction + " : " + AErreur.Texte};
}

// An empty HOME counts as unset; the account's entry comes next and "/" is the last resort.
std::string DossierPersonnel() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

// Creates the missing levels of a folder; the last one gets AMode, and is brought back to it when
// it is wider (a store folder of our own must not be readable by others).
void CreerDossiers(const std::string& ADossier, mode_t AMode) {
  // The search starts one past the last slash, so the leading one yields no empty level. For
  // "/a/b" the passes create "/a" with 0700, then "/a/b" with AMode.
  size_t pos = 0;
  while (true) {
    pos = ADossier.find('/', pos + 1);
    std::string chemin = ADossier.substr(0, pos);
    if (!chemin.empty() && mkdir(chemin.c_str(), pos == std::string::npos ? AMode : 0700) != 0 && errno != EEXIST)
      LeverErreurSysteme("mkdir");
    if (pos == std::string::npos) break;
  }
  // EEXIST was accepted above even when the name belongs to a plain file, so the type is checked
  // here.
  struct stat st{};
  if (stat(ADossier.c_str(), &st) != 0) LeverErreurSysteme("stat");
  if (!S_ISDIR(st.st_mode)) LeverErreurSysteme("mkdir", ENOTDIR);
  // The umask can only narrow what mkdir was given; this corrects a folder that existed before.
  // With AMode 0700, a folder at 0755 leaves 0055 and is changed, while one at 0500 leaves 0 and
  // stays as it is. A folder of another owner is not touched.
  if (st.st_uid == geteuid() && (st.st_mode & 07777 & ~AMode) != 0 && chmod(ADossier.c_str(), AMode) != 0)
    LeverErreurSysteme("chmod");
}

// Writes a whole file through a temporary file renamed into place, with the given rights whatever
// the umask.
void EcrireFichier(const std::string& AChemin, const std::string& AContenu, mode_t AMode) {
  if (auto e = EcrireFichierAtomique(AChemin, AContenu, AMode)) LeverErreurSysteme(e.Fonction, e.Code);
}

// Returns false for a missing file as well as for an unreadable one, and AContenu may then hold a
// partial text. O_NOFOLLOW makes the opening fail when the file itself is a symbolic link.
bool LireFichier(const std::string& AChemin, std::string& AContenu) {
  int fd = open(AChemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  AContenu.clear();
  char tampon[4096];
  while (true) {
    ssize_t n = read(fd, tampon, sizeof tampon);
    if (n < 0) {
      // A signal interrupted the read before it delivered anything, so it is simply tried again.
      if (errno == EINTR) continue;
      close(fd);
      return false;
    }
    if (n == 0) break;
    AContenu.append(tampon, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

void SupprimerFichier(const std::string& AChemin) {
  // A file already gone is a success: callers remove ".key" and ".nom" files that may not have
  // been written.
  if (unlink(AChemin.c_str()) != 0 && errno != ENOENT) LeverErreurSysteme("unlink");
}

std::string CleEnPem(EVP_PKEY* ACle) {
  std::string r = crypto::ClePriveeEnPem(ACle);
  if (r.empty()) LeverErreurOpenSsl("PEM_write_bio_PKCS8PrivateKey");
  return r;
}

// The caller owns the result. On null the OpenSSL errors stay in the queue, and Enumerer clears
// them, whereas CleDepuisPem clears its own.
X509* CertificatDepuisPem(const std::string& APem) {
  BIO* b = BIO_new_mem_buf(APem.data(), static_cast<int>(APem.size()));
  X509* c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  return c;
}

EVP_PKEY* CleDepuisPem(const std::string& APem) {
  BIO* b = BIO_new_mem_buf(APem.data(), static_cast<int>(APem.size()));
  EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  ERR_clear_error();
  return k;
}

// The friendly name is used as it stands. Otherwise the first common name, or failing that the
// e-mail address, is followed by eight digits of the fingerprint, so that two certificates with
// the same subject get different nicknames: "Poste 1" with a fingerprint starting 01234567 gives
// "Poste 1 - 01234567".
std::string SurnomNss(const TContexteCertificat& AContexte) {
  if (!AContexte.NomConvivial.empty()) return AContexte.NomConvivial;
  std::string base = NomVersTexte(X509_get_subject_name(AContexte.Certificat), FormeNomSimple);
  X509_NAME* sujet = X509_get_subject_name(AContexte.Certificat);
  int i = X509_NAME_get_index_by_NID(sujet, NID_commonName, -1);
  if (i < 0) i = X509_NAME_get_index_by_NID(sujet, NID_pkcs9_emailAddress, -1);
  if (i >= 0) {
    unsigned char* utf8 = nullptr;
    int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujet, i)));
    // When the conversion fails, no buffer is handed over and the text from NomVersTexte remains.
    if (n >= 0) {
      base.assign(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
      OPENSSL_free(utf8);
    }
  }
  return base + " - " + EmpreinteSha1Hexa(AContexte.Certificat).substr(0, 8);
}

// A store on files.
class TMagasinFichiers final : public TMagasin {
 public:
  TMagasinFichiers(std::string ANom, std::string ADossier, bool AMachine, bool ACopiesNavigateurs)
      : TMagasin(std::move(ANom)),
        FDossier(std::move(ADossier)),
        FMachine(AMachine),
        FCopiesNavigateurs(ACopiesNavigateurs) {}

  // Lists the ".crt" files from oldest to newest by modification time. Keys are not read here; the
  // contexts point back to this store, which AcquerirCle then reads on demand.
  std::vector<PContexte> Enumerer() override {
    std::lock_guard<std::mutex> v(FVerrou);
    struct TEntree {
      timespec Date;
      std::string Base;
    };
    std::vector<TEntree> entrees;
    DIR* d = opendir(FDossier.c_str());
    if (!d) {
      // A folder not created yet is an empty store. This is normal for a machine store, which
      // OuvrirMagasinSysteme opens without creating its folder.
      if (errno == ENOENT) return {};
      LeverErreurSysteme("opendir");
    }
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      // 44 characters are the 40 hexadecimal digits of a SHA-1 and ".crt"; keys, names and
      // temporary files do not match.
      if (n.size() != 44 || n.compare(40, 4, ".crt") != 0) continue;
      struct stat st{};
      if (stat((FDossier + "/" + n).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      entrees.push_back({st.st_mtim, n.substr(0, 40)});
    }
    closedir(d);
    std::sort(entrees.begin(), entrees.end(), [](const TEntree& a, const TEntree& b) {
      if (a.Date.tv_sec != b.Date.tv_sec) return a.Date.tv_sec < b.Date.tv_sec;
      if (a.Date.tv_nsec != b.Date.tv_nsec) return a.Date.tv_nsec < b.Date.tv_nsec;
      // Files with the same time are ordered by fingerprint, since readdir promises no order.
      return a.Base < b.Base;
    });
    std::vector<PContexte> r;
    for (const auto& e : entrees) {
      std::string pem;
      // The file may have vanished since the listing, or may not parse; one bad entry must not
      // hide the others.
      if (!LireFichier(Chemin(e.Base, ".crt"), pem)) continue;
      X509* c = CertificatDepuisPem(pem);
      if (!c) {
        ERR_clear_error();
        continue;
      }
      auto ctx = std::make_shared<TContexteCertificat>(c);
      ctx->Magasin = shared_from_this();
      std::string nom;
      if (LireFichier(Chemin(e.Base, ".nom"), nom)) ctx->NomConvivial = nom;
      r.push_back(std::move(ctx));
    }
    return r;
  }

  PContexte Ajouter(const TContexteCertificat& AContexte) override {
    // The key is fetched before FVerrou is taken: the context may come from this same store, whose
    // AcquerirCle locks the same mutex, and std::mutex is not recursive. An ephemeral key is left
    // out, so the certificate is stored without one.
    PCle cle = AContexte.CleEphemere ? nullptr : AcquerirClePrivee(AContexte);
    {
      std::lock_guard<std::mutex> v(FVerrou);
      CreerDossiers(FDossier, FMachine ? 0755 : 0700);
      std::string base = EmpreinteSha1Hexa(AContexte.Certificat);
      // The certificate goes last because Enumerer lists by ".crt": a new entry shows up only once
      // its key and name are in place. A key or name left from an earlier addition is removed when
      // the new context has none.
      try {
        if (cle) EcrireFichier(Chemin(base, ".key"), CleEnPem(cle.get()), 0600);
        else SupprimerFichier(Chemin(base, ".key"));
        if (!AContexte.NomConvivial.empty()) EcrireFichier(Chemin(base, ".nom"), AContexte.NomConvivial, ModeCertificat());
        else SupprimerFichier(Chemin(base, ".nom"));
        EcrireFichier(Chemin(base, ".crt"), crypto::CertificatEnPem(AContexte.Certificat), ModeCertificat());
      } catch (const EErreurMagasin&) {
        // A certificate half written is no certificate: nothing of it stays.
        for (const char* e : {".crt", ".key", ".nom"}) unlink(Chemin(base, e).c_str());
        throw;
      }
    }
    // The returned context belongs to this store and drops the key in memory, so later requests
    // for the key read the ".key" file.
    auto ctx = DupliquerContexte(AContexte);
    ctx->Magasin = shared_from_this();
    ctx->CleEnMemoire.reset();
    ctx->CleEphemere = false;
    // The copies are made after FVerrou is released, and a failing one does not undo the addition:
    // it is recorded and the next database is tried.
    if (FCopiesNavigateurs) {
      GEchecsCopies.clear();
      for (const auto& base : BasesNssCourantes()) {
        try {
          InstallerDansNss(base.Dossier, ctx->Certificat, cle.get(), SurnomNss(*ctx));
        } catch (const EErreurMagasin& e) {
          GEchecsCopies.push_back(Echec(base, e));
        }
      }
    }
    return ctx;
  }

  void Supprimer(const TContexteCertificat& AContexte) override {
    {
      std::lock_guard<std::mutex> v(FVerrou);
      std::string base = EmpreinteSha1Hexa(AContexte.Certificat);
      // The certificate goes first: if a later removal fails, Enumerer already lists the entry no
      // more.
      SupprimerFichier(Chemin(base, ".crt"));
      SupprimerFichier(Chemin(base, ".key"));
      SupprimerFichier(Chemin(base, ".nom"));
    }
    if (FCopiesNavigateurs) {
      GEchecsCopies.clear();
      for (const auto& base : BasesNssCourantes()) {
        try {
          SupprimerDeNss(base.Dossier, AContexte.Certificat);
        } catch (const EErreurMagasin& e) {
          GEchecsCopies.push_back(Echec(base, e));
        }
      }
    }
  }

  PCle AcquerirCle(const TContexteCertificat& AContexte) override {
    std::string pem;
    {
      std::lock_guard<std::mutex> v(FVerrou);
      if (!LireFichier(Chemin(EmpreinteSha1Hexa(AContexte.Certificat), ".key"), pem)) return nullptr;
    }
    EVP_PKEY* k = CleDepuisPem(pem);
    // The text of the private key is wiped before the string's memory is released.
    OPENSSL_cleanse(pem.data(), pem.size());
    if (!k) return nullptr;
    // A key that does not match the certificate is treated as absent, so callers never get a
    // mismatched pair from this store.
    if (X509_check_private_key(AContexte.Certificat, k) != 1) {
      ERR_clear_error();
      EVP_PKEY_free(k);
      return nullptr;
    }
    return PartagerCle(k);
  }

 private:
  std::string Chemin(const std::string& ABase, const char* AExtension) const {
    return FDossier + "/" + ABase + AExtension;
  }
  // The machine store's certificates are readable by every account; its keys are written with 0600
  // like the user's.
  mode_t ModeCertificat() const { return FMachine ? 0644 : 0600; }

  std::mutex FVerrou;
  std::string FDossier;
  bool FMachine;
  bool FCopiesNavigateurs;
};

// A temporary store in memory.
class TMagasinMemoire final : public TMagasin {
 public:
  explicit TMagasinMemoire(std::string ANom) : TMagasin(std::move(ANom)) {}
  ~TMagasinMemoire() override {
    // Each entry owns one reference to its certificate, held as a raw pointer that the vector does
    // not release.
    for (auto& e : FEntrees) X509_free(e.Certificat);
  }

  // Takes over the caller's reference to ACertificat. It neither locks nor looks for duplicates,
  // so it is meant for filling a store that no other thread can see yet, as ImporterPfx does.
  void AjouterEntree(X509* ACertificat, PCle ACle, std::string ANom, bool AEphemere, bool AExportable) {
    FEntrees.push_back({ACertificat, std::move(ACle), std::move(ANom), AEphemere, AExportable});
  }

  std::vector<PContexte> Enumerer() override {
    std::lock_guard<std::mutex> v(FVerrou);
    std::vector<PContexte> r;
    for (const auto& e : FEntrees) {
      // The context's destructor frees its certificate, so it needs a reference apart from the
      // entry's.
      X509_up_ref(e.Certificat);
      auto ctx = std::make_shared<TContexteCertificat>(e.Certificat);
      ctx->Magasin = shared_from_this();
      ctx->NomConvivial = e.Nom;
      ctx->CleEphemere = e.Ephemere;
      ctx->CleExportable = e.Exportable;
      r.push_back(std::move(ctx));
    }
    return r;
  }

  PContexte Ajouter(const TContexteCertificat& AContexte) override {
    // Fetched before the lock for the same reason as in the file store: the context may belong to
    // this store.
    PCle cle = AcquerirClePrivee(AContexte);
    {
      std::lock_guard<std::mutex> v(FVerrou);
      // An equal certificate is replaced and moves to the end. The context still holds its own
      // reference, so the certificate survives even when the removed entry shared the same X509
      // object.
      Retirer(AContexte.Certificat);
      X509_up_ref(AContexte.Certificat);
      FEntrees.push_back({AContexte.Certificat, cle, AContexte.NomConvivial, AContexte.CleEphemere,
                          AContexte.CleExportable});
    }
    auto ctx = DupliquerContexte(AContexte);
    ctx->Magasin = shared_from_this();
    // Unlike the file store, the ephemeral mark is kept: it lets a file store later take the
    // certificate without its key.
    ctx->CleEnMemoire.reset();
    return ctx;
  }

  void Supprimer(const TContexteCertificat& AContexte) override {
    std::lock_guard<std::mutex> v(FVerrou);
    Retirer(AContexte.Certificat);
  }

  PCle AcquerirCle(const TContexteCertificat& AContexte) override {
    std::lock_guard<std::mutex> v(FVerrou);
    for (const auto& e : FEntrees)
      if (X509_cmp(e.Certificat, AContexte.Certificat) == 0) return e.Cle;
    return nullptr;
  }

 private:
  struct TEntree {
    X509* Certificat;
    PCle Cle;
    std::string Nom;
    bool Ephemere;
    bool Exportable;
  };
  // The caller must hold FVerrou and its own reference to ACertificat, which is still compared
  // after an entry is freed. The loop goes on after a match because AjouterEntree may have let in
  // duplicates.
  void Retirer(X509* ACertificat) {
    for (auto it = FEntrees.begin(); it != FEntrees.end();) {
      if (X509_cmp(it->Certificat, ACertificat) == 0) {
        X509_free(it->Certificat);
        it = FEntrees.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::mutex FVerrou;
  std::vector<TEntree> FEntrees;
};

// The name becomes one level of a path, so it has no slash and does not start with a dot: "MY" and
// "A.B" pass, ".." and "a/b" do not.
bool NomMagasinValide(const std::string& ANom) {
  if (ANom.empty() || ANom.size() > 64 || ANom.front() == '.') return false;
  return std::all_of(ANom.begin(), ANom.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

// Decides whether ImporterPfx tries again with the legacy algorithms. Only the reason part of the
// code is compared, whichever OpenSSL library raised it.
bool ErreurAlgorithmeNonDisponible(unsigned long ACode) {
  int raison = ERR_GET_REASON(ACode);
  return raison == ERR_R_UNSUPPORTED || raison == EVP_R_UNSUPPORTED_ALGORITHM || raison == ERR_R_FETCH_FAILED ||
         raison == EVP_R_UNSUPPORTED_CIPHER;
}

// Loaded once for the process and unloaded at its exit, before OpenSSL's own clean-up (registered
// earlier, so run later): an unmatched load is lost when OpenSSL frees its provider store.
OSSL_PROVIDER* GFournisseurHistorique = nullptr;
OSSL_PROVIDER* GFournisseurDefaut = nullptr;

void ChargerFournisseurHistorique() {
  static std::once_flag une;
  std::call_once(une, [] {
    GFournisseurHistorique = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // it is loaded by name too; otherwise the current algorithms could be missing.
    GFournisseurDefaut = OSSL_PROVIDER_load(nullptr, "default");
    std::atexit([] {
      if (GFournisseurDefaut) OSSL_PROVIDER_unload(GFournisseurDefaut);
      if (GFournisseurHistorique) OSSL_PROVIDER_unload(GFournisseurHistorique);
    });
  });
}

}  // namespace

PCle PartagerCle(EVP_PKEY* ACle) { return PCle(ACle, TSuppressionCle{}); }

// Takes over the caller's reference to the certificate, which the destructor releases; a caller
// that keeps using its own pointer must raise the count first.
TContexteCertificat::TContexteCertificat(X509* ACertificat) : Certificat(ACertificat) {}
TContexteCertificat::~TContexteCertificat() { X509_free(Certificat); }

// Both contexts share the same X509 object, with one reference each, while the name, store and key
// fields can then be changed separately.
PContexte DupliquerContexte(const TContexteCertificat& AContexte) {
  X509_up_ref(AContexte.Certificat);
  auto ctx = std::make_shared<TContexteCertificat>(AContexte.Certificat);
  ctx->Magasin = AContexte.Magasin;
  ctx->NomConvivial = AContexte.NomConvivial;
  ctx->CleEnMemoire = AContexte.CleEnMemoire;
  ctx->CleEphemere = AContexte.CleEphemere;
  ctx->CleExportable = AContexte.CleExportable;
  return ctx;
}

PContexte CreerContexte(X509* ACertificat) { return std::make_shared<TContexteCertificat>(ACertificat); }

TEmplacementsMagasins EmplacementsMagasinsParDefaut() {
  TEmplacementsMagasins e;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. With HOME=/home/u and no variable
  // set, the base is "/home/u/.local/share".
  std::string donnees = (xdg && xdg[0] == '/') ? std::string(xdg) : DossierPersonnel() + "/.local/share";
  e.Utilisateur = donnees + "/solvard/certificats";
  e.Machine = "/etc/solvard/certificats";
  e.Nss = DossierPersonnel() + "/.pki/nssdb";
  e.Profils = DossierPersonnel();
  return e;
}

TEmplacementsMagasins EmplacementsMagasins() {
  std::lock_guard<std::mutex> v(GVerrouEmplacements);
  if (!GEmplacements) GEmplacements = std::make_unique<TEmplacementsMagasins>(EmplacementsMagasinsParDefaut());
  // Returns a copy made under the lock, so the caller can read it while another thread sets new
  // locations.
  return *GEmplacements;
}

// Stores already open keep the folder computed when they were opened.
void DefinirEmplacementsMagasins(const TEmplacementsMagasins& AEmplacements) {
  std::lock_guard<std::mutex> v(GVerrouEmplacements);
  GEmplacements = std::make_unique<TEmplacementsMagasins>(AEmplacements);
}

PMagasin OuvrirMagasinSysteme(const std::string& ANom, bool AMachine) {
  if (!NomMagasinValide(ANom)) LeverErreurSysteme("OuvrirMagasinSysteme", EINVAL);
  std::string nom = ANom;
  // Upper-casing makes "my" and "MY" the same folder, and lets the test for "MY" below hold for
  // either spelling.
  std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  TEmplacementsMagasins e = EmplacementsMagasins();
  std::string dossier = (AMachine ? e.Machine : e.Utilisateur) + "/" + nom;
  // The machine folder is not created here, so reading that store needs no right to write; Ajouter
  // creates it when something is stored.
  if (!AMachine) CreerDossiers(dossier, 0700);
  return std::make_shared<TMagasinFichiers>(nom, dossier, AMachine, !AMachine && nom == "MY");
}

PMagasin CreerMagasinMemoire(const std::string& ANom) { return std::make_shared<TMagasinMemoire>(ANom); }

PMagasin ImporterPfx(const std::vector<uint8_t>& ABlob, const std::string& AMotDePasse, TypeGenreCles AGenre,
                     bool AExportable) {
  // Errors left by earlier calls could otherwise be taken for the reason of a failure here and
  // trigger the second attempt.
  ERR_clear_error();
  for (int essai = 0; essai < 2; ++essai) {
    const unsigned char* p = ABlob.data();
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(ABlob.size()));
    if (!p12) LeverErreurOpenSsl("d2i_PKCS12");
    try {
      // Must come before PKCS12_parse, which derives the keys. It runs again on the second attempt
      // because a part that did not open the first time hid its encrypted keys from the count;
      // with the legacy algorithms loaded, they can be seen and counted.
      VerifierCoutPfx(p12, AMotDePasse);
    } catch (...) {
      PKCS12_free(p12);
      throw;
    }
    EVP_PKEY* cle = nullptr;
    X509* certificat = nullptr;
    STACK_OF(X509)* autres = nullptr;
    int ok = PKCS12_parse(p12, AMotDePasse.c_str(), &cle, &certificat, &autres);
    PKCS12_free(p12);
    if (!ok) {
      unsigned long code = ERR_peek_last_error();
      // Only the first attempt may lead to another, so a blob that still fails with the legacy
      // provider raises the error.
      if (essai == 0 && ErreurAlgorithmeNonDisponible(code)) {
        // An older blob (RC2, 40-bit RC4): the legacy algorithms are loaded only now.
        ERR_clear_error();
        ChargerFournisseurHistorique();
        continue;
      }
      LeverErreurOpenSsl("PKCS12_parse");
    }
    auto magasin = std::make_shared<TMagasinMemoire>("PFX");
    const bool ephemere = AGenre == TypeGenreCles::Ephemere;
    auto nomDe = [](X509* c) {
      int n = 0;
      // The alias is the friendly name that PKCS12_parse attached to the certificate. It points
      // inside the certificate and comes with a length, hence the copy by size.
      unsigned char* a = X509_alias_get0(c, &n);
      return a ? std::string(reinterpret_cast<char*>(a), static_cast<size_t>(n)) : std::string();
    };
    // The certificate and key references pass to the store. A key without its certificate has no
    // entry to live in and is freed.
    if (certificat) magasin->AjouterEntree(certificat, cle ? PartagerCle(cle) : nullptr, nomDe(certificat), ephemere, AExportable);
    else if (cle) EVP_PKEY_free(cle);
    for (int i = 0; autres && i < sk_X509_num(autres); ++i) {
      X509* c = sk_X509_value(autres, i);
      magasin->AjouterEntree(c, nullptr, nomDe(c), ephemere, AExportable);
    }
    // Frees the list alone: the references to its certificates now belong to the store's entries,
    // and sk_X509_pop_free would release them a second time.
    sk_X509_free(autres);
    return magasin;
  }
  LeverErreurOpenSsl("PKCS12_parse");
}

// A key in memory takes precedence over the store's. Null means that the certificate has no usable
// key, not that an error occurred.
PCle AcquerirClePrivee(const TContexteCertificat& AContexte) {
  if (AContexte.CleEnMemoire) return AContexte.CleEnMemoire;
  if (AContexte.Magasin) return AContexte.Magasin->AcquerirCle(AContexte);
  return nullptr;
}

// The user's roots come before the machine's, and a root present in both stores appears twice.
// Each store has its own try, so a failure in one leaves the other's roots in the list.
std::vector<PContexte> RacinesApprouvees() {
  std::vector<PContexte> r;
  for (bool machine : {false, true}) {
    try {
      for (auto& c : OuvrirMagasinSysteme("ROOT", machine)->Enumerer()) r.push_back(std::move(c));
    } catch (const EErreurMagasin&) {
      // A store that cannot be read adds nothing to the trust.
    }
  }
  return r;
}

std::string DerniereErreurMiroirNss() {
  // Gives the first failure alone. The list is per thread, so this must be called on the thread
  // that did the addition or removal, before its next one.
  return GEchecsCopies.empty() ? std::string() : GEchecsCopies.front().Raison;
}

std::vector<TEchecCopieNavigateur> DerniersEchecsCopiesNavigateurs() { return GEchecsCopies; }

std::vector<TBaseNss> BasesNssCourantes() {
  const TEmplacementsMagasins e = EmplacementsMagasins();
  // The user's own home honours $XDG_CONFIG_HOME, as Firefox does; another folder (tests) has its
  // configuration folder inside.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // By default Profils is the home folder and the variable applies; with Profils set to "/tmp/t",
  // it is ignored.
  const bool xdgValable = xdg && xdg[0] == '/' && e.Profils == DossierPersonnel();
  return BasesNssNavigateurs(e.Nss, e.Profils, xdgValable ? std::string(xdg) : std::string());
}

// Installs the certificate in the databases that lack it and returns the failures directly,
// leaving the list of the last store operation untouched.
std::vector<TEchecCopieNavigateur> AssurerCopiesNavigateurs(const TContexteCertificat& AContexte) {
  std::vector<TEchecCopieNavigateur> echecs;
  PCle cle;
  bool cleLue = false;
  for (const auto& base : BasesNssCourantes()) {
    try {
      if (EstDansNss(base.Dossier, AContexte.Certificat)) continue;
      // The key is read at the first database that needs it, then reused: with three databases,
      // one of them up to date, it is read once for two installations. A separate flag is needed
      // because a null key is a valid answer.
      if (!cleLue) {
        cle = AcquerirClePrivee(AContexte);
        cleLue = true;
      }
      InstallerDansNss(base.Dossier, AContexte.Certificat, cle.get(), SurnomNss(AContexte));
    } catch (const EErreurMagasin& e) {
      echecs.push_back(Echec(base, e));
    }
  }
  return echecs;
}

// The 20 bytes of the SHA-1 give 40 digits. These name the files of a store, so changing the
// digest or its form would make existing entries unreachable; Enumerer relies on the length.
std::string EmpreinteSha1Hexa(const X509* ACertificat) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  X509_digest(ACertificat, EVP_sha1(), md, &n);
  return OctetsEnHexa(md, n);
}

std::vector<uint8_t> CertificatVersDer(const X509* ACertificat) {
  unsigned char* der = nullptr;
  // With a null pointer on entry, i2d_X509 allocates the buffer itself, and it must be freed here.
  // A failed encoding gives an empty vector.
  int n = i2d_X509(ACertificat, &der);
  if (n <= 0) return {};
  std::vector<uint8_t> r(der, der + n);
  OPENSSL_free(der);
  return r;
}

X509* CertificatDepuisDer(const std::vector<uint8_t>& ADer) {
  // d2i_X509 advances the pointer it is given, hence the local copy. The caller owns the result,
  // which is null when the bytes do not parse.
  const unsigned char* p = ADer.data();
  return d2i_X509(nullptr, &p, static_cast<long>(ADer.size()));
}

}  // namespace certstore
