#pragma once
// The program's own XML journal of operations: the current journal held in memory and saved after
// every event, the oldest events moved into numbered archives when it grows, a bounded list of
// archives, and extracts filtered by category, one journal at a time. Several copies of the program
// share the file: each save takes the file's lock and adds this copy's new events to what another
// copy saved meanwhile. Failures are dropped: a journal never stops the program.

#include <memory>
#include <string>
#include <vector>

#include "core/ObjetInterfacable.h"
#include "platform/fs/FichierAtomique.h"
#include "services/I_AdminJournalEvenement.h"

class TMutexNomme;

class TAdminServeurJournalEvenement : public TObjetInterfacable,
                                      public virtual IAdminJournalEvenement,
                                      public virtual ISourceJournalEvenements {
 public:
  // AFolder: the "Journaux" folder; the journal lives in its "JournalOperations".
  explicit TAdminServeurJournalEvenement(const std::string& AFolder);
  TAdminServeurJournalEvenement(const std::string& AFolder, const std::string& AMessageDemarrage,
                                const std::string& ADossierJournal, const std::string& AModeleArchive,
                                const std::string& ANomFichier, int32_t AEvenementsParRotation,
                                int32_t ANombreMaxJournaux, int64_t ATailleMax);
  ~TAdminServeurJournalEvenement() override;

  void AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                        const std::string& AMessage) override;
  void AjouterEvenement(const std::vector<std::string>& ACategories, int32_t APriorite,
                        const IPtr<IEvenementJournal>& AEvenement) override;
  std::string GetCheminJournal() override { return FChemin; }
  std::string GetJournalXml(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) override;
  std::string EncadrerTexte(const std::string& ATexte) override { return "<*" + ATexte + "*>"; }
  TNoeudXml GetJournal(const std::vector<std::string>& ACategories, int32_t AIndiceJournal) override;
  TNoeudXml GetExtraction(const std::vector<std::string>& AParametres) override;

  const std::string& DossierJournal() const { return FDossierJournal; }

 private:
  void Charger();
  void Sauver();
  void Fusionner();
  void Ajouter(const std::vector<std::string>& ACategories, int32_t APriorite, const std::string& AMessage,
               const IPtr<IEvenementJournal>& AEvenement);
  void VerifierRotation();
  bool ElaguerArchives(int32_t ALimite);
  bool JournalExiste(int32_t AIndice);
  std::string Extrait(const std::vector<std::string>& ACategories, int32_t AIndiceJournal);
  TNoeudXml Liste();
  TNoeudXml Evenements();
  std::vector<std::string> Archives();
  void DefinirArchives(const std::vector<std::string>& ANoms);

  std::string FModeleArchive;
  int32_t FEvenementsParRotation;
  int32_t FNombreMaxJournaux;
  int64_t FTailleMax;
  TNoeudXml FDocument;
  std::string FChemin;
  std::string FDossierJournal;
  bool FEcritureInterdite = false;  // the file on disk could be neither read nor moved aside
  std::unique_ptr<TMutexNomme> FVerrou;
  TEtatFichier FEtatConnu;                  // the file as this copy last read or wrote it
  std::vector<std::string> FNonEnregistres;  // this copy's events since its last save
};

// The moment of an event as the journal writes it: local time with milliseconds and its offset.
std::string DateHeureJournal(int64_t AHeureSystemeMs);
