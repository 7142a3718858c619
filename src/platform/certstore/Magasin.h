#pragma once
// Certificate stores on files, standing in for the system's stores "MY", "ROOT", "CA" of the
// current user and of the machine, plus the temporary in-memory store that a PKCS #12 blob opens as.
//
// A user store is a folder under the XDG data folder (0700); each certificate is a PEM file named
// after its SHA-1 thumbprint, its private key a PKCS #8 file beside it and its friendly name a small
// text file; every file is 0600. A machine store lives under /etc (root-owned): certificates there are
// readable by all (0644), keys by their owner only (0600). A missing machine store reads as empty.
// Writes go to a temporary file renamed into place. The current user's "MY" is copied into every
// browser's NSS database (MiroirNss.h) on every addition and deletion, so that the browser opened on
// the console can present the certificate.

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/certstore/MiroirNss.h"

namespace certstore {

// A failure of the store layer: the code (errno, or an OpenSSL error code), its text and the
// failing function.
class EErreurMagasin : public std::runtime_error {
 public:
  EErreurMagasin(uint32_t ACode, std::string ATexte, std::string AFonction)
      : std::runtime_error(ATexte), Code(ACode), Texte(std::move(ATexte)), Fonction(std::move(AFonction)) {}
  uint32_t Code;
  std::string Texte;
  std::string Fonction;
};

// Where the keys of an imported PKCS #12 blob go when its certificate is added to a store.
enum class TypeGenreCles { Machine, Utilisateur, Ephemere };

struct TSuppressionCle {
  void operator()(EVP_PKEY* ACle) const { EVP_PKEY_free(ACle); }
};
using PCle = std::shared_ptr<EVP_PKEY>;
PCle PartagerCle(EVP_PKEY* ACle);  // takes ownership

class TMagasin;

// A certificate as held by a store: the certificate, the store it belongs to, and what the store
// keeps beside it. Several contexts may stand for the same stored certificate.
struct TContexteCertificat {
  explicit TContexteCertificat(X509* ACertificat);  // takes one reference
  ~TContexteCertificat();
  TContexteCertificat(const TContexteCertificat&) = delete;
  TContexteCertificat& operator=(const TContexteCertificat&) = delete;

  X509* Certificat;
  std::shared_ptr<TMagasin> Magasin;  // null for a context that belongs to no store
  std::string NomConvivial;
  // The private key when the context carries it in memory (temporary stores).
  PCle CleEnMemoire;
  bool CleEphemere = false;
  bool CleExportable = false;
};
using PContexte = std::shared_ptr<TContexteCertificat>;

// A new context over the same certificate and store.
PContexte DupliquerContexte(const TContexteCertificat& AContexte);
// A context that belongs to no store; takes one reference of the certificate.
PContexte CreerContexte(X509* ACertificat);

class TMagasin : public std::enable_shared_from_this<TMagasin> {
 public:
  virtual ~TMagasin() = default;
  const std::string& Nom() const { return FNom; }
  // Every certificate, in enumeration order (a fresh context each).
  virtual std::vector<PContexte> Enumerer() = 0;
  // Adds (or replaces) a certificate with its private key when it has one that may be kept;
  // returns the store's own context.
  virtual PContexte Ajouter(const TContexteCertificat& AContexte) = 0;
  // Deletes the certificate (and its key) from this store.
  virtual void Supprimer(const TContexteCertificat& AContexte) = 0;
  // The private key of a certificate of this store, or null when none can be acquired.
  virtual PCle AcquerirCle(const TContexteCertificat& AContexte) = 0;

 protected:
  explicit TMagasin(std::string ANom) : FNom(std::move(ANom)) {}

 private:
  std::string FNom;
};
using PMagasin = std::shared_ptr<TMagasin>;

// Folders of the stores, of the shared NSS database the user's "MY" is copied to (empty: none),
// and the home folder under which browsers' profiles with databases of their own are looked for
// (empty: none).
struct TEmplacementsMagasins {
  std::string Utilisateur;
  std::string Machine;
  std::string Nss;
  std::string Profils;
};
TEmplacementsMagasins EmplacementsMagasinsParDefaut();
TEmplacementsMagasins EmplacementsMagasins();
void DefinirEmplacementsMagasins(const TEmplacementsMagasins& AEmplacements);

// Opens the system store of that name (compared without regard to case) for the current user or
// the machine. A user store is created when missing.
PMagasin OuvrirMagasinSysteme(const std::string& ANom, bool AMachine);

// Opens a PKCS #12 blob as a temporary store. Raises EErreurMagasin (code: OpenSSL's) when the
// blob does not open with that password, EDerivationTropCouteuse (CoutDerivation.h) when it asks
// for more key derivation than the limits.
PMagasin ImporterPfx(const std::vector<uint8_t>& ABlob, const std::string& AMotDePasse, TypeGenreCles AGenre,
                     bool AExportable);

// An empty temporary store.
PMagasin CreerMagasinMemoire(const std::string& ANom);

// The private key of a context: from memory, else from its store. Null when none.
PCle AcquerirClePrivee(const TContexteCertificat& AContexte);

// The certificates of the user's and the machine's "ROOT", which the program trusts beside the
// system's bundle.
std::vector<PContexte> RacinesApprouvees();

// A browser database that could not take (or give up) its copy of a certificate, and why.
struct TEchecCopieNavigateur {
  std::string Navigateur;
  std::string Dossier;
  std::string Raison;
};

// The browser copies that failed in this thread's last addition to or deletion from the user's
// "MY" (empty when every copy succeeded). Copies never make the store operation fail: the caller
// reports them.
std::vector<TEchecCopieNavigateur> DerniersEchecsCopiesNavigateurs();
// The first of them, as one text (empty when none).
std::string DerniereErreurMiroirNss();
// The browser databases of the current locations.
std::vector<TBaseNss> BasesNssCourantes();
// Puts the certificate (with its key from its store) into every browser database that lacks it;
// the failures, none when every browser has it.
std::vector<TEchecCopieNavigateur> AssurerCopiesNavigateurs(const TContexteCertificat& AContexte);

// Helpers shared by the layer.
std::string EmpreinteSha1Hexa(const X509* ACertificat);
std::vector<uint8_t> CertificatVersDer(const X509* ACertificat);
X509* CertificatDepuisDer(const std::vector<uint8_t>& ADer);

}  // namespace certstore
