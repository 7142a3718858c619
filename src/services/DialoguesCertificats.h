#pragma once
// The certificate windows of the administration screen, over the program's own stores: the viewer
// of one certificate (subject, issuer, validity, thumbprint, private key), the choice of one
// certificate of a store, and the import assistant that adds the certificates of a PKCS #12 or PEM
// file to a store. The import's password is typed into a masked field, handed to the decoder and
// wiped; it is never written anywhere.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/I_Attente.h"
#include "forms/VrBoiteDeDialogue.h"
#include "forms/VrComCtrls.h"
#include "forms/VrControlesSkin.h"
#include "net/Certificat.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(DialoguesCertificats_RS_TitreCertificat, "Certificat");
RESOURCESTRING(DialoguesCertificats_RS_DelivreA, "Délivré à");
RESOURCESTRING(DialoguesCertificats_RS_DelivrePar, "Délivré par");
RESOURCESTRING(DialoguesCertificats_RS_ValideDu, "Valide du");
RESOURCESTRING(DialoguesCertificats_RS_ValideAu, "Valide jusqu'au");
RESOURCESTRING(DialoguesCertificats_RS_Empreinte, "Empreinte numérique (SHA-1)");
RESOURCESTRING(DialoguesCertificats_RS_NomsDns, "Noms DNS");
RESOURCESTRING(DialoguesCertificats_RS_NomConvivial, "Nom convivial");
RESOURCESTRING(DialoguesCertificats_RS_ClePrivee, "Clé privée");
RESOURCESTRING(DialoguesCertificats_RS_AvecClePrivee, "Vous avez une clé privée qui correspond à ce certificat.");
RESOURCESTRING(DialoguesCertificats_RS_SansClePrivee, "Aucune clé privée ne correspond à ce certificat.");
RESOURCESTRING(DialoguesCertificats_RS_ChoixCertificat, "Sélectionnez un certificat");
RESOURCESTRING(DialoguesCertificats_RS_ColonneCertificat, "Certificat");
RESOURCESTRING(DialoguesCertificats_RS_DetailChoix_SS, "Délivré par %0:s, valide jusqu'au %1:s");
RESOURCESTRING(DialoguesCertificats_RS_MagasinVide, "Le magasin de certificats Personnel de l'ordinateur local ne contient aucun certificat.");
RESOURCESTRING(DialoguesCertificats_RS_Fichier, "Fichier à importer (PKCS #12 : .pfx, .p12 ; ou PEM : .pem, .crt) :");
RESOURCESTRING(DialoguesCertificats_RS_MotDePasse, "Mot de passe de la clé privée (s'il y en a un) :");
RESOURCESTRING(DialoguesCertificats_RS_Importer, "Importer");
RESOURCESTRING(DialoguesCertificats_RS_FichierObligatoire, "Veuillez indiquer le fichier à importer.");
RESOURCESTRING(DialoguesCertificats_RS_FichierIllisible_S, "Le fichier %s ne peut pas être lu.");
RESOURCESTRING(DialoguesCertificats_RS_FichierTropGrand_S, "Le fichier %s est trop volumineux pour contenir des certificats.");
RESOURCESTRING(DialoguesCertificats_RS_AucunCertificat_S, "Le fichier %s ne contient aucun certificat.");
RESOURCESTRING(DialoguesCertificats_RS_DerivationTropLongue_S,
               "Le fichier %s protège ses clés par un calcul bien plus long que ceux des outils d'exportation : il n'est pas "
               "importé. Exportez-le à nouveau avec les réglages habituels.");
RESOURCESTRING(DialoguesCertificats_RS_MotDePasseIncorrect_S,
               "Le fichier %s ne peut pas être ouvert : le mot de passe est incorrect ou le fichier est endommagé.");
RESOURCESTRING(DialoguesCertificats_RS_StructureInhabituelle_S,
               "Le fichier %s est organisé comme aucun outil d'exportation ne le fait : il n'est pas importé. Exportez-le à "
               "nouveau avec les réglages habituels.");
