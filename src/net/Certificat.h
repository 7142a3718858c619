/*
 * Puts X.509 certificate contexts and open stores behind interface pointers, so that callers
 * seldom handle OpenSSL structures themselves. The usual path opens or imports a store, searches
 * it, and then asks the ICertificat found for names, usages, validity dates or cryptographic work.
 * TCertificat answers from the one context in FContexte and keeps values derived from it in its
 * own fields, each beside a flag. TMagasinCertificats keeps nothing but the store handle. The
 * resource strings hold the message texts for failures of these operations.
 */
#pragma once
// Certificates and certificate stores as interfaces: TCertificat (ICertificat) over a certificate
// of platform/certstore, TMagasinCertificats (IMagasinCertificats) over an open store, and the
// functions that open system stores and PKCS #12 blobs and find certificates in them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/I_Certificat.h"
#include "core/ObjetInterfacable.h"
#include "core/Offuscation.h"
#include "platform/certstore/Magasin.h"
#include "platform/rtl/ResourceString.h"

// The letters at the end of a name give the arguments in order, S for a text and D for a number,
// and have to agree with the numbered placeholders. In _SDS, %0 is the store name, %1 the error
// code and %2 its text. The .8x format pads to eight hexadecimal digits, so code 5 shows as
// 0x00000005.
RESOURCESTRING(Certificat_RS_EchecAccesMagasinSysteme_SDS,
               "Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s");
RESOURCESTRING(Certificat_RS_EchecOuverturePfx_DS, "Impossible d'ouvrir le magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_CertificatClientIntrouvable, "Le certificat client est introuvable.");
RESOURCESTRING(Certificat_RS_ErreurEmpreinteSha1_DS,
               "Erreur d'évaluation de l'empreinte numérique d'un certificat [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_ClePubliqueInaccessible, "Impossible d'accéder à la clé publique du certificat.");
RESOURCESTRING(Certificat_RS_ClePriveeInaccessible, "Impossible d'accéder à la clé privée du certificat.");
RESOURCESTRING(Certificat_RS_EchecSetDroits_DS,
               "Impossible de modifier les droits du conteneur de la clé privée du certificat importé [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_EchecAjoutCertificat_DS,
               "Échec de l'ajout d'un certificat dans un magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_EchecSuppressionCertificat_DS,
               "Échec de la suppression d'un certificat d'un magasin de certificats [0x%0:.8x] : %1:s");
RESOURCESTRING(Certificat_RS_CertificatHorsPeriodeValidite,
               "Le certificat ne peut pas être utilisé hors de sa période de validité.");
RESOURCESTRING(Certificat_RS_FonctionnaliteNonImplementee, "Fonctionnalité non implémentée");
RESOURCESTRING(Certificat_RS_CertificatDetache, "Le certificat a été détaché de son objet.");

// Encoding types of names (X.509 and PKCS #7 together: 0x10001).
inline constexpr uint32_t X509_ASN_ENCODING = 0x1;
inline constexpr uint32_t PKCS_7_ASN_ENCODING = 0x10000;

// Where the keys of an imported PKCS #12 blob are kept.
enum TypeGenreJeuCles : uint8_t { gjcMachine, gjcUtilisateur, gjcEphemere };

// IInterface is a virtual base, so a class that inherits several interfaces declared this way
// holds a single IInterface part.
class IMagasinCertificats : public virtual IInterface {
 public:
  VR_INTERFACE(IMagasinCertificats, "{EFB255D9-8E5D-4655-94E5-687C46936CA1}");
  virtual certstore::PMagasin GetHandle() = 0;
  virtual std::vector<IPtr<ICertificat>> GetCertificats() = 0;
  // Adds (an existing copy is replaced) and returns the stored certificate; a non-empty SDDL text
  // is applied to the stored certificate's private key when it has one.
  virtual IPtr<ICertificat> AjouterCertificat(const IPtr<ICertificat>& ACertificat, const std::string& ASddl) = 0;
  virtual void SupprimerCertificat(const IPtr<ICertificat>& ACertificat) = 0;
  virtual IPtr<ICertificat> ChercherParEmpreinte(const std::vector<uint8_t>& AEmpreinte) = 0;
  virtual IPtr<ICertificat> ChercherParSujet(const std::string& ATexte) = 0;
  // A serial number is unique only among the certificates of one issuer, so the search needs both
  // values.
  virtual IPtr<ICertificat> ChercherParEmetteurEtNumeroSerie(const std::string& ANomEmetteur,
                                                             const std::vector<uint8_t>& ANumeroSerie) = 0;
};

// One wrapper stands for one certificate context. The cached fields at the end belong to that
// context, so code that puts another context into FContexte also has to reset their flags.
class TCertificat : public TObjetInterfacable, public ICertificat {
 public:
  explicit TCertificat(certstore::PContexte AContexte);

  std::string GetNomEmetteur(uint32_t AFormeChaine) override;
  std::string GetNomSujet(uint32_t AFormeChaine) override;
  TypeRolesCertificat GetRoles() override;
  bool AClePrivee() override;
  TypeUsagesCle GetUsagesCle() override;
  int64_t GetDebutValidite() override;
  int64_t GetFinValidite() override;
  std::vector<uint8_t> GetEmpreinte(uint32_t AAlgoHachage) override;
  std::string GetNomConvivial() override;
  std::vector<std::string> GetNomsDns() override;
  std::vector<uint8_t> GetIdentifiantCleSujet() override;
  std::vector<uint8_t> GetIdentifiantCleAutorite() override;
  std::string GetUrlCertificatEmetteur() override;
  certstore::PContexte GetContexte(bool ADetacher) override;
  std::vector<uint8_t> GetPropriete(uint32_t AIdPropriete) override;
  void ModifierDroitsClePrivee(const std::string& ASddl) override;
  std::vector<uint8_t> Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgoHachage) override;
  std::string SignerXml(const std::string& ADocument, const std::string& AMethodeSignature,
                        const std::string& ACanonisation) override;
  // Returns nothing and has no output parameter, so a signature that does not match can reach the
  // caller only as an exception.
  void VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                         uint32_t AAlgoHachage) override;
  std::vector<uint8_t> Chiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage) override;
  // The outcome is in the returned bool. An empty AResultat proves nothing by itself, since an
  // empty message can be encrypted too.
  bool Dechiffrer(const std::vector<uint8_t>& ADonnees, TypeRemplissageChiffrement ARemplissage,
                  std::vector<uint8_t>& AResultat) override;
  bool EstEmisPar(const std::string& ANomEmetteur, const std::vector<uint8_t>& ANumeroSerie) override;
  IPtr<ICertificat> Dupliquer() override;
  bool EstValideA(int64_t AInstant) override;
  // Has no result to test, unlike EstValideA, which answers with a bool for an instant the caller
  // chooses.
  void VerifierPeriodeValidite() override;
  void VerifierClePrivee() override;

 private:
  // Returns a reference and so cannot express a missing context. X() goes on to read from it
  // without a test.
  const certstore::TContexteCertificat& Ctx() const;
  // Borrowed pointer: no reference is added, so callers must not free it or keep it longer than
  // the context that owns it.
  X509* X() const { return Ctx().Certificat; }
  EVP_PKEY* ClePublique();
  EVP_PKEY* ClePrivee();

  certstore::PContexte FContexte;
  // An empty FClePrivee does not tell a key that was not found from one not yet looked for. This
  // flag makes the difference.
  bool FClePriveeEssayee = false;
  certstore::PCle FClePrivee;
  // An empty list is a valid answer, for a certificate without DNS names, so emptiness cannot mean
  // "not computed yet". The same holds for the two key identifiers and the issuer address below,
  // which come from optional extensions.
  bool FNomsDnsCalcules = false;
  std::vector<std::string> FNomsDns;
  bool FIdCleSujetCalcule = false;
  std::vector<uint8_t> FIdCleSujet;
  bool FIdCleAutoriteCalcule = false;
  std::vector<uint8_t> FIdCleAutorite;
  bool FUrlEmetteurCalculee = false;
  std::string FUrlEmetteur;
};

