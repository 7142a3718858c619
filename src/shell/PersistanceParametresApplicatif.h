#pragma once
// Settings files (".xcfg"): an XML document with the root "ROOT" whose children are the sections
// of their owners. Loaded when opened, written back whole on request.
//
// - A save never loses the previous settings: the document goes to a temporary file that is
//   flushed and renamed over the old one, so a crash leaves the old file or the new one.
// - Only a file that can't be parsed (or whose root is wrong) is moved aside as
//   "<name>.corrompu.xcfg" with its error in "<name>.corrompu.xcfg.txt"; a file that merely can't
//   be opened right now raises a clear error and stays where it is.
// - Loads and saves of one path are serialised among processes by a lock with a bounded wait.
// - With a change handler, a save that finds the file changed by another process since this
//   instance read or wrote it writes nothing and tells the handler.

#include <memory>
#include <string>

#include "core/I_PersistanceParametresApplicatif.h"
#include "core/ObjetInterfacable.h"
#include "core/Version.h"
#include "platform/fs/FichierAtomique.h"
#include "platform/fs/MutexNomme.h"
#include "platform/rtl/ResourceString.h"

RESOURCESTRING(PersistanceParametresApplicatif_RS_ErreurLecture, "Erreur lecture fichier XML");
RESOURCESTRING(PersistanceParametresApplicatif_RS_RootInvalide, "root invalide");
RESOURCESTRING(PersistanceParametresApplicatif_RS_VerrouIndisponible_S,
               "Le fichier de paramètres \"%0:s\" est occupé par un autre programme ; réessayez plus tard.");
RESOURCESTRING(PersistanceParametresApplicatif_RS_LectureImpossible_SS,
               "Impossible de lire le fichier de paramètres \"%0:s\" : %1:s");

class IPersistanceParametresApplicatifPartages;

// The optional owner of a settings file: told after each successful write, and asked for a model
// document whose sections stand in for those the file does not hold yet.
class IProprietairePersistanceApplicatif : public virtual IInterface {
 public:
  VR_INTERFACE(IProprietairePersistanceApplicatif, "{3C988ADC-D76D-4BB5-859B-7FBBB60851B9}");
  virtual void SurEcritureFichier(const TNoeudXml& ADocument) = 0;
  // A model document, or a null node when there is none (asked again at the next search).
  virtual void GetDocumentModele(TNoeudXml& AModele) = 0;
};

class IServiceTremalinSurveillantModificationFichier;
class IServiceTremalin;

class TPersistanceParametresApplicatif : public TObjetInterfacable, public IPersistanceParametresApplicatif {
 public:
  TPersistanceParametresApplicatif(const std::string& AFichier, const std::string& AVersion,
                                   const IPtr<IProprietairePersistanceApplicatif>& AProprietaire = nullptr);
  ~TPersistanceParametresApplicatif() override;

  // How long a load or save waits for another holder of the file's lock.
  static inline int64_t DelaiVerrouMs = 10000;

  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FNiveau; }
  void SetNiveauDossierSpecial(TypeNiveauDossierSpecial ANiveau) { FNiveau = ANiveau; }
  TNoeudXml GetDocument() override { return FDocument; }
  bool GetCorrompu() override { return FCorrompu; }
  bool EcrireFichier() override;
  void LireFichier() override;
  TNoeudXml GetNodeRoot() override;
  TNoeudXml AjouterNoeud(const std::string& ANom, int32_t AVersion, bool ARecreer) override;
  // A section: true with the node and its "VERSION" (1 when missing or not a number). A section
  // the file lacks is looked for in the owner's model document; AModele tells where it was found.
  bool AtteindreNoeud(const std::string& ANom, TNoeudXml& ANoeud, bool& AModele, int32_t& AVersion);
  bool AtteindreNoeud(const std::string& ANom, TNoeudXml& ANoeud, int32_t& AVersion) {
    bool modele = false;
    return AtteindreNoeud(ANom, ANoeud, modele, AVersion);
  }
  void ReInitialiserDocument(bool AConserverAncienFichier);
  void EffacerCorruption();
  TypeVersion GetVersion();

  void SetTraitementModifExterne(const IPtr<ITraitementModifExternePersistanceApplicatif>& ATraitement) override {
    FTraitement = ATraitement;
  }
  bool VerifierModifExterne() override;
  // Watching the file for other processes' writes (reported from the idle services).
  bool GetAvecServiceTremalinSurveillance() const { return static_cast<bool>(FSurveillant); }
  void SetAvecServiceTremalinSurveillance(bool AAvecService);

  const std::string& Chemin() const { return FChemin; }
  std::string CheminCorrompu() const;
  static std::string CheminPourFichier(const std::string& AFichier);
  // The lock's name: derived from the lower-cased path, so differently cased spellings share it.
  static std::string NomVerrou(const std::string& AChemin);

 private:
  void InitialiserDocumentVide();
  bool FichierModifieDepuisLecture();

  std::string FChemin;
  std::string FVersion;
  TypeNiveauDossierSpecial FNiveau = NDS_Societe;
  TNoeudXml FDocument;
  std::unique_ptr<TMutexNomme> FVerrou;
  TEtatFichier FEtat;
  bool FCorrompu = false;
  IPtr<ITraitementModifExternePersistanceApplicatif> FTraitement;
  IPtr<IProprietairePersistanceApplicatif> FProprietaire;
  TNoeudXml FDocumentModele;
  IPtr<IServiceTremalinSurveillantModificationFichier> FSurveillant;
  IPtr<IServiceTremalin> FService;
};

// Installs the factory through which lower layers open settings files.
void RecenserPersistanceParametresApplicatif();