RESOURCESTRING(DialoguesCertificats_RS_ImportInterrompu, "Importation interrompue.");
RESOURCESTRING(DialoguesCertificats_RS_CleSansCertificat_S,
               "La clé privée du fichier %s ne correspond à aucun de ses certificats.");
RESOURCESTRING(DialoguesCertificats_RS_ImportReussi_D, "L'importation s'est terminée correctement (%d certificat(s)).");

// The largest file the import reads: far more than any certificate chain with its key.
inline constexpr uintmax_t KTailleMaxFichierCertificats = 1024 * 1024;

// What the viewer shows of a certificate, label and value, in order.
std::vector<std::pair<std::string, std::string>> ProprietesCertificat(ICertificat& ACertificat);

// The viewer: the properties of one certificate, read only, closed with "Fermer".
class TFicheCertificat : public TVrCustomBoiteDeDialogue {
 public:
  TFicheCertificat(TComponent* AOwner, const IPtr<ICertificat>& ACertificat);
  ~TFicheCertificat() override;
  std::vector<TVrLabel*> Libelles;
  std::vector<TVrLabel*> Valeurs;
};

// The import assistant: a file and its password. The import runs on "Importer", the file opened on
// a thread of its own behind the wait window (interruptible) through AAttente (the main thread's
// wait service; a new one when none is given); a failure is said and leaves the window open, an
// interruption leaves it open silently.
class TFicheImportCertificats : public TVrCustomBoiteDeDialogue {
 public:
  TFicheImportCertificats(TComponent* AOwner, const std::string& ATitre, const IPtr<IMagasinCertificats>& AMagasin,
                          bool AMachine, const IPtr<IAttente>& AAttente = {});
  ~TFicheImportCertificats() override;
  // The certificates added by the last import.
  size_t NombreImportes() const { return FNombreImportes; }

  TVrLabel* LabelFichier;
  TVrEdit* EdFichier;
  TVrButton* BtnParcourir;
  TVrLabel* LabelMotDePasse;
  TVrEditPassword* EdMotDePasse;

 private:
  bool Importer();
  IPtr<IMagasinCertificats> FMagasin;
  bool FMachine;
  IPtr<IAttente> FAttente;
  size_t FNombreImportes = 0;
};

// The certificates of a PKCS #12 or PEM file's bytes, in a temporary store (with the private key
// when the file holds the matching one). ANom names the file in the messages. Raises, with a
// message for the user, on bytes that hold no certificate or do not open with the password.
IPtr<IMagasinCertificats> OuvrirFichierCertificats(const std::vector<uint8_t>& AOctets, const std::string& AMotDePasse,
                                                   const std::string& ANom, bool AMachine);

// Adds every certificate of a PKCS #12 or PEM file to the store, with its private key when the
// file holds the matching one; answers how many. Raises, with nothing added, on a file that
// cannot be read, is too large, holds no certificate or does not open with the password. With
// AAttente, the file is opened on a thread of its own while the wait window shows and the calling
// thread's wait service runs; an interruption of the window raises EAbort with nothing added.
size_t ImporterFichierCertificats(const std::string& AChemin, const std::string& AMotDePasse,
                                  const IPtr<IMagasinCertificats>& AMagasin, bool AMachine,
                                  const IPtr<IAttente>& AAttente = {});

// Shows the certificate (modal).
void AfficherCertificat(const IPtr<ICertificat>& ACertificat, TComponent* AOwner);
// Lets the user choose one certificate of the store; null when cancelled or when the store is empty
// (then said).
IPtr<ICertificat> ChoisirCertificatDansMagasin(const IPtr<IMagasinCertificats>& AMagasin, TComponent* AOwner);
// Runs the import assistant into the store (the machine's when AMachine); answers how many
// certificates were imported (0 when cancelled).
size_t LancerAssistantImportCertificats(TComponent* AOwner, const std::string& ATitre,
                                        const IPtr<IMagasinCertificats>& AMagasin, bool AMachine,
                                        const IPtr<IAttente>& AAttente = {});