// The store handle is the only field, so search results are not remembered here from one call to
// the next.
class TMagasinCertificats : public TObjetInterfacable, public IMagasinCertificats {
 public:
  explicit TMagasinCertificats(certstore::PMagasin AMagasin);

  // Gives out the handle already held; the store is not opened a second time.
  certstore::PMagasin GetHandle() override { return FMagasin; }
  std::vector<IPtr<ICertificat>> GetCertificats() override;
  IPtr<ICertificat> AjouterCertificat(const IPtr<ICertificat>& ACertificat, const std::string& ASddl) override;
  void SupprimerCertificat(const IPtr<ICertificat>& ACertificat) override;
  IPtr<ICertificat> ChercherParEmpreinte(const std::vector<uint8_t>& AEmpreinte) override;
  IPtr<ICertificat> ChercherParSujet(const std::string& ATexte) override;
  IPtr<ICertificat> ChercherParEmetteurEtNumeroSerie(const std::string& ANomEmetteur,
                                                     const std::vector<uint8_t>& ANumeroSerie) override;

 private:
  // Takes the issuer name in encoded form, as bytes, where the public search takes it as text.
  IPtr<ICertificat> ChercherParNomEmetteurEtNumeroSerie(const std::vector<uint8_t>& ANomEncode,
                                                        const std::vector<uint8_t>& ANumeroSerie);
  certstore::PMagasin FMagasin;
};

// Without duplication the wrapper takes the context over.
IPtr<ICertificat> CreerCertificatDepuisContexte(const certstore::PContexte& AContexte, bool ADupliquer);
IPtr<IMagasinCertificats> OuvrirMagasinCertificats(const std::string& ANom, bool AMachine);
// Null for an empty thumbprint (nothing opened) and when the certificate lacks a required usage.
IPtr<ICertificat> ChercherCertificatDansMagasin(const std::string& ANomMagasin, const std::vector<uint8_t>& AEmpreinte,
                                                TypeUsagesCle AUsagesRequis, bool AMachine);
IPtr<IMagasinCertificats> ImporterMagasinPfx(const std::vector<uint8_t>& APfx, const TypeMotDePasseOffusque& AMotDePasse,
                                             TypeGenreJeuCles AGenre, bool AExportable);
// The first certificate with the client-authentication role; its validity (unless ignored) and its
// private key are checked.
IPtr<ICertificat> ChercherCertificatClient(const IPtr<IMagasinCertificats>& AMagasin, bool AIgnorerValidite);
std::string NomCertificatVersChaine(uint32_t ATypeEncodage, const std::vector<uint8_t>& ANomEncode, uint32_t AFormeChaine);
// Opposite direction of NomCertificatVersChaine. For a round trip, both calls need the same
// AFormeChaine, as it governs how the text is laid out.
std::vector<uint8_t> ChaineVersNomCertificat(uint32_t ATypeEncodage, const std::string& ANom, uint32_t AFormeChaine);
